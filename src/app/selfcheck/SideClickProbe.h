#pragma once

// Whether a click on a key shown in a notch panel that never takes the focus types the key's
// keystroke into the application in front, which keeps the focus (--probe-sideclick): a one-key
// strip of its own in a NotchPanel, clicked with the real pointer, typing "x" into the desktop's
// text editor through the toolbar's keystroke path, the text read back over the accessibility bus.
// The report says which mouse events reached the panel, what the key saw when it ran, and marks
// the text. Runs on the event loop and hands `finished` the exit status (0, or 1 when the report
// could not be written).

#include "app/PlatformServices.h"
#include "platform/Accessibility.h"

#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace velto {

class Clock;

namespace SideClickProbe {

void run(PlatformServices& platform, Clock& clock, const QString& output, std::function<void(int)> finished);
// --probe-realside: from a second process, the running instance's side keys while the desktop's
// file manager is in front: its buttons over the accessibility bus, the chevron pressed when the
// keys are closed, the key "Informações" (from the user's profile for the file manager) clicked
// with the real pointer and then pressed, each time counting the file manager's dialog windows.
void runReal(PlatformServices& platform, Clock& clock, const QString& output, std::function<void(int)> finished);

// A button of another application: its label (description, else name, else "?"), its frame on
// screen and the element to press.
struct Button {
    QString label;
    QRect frame;
    AccessibleElement element;
};
// "Informações (Ctrl+I) @100,20 | ...": each label and its centre, the fractions dropped.
QString buttonsText(const std::vector<Button>& buttons);
// A count as a report text reads it: an optional sign and digits fitting 64 bits.
std::optional<qint64> countOf(const QString& text);
// "janelas de informações: antes 1, depois 2 ✓": marked when after is above before, a text that
// is not a count standing for 0.
QString windowsLine(const QString& before, const QString& after);
// "AXPress 0: janelas 1 ✓": marked when the count reads above 0.
QString pressLine(int code, const QString& count);

// The pieces of the report, computed without the desktop.
// "eventos: [\"down@painel\", \"up@painel\"]"; "eventos: []" with none.
QString eventsLine(const QStringList& notes);
// "texto no editor de texto: “x” (esperado “x”) ✓", the mark only for exactly "x".
QString textLine(const QString& typed);
// A window's frame: "(610.0, 80.0, 300.0, 60.0)".
QString frameText(double x, double y, double width, double height);

}  // namespace SideClickProbe

}  // namespace velto
