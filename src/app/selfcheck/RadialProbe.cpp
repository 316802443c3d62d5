#include "app/selfcheck/RadialProbe.h"

#include "core/support/Clock.h"
#include "platform/KeyMap.h"
#include "platform/SyntheticInput.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>

namespace velto::RadialProbe {

namespace {
constexpr quint32 kControlR = 0xffe4;  // X keysym of the right Ctrl key, the trigger's stand-in
constexpr quint32 kEscape = 0xff1b;
// With no pointer to read, the script circles this point.
const QPoint kFallbackStart(600, 400);

struct Run {
    SyntheticInput& input;
    Clock& clock;
    quint32 trigger;
    quint32 escape;
    QPoint start;
    std::size_t next = 0;
    std::function<void(int)> done;
};

void play(const std::shared_ptr<Run>& run) {
    const std::vector<Step>& steps = script();
    if (run->next >= steps.size()) {
        run->done(0);
        return;
    }
    const Step& step = steps[run->next++];
    switch (step.kind) {
    case Step::Kind::triggerDown: run->input.key(run->trigger, true); break;
    case Step::Kind::triggerUp: run->input.key(run->trigger, false); break;
    case Step::Kind::pointerAt: run->input.movePointer(around(run->start, step.angle)); break;
    case Step::Kind::pointerHome: run->input.movePointer(run->start); break;
    case Step::Kind::escape:
        run->input.key(run->escape, true);
        run->input.key(run->escape, false);
        break;
    case Step::Kind::warpHome: run->input.warpPointer(run->start); break;
    }
    run->clock.schedule(step.wait, [run] { play(run); });
}
}  // namespace

const std::vector<Step>& script() {
    using K = Step::Kind;
    static const std::vector<Step> steps{
        {K::triggerDown, 0, 0.45}, {K::pointerAt, 0, 0.22},   {K::pointerAt, 90, 0.22}, {K::pointerAt, 180, 0.22},
        {K::pointerAt, 270, 0.22}, {K::pointerHome, 0, 0.22}, {K::triggerUp, 0, 0.5},   {K::triggerDown, 0, 0.06},
        {K::triggerUp, 0, 0.4},    {K::triggerDown, 0, 0.45}, {K::escape, 0, 0.2},      {K::triggerUp, 0, 0.3},
        {K::warpHome, 0, 0},
    };
    return steps;
}

QPoint around(QPoint start, double angle) {
    const double r = angle * std::numbers::pi / 180;
    return QPoint(int(std::lround(start.x() + kCircle * std::sin(r))), int(std::lround(start.y() - kCircle * std::cos(r))));
}

std::optional<QString> missing(const SyntheticInput& input, KeyMap& keyMap, bool x11) {
    // Reporting success after playing into nothing would hide that nothing was tested.
    if (!x11) return QStringLiteral("Velto Deck: --probe-radial precisa de uma tela X11 (DISPLAY).");
    if (!input.isAvailable()) return QStringLiteral("Velto Deck: --probe-radial precisa da extensão XTest do servidor X.");
    if (!keyMap.keycode(kControlR) || !keyMap.keycode(kEscape))
        return QStringLiteral("Velto Deck: --probe-radial não encontrou as teclas Ctrl direito e Esc no teclado.");
    return std::nullopt;
}

void run(SyntheticInput& input, KeyMap& keyMap, Clock& clock, bool x11, std::function<void(int)> done) {
    if (const std::optional<QString> why = missing(input, keyMap, x11)) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(*why));
        done(1);
        return;
    }
    auto state = std::make_shared<Run>(Run{input, clock, *keyMap.keycode(kControlR), *keyMap.keycode(kEscape),
                                           input.pointer().value_or(kFallbackStart), 0, std::move(done)});
    play(state);
}

}  // namespace velto::RadialProbe
