#include "ui/settings/FavoritesEditor.h"

#include <unicode/coll.h>
#include <unicode/stsearch.h>
#include <unicode/tblcoll.h>

#include <algorithm>
#include <map>
#include <memory>

namespace velto::FavoritesEditor {

namespace {

void includeFavoritesRing(AppSettings& settings) {
    auto& rings = settings.radialRings;
    if (std::find(rings.begin(), rings.end(), RadialRingKind::favorites) == rings.end())
        rings.push_back(RadialRingKind::favorites);
}

icu::UnicodeString unicode(const QString& text) {
    return icu::UnicodeString(reinterpret_cast<const char16_t*>(text.utf16()), int32_t(text.size()));
}

}  // namespace

bool add(AppSettings& settings, const QString& id) {
    if (settings.radialFavorites.size() >= kLimit) return false;
    settings.radialFavorites.push_back(id);
    includeFavoritesRing(settings);
    return true;
}

void suggest(AppSettings& settings) {
    settings.radialFavorites = AppSettings::radialFavoritesPreset();
    includeFavoritesRing(settings);
}

void move(AppSettings& settings, int position, int step) {
    auto& list = settings.radialFavorites;
    const int target = position + step;
    const int n = int(list.size());
    if (position < 0 || position >= n || target < 0 || target >= n) return;
    std::swap(list[size_t(position)], list[size_t(target)]);
}

void remove(AppSettings& settings, int position) {
    auto& list = settings.radialFavorites;
    if (position < 0 || position >= int(list.size())) return;
    list.erase(list.begin() + position);
}

void restore(AppSettings& settings) { settings.radialFavorites.clear(); }

bool contains(const QString& text, const QString& query, const QLocale& locale) {
    if (query.isEmpty()) return true;
    if (text.isEmpty()) return false;
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale where(locale.name().toUtf8().constData());
    std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(where, status));
    auto* rules = dynamic_cast<icu::RuleBasedCollator*>(collator.get());
    if (U_FAILURE(status) || !rules) return text.contains(query, Qt::CaseInsensitive);
    // Primary strength: base letters only, so case and accents never matter.
    rules->setStrength(icu::Collator::PRIMARY);
    const icu::UnicodeString pattern = unicode(query);
    const icu::UnicodeString target = unicode(text);
    icu::StringSearch search(pattern, target, rules, nullptr, status);
    if (U_FAILURE(status)) return text.contains(query, Qt::CaseInsensitive);
    const int32_t found = search.first(status);
    return U_SUCCESS(status) && found != USEARCH_DONE;
}

std::vector<Group> catalogue(const std::vector<QString>& favorites, const QString& query, const QLocale& locale) {
    // Plain code-point order of the category names, not the locale's.
    std::map<QString, std::vector<RadialCatalog::Entry>> groups;
    for (const RadialCatalog::Entry& e : RadialCatalog::entries()) {
        if (std::find(favorites.begin(), favorites.end(), e.id) != favorites.end()) continue;
        if (!query.isEmpty() && !contains(e.title, query, locale) && !contains(e.category, query, locale)) continue;
        groups[e.category].push_back(e);
    }
    std::vector<Group> out;
    for (auto& [category, entries] : groups) out.push_back(Group{category, std::move(entries)});
    return out;
}

}  // namespace velto::FavoritesEditor
