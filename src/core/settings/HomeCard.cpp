#include "core/settings/HomeCard.h"

#include "core/settings/AppSettings.h"

#include <algorithm>

namespace velto::homecard {

namespace {
struct Row {
    HomeCard card;
    const char* id;
    const char* title;
    const char* symbol;
    const char* module;  // empty: none
    double width;
    bool spare;
};
// UTF-8 texts: the titles are shown as written.
constexpr Row kRows[] = {
    {HomeCard::favorites, "favorites", "Favoritos", "star.fill", "", 146, false},
    {HomeCard::music, "music", "Música", "music.note", "", 348, true},
    {HomeCard::agenda, "agenda", "Agenda", "calendar", "calendar", 250, true},
    {HomeCard::focus, "focus", "Foco", "timer", "timers", 158, false},
    {HomeCard::shelf, "shelf", "Prateleira", "tray.full", "shelf", 250, true},
    {HomeCard::notes, "notes", "Notas e tarefas", "note.text", "notes", 250, true},
    {HomeCard::clipboard, "clipboard", "Clipboard", "doc.on.clipboard", "clipboard", 240, true},
    {HomeCard::system, "system", "Sistema", "gauge.with.dots.needle.50percent", "system", 214, false},
    {HomeCard::captures, "captures", "Capturas", "camera.viewfinder", "captures", 220, true},
};

const Row& row(HomeCard card) { return kRows[static_cast<size_t>(card)]; }
}  // namespace

const std::array<HomeCard, 9>& allCases() {
    static const std::array<HomeCard, 9> all = [] {
        std::array<HomeCard, 9> list{};
        for (size_t i = 0; i < list.size(); ++i) list[i] = kRows[i].card;
        return list;
    }();
    return all;
}

QString id(HomeCard card) { return QString::fromLatin1(row(card).id); }

std::optional<HomeCard> fromID(const QString& id) {
    for (const Row& r : kRows)
        if (id == QLatin1String(r.id)) return r.card;
    return std::nullopt;
}

QString title(HomeCard card) { return QString::fromUtf8(row(card).title); }
QString symbol(HomeCard card) { return QString::fromLatin1(row(card).symbol); }

std::optional<QString> moduleID(HomeCard card) {
    const char* module = row(card).module;
    if (!*module) return std::nullopt;
    return QString::fromLatin1(module);
}

double baseWidth(HomeCard card) { return row(card).width; }
bool takesSpareWidth(HomeCard card) { return row(card).spare; }

std::vector<HomeCard> ordered(const AppSettings& settings) {
    std::vector<HomeCard> cards;
    for (const QString& raw : settings.homeCardOrder) {
        const auto card = fromID(raw);
        if (card && std::find(cards.begin(), cards.end(), *card) == cards.end()) cards.push_back(*card);
    }
    for (HomeCard card : allCases())
        if (std::find(cards.begin(), cards.end(), card) == cards.end()) cards.push_back(card);
    return cards;
}

}  // namespace velto::homecard
