#pragma once

// Whether a click on a key shown in a notch panel that never takes the focus types the key's
// keystroke into the application in front, which keeps the focus (--probe-sideclick): a one-key
// strip of its own in a NotchPanel, clicked with the real pointer, typing "x" into the desktop's
// text editor through the toolbar's keystroke path, the text read back over the accessibility bus.
// The report says which mouse events reached the panel, what the key saw when it ran, and marks
// the text. Runs on the event loop and hands `finished` the exit status (0, or 1 when the report
// could not be written).

#include "app/PlatformServices.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace velto {

class Clock;

namespace SideClickProbe {

void run(PlatformServices& platform, Clock& clock, const QString& output, std::function<void(int)> finished);

// The pieces of the report, computed without the desktop.
// "eventos: [\"down@painel\", \"up@painel\"]"; "eventos: []" with none.
QString eventsLine(const QStringList& notes);
// "texto no editor de texto: “x” (esperado “x”) ✓", the mark only for exactly "x".
QString textLine(const QString& typed);
// A window's frame: "(610.0, 80.0, 300.0, 60.0)".
QString frameText(double x, double y, double width, double height);

}  // namespace SideClickProbe

}  // namespace velto
