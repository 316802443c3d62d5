#pragma once

#include "platform/Workspace.h"

#include <QSet>

#include <vector>

namespace velto {

// Notes what would be shown, opened, trashed and set, under the same rules as the desktop's. Trashing
// touches no file: it answers a place in a Trash of its own, or the refusal the test set.
class MemoryWorkspace final : public Workspace {
public:
    bool reveal(const QList<QUrl>& items) override {
        revealed.push_back(items);
        return revealPlan(items).has_value();
    }
    // The shared open() has refused what is not openable and revealed what would run.
    bool openItem(const QUrl& fileOrAddress) override {
        opened.push_back(fileOrAddress);
        return true;
    }

    bool openSettings(const QString& panel) override {
        settingsOpened.push_back(panel);
        return true;
    }

    std::expected<QString, QString> trash(const QString& path) override {
        if (refuseTrash.contains(path)) return std::unexpected(QStringLiteral("Lixo indisponível"));
        trashed.push_back(path);
        return QStringLiteral("/memory-trash/files/") + path.section(QLatin1Char('/'), -1);
    }

    // Every reveal asked for, as asked (also those that show nothing).
    std::vector<QList<QUrl>> revealed;
    std::vector<QUrl> opened;
    std::vector<QString> trashed;
    // The settings panels opened.
    std::vector<QString> settingsOpened;
    // Paths whose trashing fails.
    QSet<QString> refuseTrash;
};

}  // namespace velto
