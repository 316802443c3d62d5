#pragma once

#include "platform/Workspace.h"

#include <vector>

namespace velto {

// Notes what would be shown and opened, under the same rules as the desktop's.
class MemoryWorkspace final : public Workspace {
public:
    bool reveal(const QList<QUrl>& items) override {
        revealed.push_back(items);
        return revealPlan(items).has_value();
    }
    bool open(const QUrl& fileOrAddress) override {
        if (!isOpenable(fileOrAddress)) return false;
        opened.push_back(fileOrAddress);
        return true;
    }

    // Every reveal asked for, as asked (also those that show nothing).
    std::vector<QList<QUrl>> revealed;
    std::vector<QUrl> opened;
};

}  // namespace velto
