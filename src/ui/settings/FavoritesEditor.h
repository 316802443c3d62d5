#pragma once

// The rules of the user's own ring ("Meu anel") as the settings pane edits it: at most eight
// catalogue actions, added, suggested, moved, removed or cleared, each edit one settings change;
// and the catalogue the pane offers, without the chosen actions, searched ignoring case and
// accents in the user's locale and grouped by category. Main thread.

#include "core/settings/AppSettings.h"
#include "ui/radial/RadialCatalog.h"

#include <QLocale>

#include <vector>

namespace velto::FavoritesEditor {

inline constexpr std::size_t kLimit = 8;

// Appends `id` unless eight are chosen; the user's ring joins the rings when missing. Whether it
// was added.
bool add(AppSettings& settings, const QString& id);
// The suggested actions in place of the chosen ones; the user's ring joins the rings when missing.
void suggest(AppSettings& settings);
// Swaps the action at `position` with its neighbour `step` away; nothing when either lies outside.
void move(AppSettings& settings, int position, int step);
void remove(AppSettings& settings, int position);
void restore(AppSettings& settings);

struct Group {
    QString category;
    std::vector<RadialCatalog::Entry> entries;
};
// The entries not chosen yet whose title, or else category, contains `query` (everything for an
// empty query), grouped by category in plain code-point order, entries in catalogue order.
std::vector<Group> catalogue(const std::vector<QString>& favorites, const QString& query,
                             const QLocale& locale = QLocale());

// Whether `text` contains `query` at primary strength (case and accents ignored) in `locale`.
bool contains(const QString& text, const QString& query, const QLocale& locale);

}  // namespace velto::FavoritesEditor
