#pragma once

#include "support/FakeModule.h"
#include "support/Pixels.h"
#include "support/ViewWorld.h"

#include <QStringList>

#include <memory>
#include <vector>

namespace velto::test {

// Modules named "1" ... "n".
struct Modules {
    std::vector<std::unique_ptr<FakeModule>> owned;
    std::vector<NotchModule*> list;
    explicit Modules(int n) {
        for (int i = 1; i <= n; ++i) {
            owned.push_back(std::make_unique<FakeModule>(QString::number(i)));
            list.push_back(owned.back().get());
        }
    }
    NotchModule* operator[](int oneBased) const { return list[static_cast<std::size_t>(oneBased - 1)]; }
};

inline QStringList ids(const std::vector<NotchModule*>& modules) {
    QStringList out;
    for (auto* m : modules) out << m->id();
    return out;
}

}  // namespace velto::test
