#pragma once

#include "core/settings/HomeCard.h"

class QWidget;

namespace velto {

class Clock;
class HomeView;
class ModuleContext;
class SettingsStore;
struct HomeCardParts;

// The view of one card over its parts, or none when its parts are not given.
QWidget* makeHomeCard(HomeCard card, const HomeCardParts& in, SettingsStore& settings, Clock& clock,
                      const ModuleContext& context, HomeView* home);

}  // namespace velto
