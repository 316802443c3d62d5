#pragma once

#include "core/settings/HomeCard.h"

class QWidget;

namespace velto {

class HomeView;
class ModuleContext;
struct HomeSources;

// The view of one card over the sources, or none when its sources are not given.
QWidget* makeHomeCard(HomeCard card, const HomeSources& in, const ModuleContext& context, HomeView* home);

}  // namespace velto
