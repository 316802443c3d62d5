#pragma once

#include "platform/AppCatalog.h"

#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QStringList>

#include <vector>

namespace velto {

// The desktop entries of the XDG data folders (the user's first), read once and read again when
// one of their "applications" folders changes. Entries that are hidden are left out.
class XdgAppCatalog final : public AppCatalog {
public:
    explicit XdgAppCatalog(QLocale locale = QLocale());

    std::optional<AppEntry> application(const QString& id) const override;
    std::optional<AppEntry> applicationForWindowClass(const QString& wmClass) const override;
    std::vector<AppEntry> applications() const override;
    std::optional<AppEntry> applicationAt(const QString& path) const override;
    // Through GIO's desktop-entry launcher (GioLauncher.cpp).
    std::expected<void, QString> launch(const QString& id) override;

private:
    struct Entry {
        AppEntry app;
        QString startupWMClass;
        bool listed = true;  // not NoDisplay
    };
    void refresh() const;

    QLocale m_locale;
    mutable std::vector<Entry> m_entries;                 // the first entry of each id
    mutable QHash<QString, qsizetype> m_byID;
    mutable std::vector<std::pair<QString, QDateTime>> m_folders;  // what was read, and when it changed
};

}  // namespace velto
