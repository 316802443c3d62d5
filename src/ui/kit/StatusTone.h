#pragma once

// The colours of status texts: a warning, a failure, a confirmation, each readable at 4.5:1 on
// the ground it is drawn on, light or dark.
//
//   painter.setPen(kit::statusColor(kit::StatusTone::warning, palette().color(QPalette::Window)));

#include <QColor>

namespace velto::kit {

enum class StatusTone { warning, error, success };

// The tone's colour on `ground` (opaque): each tone has a deep shade for light grounds and a
// bright one for dark grounds, and the one that stands out more is taken. Either reaches 4.5:1 on
// the grounds of its scheme, the panel's and the windows', also on a badge tinted with it.
QColor statusColor(StatusTone tone, const QColor& ground);

}  // namespace velto::kit
