#include "system/apps/FavoriteApps.h"

#include "core/activity/ActivityCenter.h"
#include "core/logging/Log.h"
#include "core/settings/SettingsStore.h"

#include <QFileInfo>

#include <algorithm>

namespace velto {

namespace {
const QString kSource = QStringLiteral("favorites");
}  // namespace

FavoriteApps::FavoriteApps(SettingsStore& settings, ActivityCenter& activity, AppCatalog& apps, Clock& clock)
    : m_settings(settings), m_activity(activity), m_apps(apps), m_clock(clock) {}

void FavoriteApps::add(const QList<QUrl>& files) {
    std::vector<QString> kept;
    for (const QString& path : m_settings.settings().favoriteApps)
        if (m_apps.applicationAt(path)) kept.push_back(path);
    std::vector<AppEntry> fresh;
    for (const QUrl& url : files) {
        if (!url.isLocalFile() || QFileInfo(url.fileName()).suffix().toLower() != QLatin1String("desktop")) continue;
        const std::optional<AppEntry> app = m_apps.applicationAt(url.toLocalFile());
        if (!app) {
            Log::info(Log::modules(),
                      QStringLiteral("Favoritos: uma entrada fora das pastas de aplicativos foi recusada"));
            continue;
        }
        const auto same = [&app](const AppEntry& e) { return e.path == app->path; };
        if (std::find(kept.begin(), kept.end(), app->path) != kept.end() ||
            std::any_of(fresh.begin(), fresh.end(), same))
            continue;
        fresh.push_back(*app);
    }
    if (fresh.empty()) return;
    const size_t room = kept.size() >= size_t(kLimit) ? 0 : size_t(kLimit) - kept.size();
    if (fresh.size() > room) fresh.resize(room);
    if (fresh.empty()) {
        // A refusal, not a success.
        m_activity.post(ActivityEvent::make(m_clock, QStringLiteral("star.slash"), QStringLiteral("Favoritos cheios"),
                                            FeedbackStyle::info, kSource,
                                            QStringLiteral("Remova um app (clique direito) para adicionar outro.")),
                        ActivityCenter::Presentation::transientOnly);
        return;
    }
    m_settings.update([&kept, &fresh](AppSettings& s) {
        s.favoriteApps = kept;
        for (const AppEntry& app : fresh) s.favoriteApps.push_back(app.path);
        std::erase(s.hiddenHomeCards, QStringLiteral("favorites"));
        std::erase(s.hiddenModules, QStringLiteral("home"));
    });
    const bool one = fresh.size() == 1;
    m_activity.post(ActivityEvent::make(m_clock, QStringLiteral("star.fill"),
                                        one ? QStringLiteral("Adicionado aos Favoritos")
                                            : QStringLiteral("%1 apps nos Favoritos").arg(fresh.size()),
                                        FeedbackStyle::success, kSource,
                                        one ? std::optional<QString>(fresh.front().name) : std::nullopt),
                    ActivityCenter::Presentation::transientOnly);
}

std::vector<AppEntry> FavoriteApps::shown() const {
    std::vector<AppEntry> out;
    for (const QString& path : m_settings.settings().favoriteApps) {
        if (out.size() == size_t(kLimit)) break;
        if (auto app = m_apps.applicationAt(path)) out.push_back(*app);
    }
    return out;
}

std::expected<void, QString> FavoriteApps::launch(const QString& path) {
    const std::optional<AppEntry> app = m_apps.applicationAt(path);
    if (!app) return std::unexpected(QStringLiteral("O aplicativo não está nas pastas de aplicativos."));
    return m_apps.launch(app->id);
}

void FavoriteApps::remove(const QString& path) {
    m_settings.update([&path](AppSettings& s) { std::erase(s.favoriteApps, path); });
}

}  // namespace velto
