#pragma once

#include "platform/AppCatalog.h"

#include <QHash>
#include <QSet>

#include <vector>

namespace velto {

// Applications a test installs: each with the window class it declares (empty: none).
class MemoryAppCatalog final : public AppCatalog {
public:
    struct Installed {
        AppEntry entry;
        QString startupWMClass;
    };

    void install(AppEntry entry, QString startupWMClass = {}) {
        m_apps.push_back({std::move(entry), std::move(startupWMClass)});
    }

    std::optional<AppEntry> application(const QString& id) const override {
        const QString bare = id.endsWith(QLatin1String(".desktop")) ? id.chopped(8) : id;
        for (const auto& app : m_apps)
            if (app.entry.id == bare) return app.entry;
        return std::nullopt;
    }
    std::vector<AppEntry> applications() const override {
        std::vector<AppEntry> out;
        for (const auto& app : m_apps)
            if (!hiddenFromMenus.contains(app.entry.id)) out.push_back(app.entry);
        return out;
    }
    std::optional<AppEntry> applicationAt(const QString& path) const override {
        for (const auto& app : m_apps)
            if (!path.isEmpty() && app.entry.path == path) return app.entry;
        return std::nullopt;
    }
    std::expected<void, QString> launch(const QString& id) override {
        if (!application(id)) return std::unexpected(QStringLiteral("O aplicativo não está instalado."));
        if (refuseLaunch.contains(id)) return std::unexpected(refuseLaunch.value(id));
        launched.push_back(id);
        return {};
    }

    // Ids started, in order; ids whose start fails, with the reason.
    std::vector<QString> launched;
    QHash<QString, QString> refuseLaunch;
    // Ids installed with NoDisplay.
    QSet<QString> hiddenFromMenus;

    std::optional<AppEntry> applicationForWindowClass(const QString& wmClass) const override {
        for (const auto& app : m_apps)
            if (!app.startupWMClass.isEmpty() && app.startupWMClass.compare(wmClass, Qt::CaseInsensitive) == 0)
                return app.entry;
        for (const auto& app : m_apps)
            if (app.entry.id.compare(wmClass, Qt::CaseInsensitive) == 0) return app.entry;
        return std::nullopt;
    }

private:
    std::vector<Installed> m_apps;
};

}  // namespace velto
