#pragma once

// The favourite applications of the Home row: desktop entries, kept as their paths in the
// settings' `favoriteApps`, at most six added. A favourite is something a click runs, and the list
// can come from any dropped file or imported settings, so only entries the application catalogue
// read from the XDG application folders are added, shown or started. Main thread.
//
//   favorites.add({QUrl::fromLocalFile("/usr/share/applications/org.gnome.Calculator.desktop")});
//   for (const AppEntry& app : favorites.shown()) ...
//   if (auto started = favorites.launch(app.path); !started) toast(started.error());

#include "platform/AppCatalog.h"

#include <QList>
#include <QUrl>

#include <expected>
#include <vector>

namespace velto {

class ActivityCenter;
class Clock;
class SettingsStore;

class FavoriteApps {
public:
    static constexpr int kLimit = 6;

    FavoriteApps(SettingsStore& settings, ActivityCenter& activity, AppCatalog& apps, Clock& clock);

    // Adds the desktop entries among `files` (".desktop", any case) that the catalogue knows and
    // that are not favourites yet, up to six in all; favourites the catalogue no longer knows drop
    // out of the list then. Shows the favourites card and the Home module again, and reports in a
    // toast: "Adicionado aos Favoritos" with the name, "N apps nos Favoritos", or "Favoritos
    // cheios" when there is no room. Nothing new: nothing written, nothing shown.
    void add(const QList<QUrl>& files);
    // The stored favourites the catalogue knows, in order, at most six.
    std::vector<AppEntry> shown() const;
    // Starts the favourite at `path`; refused for a path the catalogue does not know.
    std::expected<void, QString> launch(const QString& path);
    // Takes every copy of `path` out of the list.
    void remove(const QString& path);

    AppCatalog& catalog() const { return m_apps; }

private:
    SettingsStore& m_settings;
    ActivityCenter& m_activity;
    AppCatalog& m_apps;
    Clock& m_clock;
};

}  // namespace velto
