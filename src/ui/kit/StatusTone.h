#pragma once

// The colours of status texts: a warning, a failure, a confirmation, each readable at 4.5:1 on
// the ground it is drawn on, light or dark.
//
//   painter.setPen(kit::statusColor(kit::StatusTone::warning, palette().color(QPalette::Window)));
//   errorText->setInk(kit::StatusTone::error);       // a kit::Text on the notch palette's ground
//   kit::setStatusTone(deleteButton, kit::StatusTone::error, [=](const QColor& c) {
//       deleteButton->setIcon(symbolIcon("trash", 12, c));   // a Qt control on its window's ground
//   });

#include <QColor>

#include <functional>

class QWidget;

namespace velto::kit {

enum class StatusTone { warning, error, success };

// The tone's colour on `ground` (opaque): each tone has a deep shade for light grounds and a
// bright one for dark grounds, and the one that stands out more is taken. Either reaches 4.5:1 on
// the grounds of its scheme, the panel's and the windows', also on a badge tinted with it; on a
// ground between the two (a mid-grey button) the shade is taken further from the ground until it
// reads at 4.5:1 too.
QColor statusColor(StatusTone tone, const QColor& ground);

// Draws a Qt widget's text in the tone, on the ground it lies on: a label's window, a push
// button's face as the style paints it (a flat one's window). The colour is taken again whenever
// the widget's palette changes (a window switching scheme), and `redrawn` runs with each colour
// taken, for what the widget draws in it besides its text (an icon). A disabled widget keeps its
// palette's disabled text. Called again, the tone changes.
void setStatusTone(QWidget* widget, StatusTone tone, std::function<void(const QColor&)> redrawn = {});

}  // namespace velto::kit
