#include "ui/kit/Animation.h"

#include "ui/kit/ContentImage.h"

#include "core/support/Clock.h"

#include <QTimer>
#include <QWidget>

#include <cmath>
#include <numbers>

namespace velto::kit {

// The UI framework's standard curves.
const TimingCurve TimingCurve::linear{0, 0, 1, 1};
const TimingCurve TimingCurve::easeIn{0.42, 0, 1, 1};
const TimingCurve TimingCurve::easeOut{0, 0, 0.58, 1};
const TimingCurve TimingCurve::easeInOut{0.42, 0, 0.58, 1};

namespace {
double bezier(double a, double b, double s) {
    // One coordinate of a cubic Bézier with end points 0 and 1 and control values a, b.
    const double u = 1 - s;
    return 3 * u * u * s * a + 3 * u * s * s * b + s * s * s;
}
double bezierSlope(double a, double b, double s) {
    const double u = 1 - s;
    return 3 * u * u * a + 6 * u * s * (b - a) + 3 * s * s * (1 - b);
}
// The curve parameter whose x is `x`: Newton steps, then bisection when they stall.
double solveParameter(const TimingCurve& c, double x) {
    double s = x;
    for (int i = 0; i < 8; ++i) {
        const double err = bezier(c.x1, c.x2, s) - x;
        if (std::abs(err) < 1e-7) return s;
        const double d = bezierSlope(c.x1, c.x2, s);
        if (std::abs(d) < 1e-6) break;
        s -= err / d;
    }
    double lo = 0, hi = 1;
    s = x;
    for (int i = 0; i < 60; ++i) {
        const double v = bezier(c.x1, c.x2, s);
        if (std::abs(v - x) < 1e-7) break;
        (v < x ? lo : hi) = s;
        s = (lo + hi) / 2;
    }
    return s;
}
}  // namespace

double TimingCurve::valueAt(double t) const {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    return bezier(y1, y2, solveParameter(*this, t));
}

double TimingCurve::slopeAt(double t) const {
    t = std::clamp(t, 0.0, 1.0);
    const double s = solveParameter(*this, t);
    const double dx = bezierSlope(x1, x2, s);
    const double dy = bezierSlope(y1, y2, s);
    return std::abs(dx) < 1e-9 ? 0.0 : dy / dx;
}

std::pair<double, double> Spring::state(double x0, double v0, double t) const {
    const double w0 = 2 * std::numbers::pi / std::max(response, 1e-6);
    const double z = std::max(dampingFraction, 0.0);
    if (std::abs(z - 1) < 1e-6) {
        const double a = x0, b = v0 + w0 * x0;
        const double e = std::exp(-w0 * t);
        return {(a + b * t) * e, (b - w0 * (a + b * t)) * e};
    }
    if (z < 1) {
        const double wd = w0 * std::sqrt(1 - z * z);
        const double a = x0, b = (v0 + z * w0 * x0) / wd;
        const double e = std::exp(-z * w0 * t);
        const double c = std::cos(wd * t), s = std::sin(wd * t);
        const double x = e * (a * c + b * s);
        const double v = e * (-z * w0 * (a * c + b * s) + (-a * wd * s + b * wd * c));
        return {x, v};
    }
    const double root = std::sqrt(z * z - 1);
    const double r1 = -w0 * (z - root), r2 = -w0 * (z + root);
    const double c2 = (v0 - r1 * x0) / (r2 - r1), c1 = x0 - c2;
    const double e1 = std::exp(r1 * t), e2 = std::exp(r2 * t);
    return {c1 * e1 + c2 * e2, c1 * r1 * e1 + c2 * r2 * e2};
}

Animation Animation::spring(double response, double dampingFraction) {
    Animation a;
    a.m_kind = Kind::spring;
    a.m_spring = {response, dampingFraction};
    return a;
}

Animation Animation::curve(const TimingCurve& curve, double duration) {
    Animation a;
    a.m_kind = duration > 0 ? Kind::curve : Kind::none;
    a.m_curve = curve;
    a.m_duration = duration;
    return a;
}

Animation Animation::delayed(double seconds) const {
    Animation a = *this;
    a.m_delay = std::max(0.0, seconds);
    return a;
}

// --- driver ---

namespace {
AnimationDriver* g_override = nullptr;
}

AnimationDriver::AnimationDriver(Clock& clock) : m_clock(clock), m_timer(std::make_unique<QTimer>()) {
    m_timer->setInterval(kFrameMs);
    m_timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(m_timer.get(), &QTimer::timeout, [this] { tick(); });
}

AnimationDriver::~AnimationDriver() = default;

AnimationDriver& AnimationDriver::shared() {
    if (g_override) return *g_override;
    static AnimationDriver driver(Clock::system());
    return driver;
}

AnimationDriver::Override::Override(AnimationDriver& driver) : m_previous(g_override) { g_override = &driver; }
AnimationDriver::Override::~Override() { g_override = m_previous; }

double AnimationDriver::now() const { return m_clock.elapsed(); }

AnimationDriver::Id AnimationDriver::add(Step step, bool repeating) {
    const Id id = m_next++;
    m_steps.emplace(id, std::move(step));
    if (repeating) m_repeating.insert(id);
    if (!m_timer->isActive()) m_timer->start();
    return id;
}

void AnimationDriver::remove(Id id) {
    m_steps.erase(id);
    m_repeating.erase(id);
    if (m_steps.empty() && m_nextFrame.empty()) m_timer->stop();
}

void AnimationDriver::tick() {
    const double t = now();
    m_inTick = true;
    for (auto& work : std::exchange(m_nextFrame, {})) work();
    std::vector<Id> ids;
    ids.reserve(m_steps.size());
    for (const auto& [id, _] : m_steps) ids.push_back(id);
    for (Id id : ids) {
        auto it = m_steps.find(id);  // an earlier step may have removed it
        if (it == m_steps.end()) continue;
        Step step = it->second;  // a copy: the step may remove itself while it runs
        if (!step(t)) {
            m_steps.erase(id);
            m_repeating.erase(id);
        }
    }
    m_inTick = false;
    for (auto& work : std::exchange(m_frameEnd, {})) work();
    if (m_steps.empty() && m_nextFrame.empty()) m_timer->stop();
}

void AnimationDriver::atFrameEnd(std::function<void()> work) {
    if (m_inTick) m_frameEnd.push_back(std::move(work));
    else work();
}

void AnimationDriver::beforeNextFrame(std::function<void()> work) {
    if (!m_timer->isActive()) {
        work();
        return;
    }
    m_nextFrame.push_back(std::move(work));
}

bool AnimationDriver::isTicking() const { return m_timer->isActive(); }

// --- animated values ---

void repaint(QWidget* widget) {
    if (!widget) return;
    widget->update();
    contentMoved(widget);  // a hover's glow, a knob sliding: this view's look, not its data
}

AnimatedCore::AnimatedCore(std::vector<double> initial, std::function<void()> onFrame)
    : m_current(initial), m_velocity(initial.size(), 0.0), m_to(std::move(initial)), m_onFrame(std::move(onFrame)) {}

AnimatedCore::~AnimatedCore() { stop(); }

void AnimatedCore::stop() {
    if (m_id && m_driver) m_driver->remove(m_id);
    m_id = 0;
    m_driver = nullptr;
}

void AnimatedCore::setImmediately(std::vector<double> value) {
    stop();
    const bool changed = value != m_current;
    m_current = value;
    m_to = std::move(value);
    std::fill(m_velocity.begin(), m_velocity.end(), 0.0);
    if (changed && m_onFrame) m_onFrame();
}

void AnimatedCore::animateTo(std::vector<double> target, const Animation& animation) {
    AnimationDriver& driver = AnimationDriver::shared();
    if (animation.kind() == Animation::Kind::none || !driver.animationsEnabled()) {
        setImmediately(std::move(target));
        return;
    }
    if (target == m_to && isRunning()) return;  // already heading there
    if (target == m_current && !isRunning()) {
        m_to = std::move(target);
        return;
    }
    stop();
    m_from = m_current;
    m_fromVelocity = m_velocity;
    m_to = std::move(target);
    m_animation = animation;
    m_driver = &driver;
    m_start = driver.now() + animation.delay();
    // The settle tolerance follows the size of the move, so pixels and colour fractions both end cleanly.
    const double response = animation.kind() == Animation::Kind::spring ? animation.springValue().response : 0.0;
    m_scale = 0;
    for (std::size_t i = 0; i < m_to.size(); ++i)
        m_scale = std::max(m_scale, std::abs(m_from[i] - m_to[i]) + std::abs(m_fromVelocity[i]) * response);
    m_scale = std::max(m_scale, 1e-9);
    m_id = driver.add([this](double now) { return step(now); });
}

bool AnimatedCore::step(double now) {
    const double t = now - m_start;
    if (t < 0) return true;  // still waiting out the delay: nothing to draw yet
    bool done = true;
    if (m_animation.kind() == Animation::Kind::curve) {
        const double d = m_animation.duration();
        const double p = std::min(1.0, t / d);
        const double y = m_animation.timingCurve().valueAt(p);
        const double slope = p < 1 ? m_animation.timingCurve().slopeAt(p) / d : 0.0;
        for (std::size_t i = 0; i < m_to.size(); ++i) {
            m_current[i] = m_from[i] + (m_to[i] - m_from[i]) * y;
            m_velocity[i] = (m_to[i] - m_from[i]) * slope;
        }
        done = p >= 1;
    } else {
        const Spring& s = m_animation.springValue();
        const double tol = 1e-3 * m_scale;
        for (std::size_t i = 0; i < m_to.size(); ++i) {
            const auto [x, v] = s.state(m_from[i] - m_to[i], m_fromVelocity[i], t);
            m_current[i] = m_to[i] + x;
            m_velocity[i] = v;
            if (std::abs(x) > tol || std::abs(v) * s.response > 10 * tol) done = false;
        }
        // An undamped spring never settles; end it after many periods.
        if (t > 40 * s.response) done = true;
    }
    if (done) {
        m_current = m_to;
        std::fill(m_velocity.begin(), m_velocity.end(), 0.0);
        m_id = 0;
        m_driver = nullptr;
    }
    if (m_onFrame) m_onFrame();
    if (done && m_finished) {
        auto finished = m_finished;  // may replace itself
        finished();
    }
    return !done;
}

}  // namespace velto::kit
