#pragma once

#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace velto {

struct AppSettings;

// The cards of the Home row, stored by their ids in `homeCardOrder` and `hiddenHomeCards`. The
// settings window lists them too, which is why they live beside the settings.
enum class HomeCard { favorites, music, agenda, focus, shelf, notes, clipboard, system, captures };

namespace homecard {

// In declaration order: the order in which cards the user did not place are appended.
const std::array<HomeCard, 9>& allCases();
QString id(HomeCard card);
// Exact, case-sensitive; none for any other text.
std::optional<HomeCard> fromID(const QString& id);

QString title(HomeCard card);
QString symbol(HomeCard card);
// The module its header opens; favourites and music open none.
std::optional<QString> moduleID(HomeCard card);
// Its width in the row before any spare width is shared.
double baseWidth(HomeCard card);
// Whether the row widens it when the panel has width to spare.
bool takesSpareWidth(HomeCard card);

// The cards in the user's order: those `homeCardOrder` names (unknown ids skipped; an id named
// again keeps its first place only, so no card is drawn twice under one key), then every other
// card in declaration order. All nine in declaration order when the setting names none.
std::vector<HomeCard> ordered(const AppSettings& settings);

}  // namespace homecard

}  // namespace velto
