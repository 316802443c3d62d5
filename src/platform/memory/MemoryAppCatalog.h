#pragma once

#include "platform/AppCatalog.h"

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
