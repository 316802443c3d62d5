#pragma once

// The radial menu's self-check (--probe-radial): a fixed script of made-up input for a running
// instance's trigger-key monitor. The trigger (the right Ctrl key, which stands in for fn) is held
// three times: long enough to open the menu while the pointer circles its starting point and then
// returns to it, too briefly to open anything, and long enough again to be cancelled by Escape.
// The pointer ends where it began. The process itself builds no menu. Main thread.
//
//   RadialProbe::run(input, keyMap, clock, [](int status) { ... });

#include <QPoint>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace velto {

class Clock;
class KeyMap;
class SyntheticInput;

namespace RadialProbe {

struct Step {
    enum class Kind { triggerDown, triggerUp, pointerAt, pointerHome, escape, warpHome };
    Kind kind;
    double angle = 0;  // for pointerAt: degrees clockwise from straight above
    double wait = 0;   // seconds after the step
};

// The script, in order.
const std::vector<Step>& script();
inline constexpr double kCircle = 110;
// Where the pointer goes for `angle` around `start` (window-system pixels, y down).
QPoint around(QPoint start, double angle);

// What keeps the script from reaching a desktop, as one line; none when it can run.
std::optional<QString> missing(const SyntheticInput& input, KeyMap& keyMap, bool x11);

// Plays the script; `done` gets 0 once it has played, or 1 (after one line on standard error)
// when it cannot reach a desktop.
void run(SyntheticInput& input, KeyMap& keyMap, Clock& clock, bool x11, std::function<void(int)> done);

}  // namespace RadialProbe

}  // namespace velto
