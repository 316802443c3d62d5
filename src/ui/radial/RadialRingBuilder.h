#pragma once

// Turns the state of one moment (the settings, the application in front, the file manager's
// selection, the running applications, the player, the capture tools) into the radial menu's
// rings. Each call builds new rings; nothing is kept between calls. Main thread.
//
//   std::vector<RadialRing> rings = RadialRingBuilder::rings(services, std::nullopt);

#include "ui/radial/RadialItem.h"
#include "ui/radial/RadialServices.h"

#include <QList>
#include <QUrl>

#include <optional>
#include <vector>

namespace velto {

namespace RadialRingBuilder {

// The file manager's selection: none while it has not been read, empty when nothing is selected.
using Selection = std::optional<QList<QUrl>>;

// The rings in the order of `radialRings`, never empty (the general ring when none is left).
std::vector<RadialRing> rings(const RadialServices& services, const Selection& selection);

// The front application's keys (or the meeting's), the file-manager ring for the file manager;
// none without a front application or a context, or with no keys.
std::optional<RadialRing> contextRing(const RadialServices& services, const Selection& selection);
RadialRing finderRing(const FinderServices& services, const Selection& selection, const std::optional<QImage>& icon);
RadialRing generalRing(const RadialServices& services, const Selection& selection);
RadialRing appsRing(const RadialServices& services);
RadialRing musicRing(const RadialServices& services);
RadialRing capturesRing(const RadialServices& services);
// The user's ring from `radialFavorites` (eight at most, unknown ids skipped); none when empty.
std::optional<RadialRing> favoritesRing(const RadialServices& services, const Selection& selection);

}  // namespace RadialRingBuilder
}  // namespace velto
