#pragma once

// Animation: springs and timing curves, one driver that ticks every running animation, and
// animated values that repaint their widget on each frame.
//
//   kit::Animated<double> scale{this, 1.0};                      // member of a widget
//   scale.animateTo(0.96, kit::Animation::easeOut(0.08));
//   scale.animateTo(1.0, kit::Animation::spring(0.25, 1.0));    // keeps the current velocity
//   ... paintEvent: painter.scale(scale.value(), scale.value());
//
//   kit::Animated<QRectF> highlight{this, QRectF()};            // double, QPointF, QSizeF, QRectF, QColor
//
// The driver's timer runs only while something animates, so an idle view costs nothing. Tests
// drive time with a ManualClock: AnimationDriver d(clock); AnimationDriver::Override o(d);
// clock.advance(0.1); d.tick();

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <memory>
#include <utility>
#include <vector>

class QTimer;
class QWidget;

namespace velto {
class Clock;
}

namespace velto::kit {

// A cubic Bézier timing curve through (0,0) and (1,1).
struct TimingCurve {
    double x1, y1, x2, y2;
    // Progress for a time fraction in 0...1 (clamped).
    double valueAt(double t) const;
    // d(progress)/d(time fraction), for handing velocity on to a spring.
    double slopeAt(double t) const;

    static const TimingCurve linear;
    static const TimingCurve easeIn;
    static const TimingCurve easeOut;
    static const TimingCurve easeInOut;
};

// A damped spring of unit mass, given as the UI framework states it: response (the period of the
// undamped oscillation, seconds) and damping fraction (1 = critically damped).
struct Spring {
    double response;
    double dampingFraction;
    // Displacement from the target and velocity after `t` seconds, starting at x0 with velocity v0.
    std::pair<double, double> state(double x0, double v0, double t) const;
};

class Animation {
public:
    enum class Kind { none, spring, curve };

    static Animation none() { return {}; }
    static Animation spring(double response, double dampingFraction);
    static Animation curve(const TimingCurve& curve, double duration);
    static Animation linear(double duration) { return curve(TimingCurve::linear, duration); }
    static Animation easeIn(double duration) { return curve(TimingCurve::easeIn, duration); }
    static Animation easeOut(double duration) { return curve(TimingCurve::easeOut, duration); }
    static Animation easeInOut(double duration) { return curve(TimingCurve::easeInOut, duration); }
    // The same animation starting `seconds` later.
    Animation delayed(double seconds) const;

    Kind kind() const { return m_kind; }
    const Spring& springValue() const { return m_spring; }
    const TimingCurve& timingCurve() const { return m_curve; }
    double duration() const { return m_duration; }
    double delay() const { return m_delay; }

private:
    Kind m_kind = Kind::none;
    Spring m_spring{0.5, 1.0};
    TimingCurve m_curve = TimingCurve::linear;
    double m_duration = 0;
    double m_delay = 0;
};

// One timer for every running animation; it runs only while at least one is registered.
class AnimationDriver {
public:
    using Id = quint64;
    // A frame callback gets the driver's time and returns false when its animation is done.
    using Step = std::function<bool(double now)>;

    explicit AnimationDriver(Clock& clock);
    ~AnimationDriver();
    AnimationDriver(const AnimationDriver&) = delete;
    AnimationDriver& operator=(const AnimationDriver&) = delete;

    // The driver installed by an Override (the process's, on its clock, or a test's); without one, a
    // driver on the system clock.
    static AnimationDriver& shared();
    class Override {
    public:
        explicit Override(AnimationDriver& driver);
        ~Override();

    private:
        AnimationDriver* m_previous;
    };

    double now() const;
    // A repeating step (a spinner, a pulse) runs until removed and does not keep the driver from
    // counting as settled.
    Id add(Step step, bool repeating = false);
    void remove(Id id);
    // Runs every registered step at the clock's current time (the timer calls this per frame).
    void tick();
    // Runs `work` once every step of the frame being ticked has run (at once outside a tick), so
    // that several values moving together are applied in one go.
    void atFrameEnd(std::function<void()> work);
    // Runs `work` before the steps of the next frame while animations run, so that what it changes
    // is drawn with that frame rather than in a frame of its own; at once while none runs.
    void beforeNextFrame(std::function<void()> work);
    bool isTicking() const;
    int runningCount() const { return static_cast<int>(m_steps.size()); }
    // No animation with an end is running (repeating ones may go on).
    bool isSettled() const { return m_steps.size() == m_repeating.size(); }

    // With animations off every change lands at once.
    void setAnimationsEnabled(bool enabled) { m_enabled = enabled; }
    bool animationsEnabled() const { return m_enabled; }

    static constexpr int kFrameMs = 16;

private:
    Clock& m_clock;
    std::unique_ptr<QTimer> m_timer;
    std::map<Id, Step> m_steps;
    std::vector<std::function<void()>> m_frameEnd;
    std::vector<std::function<void()>> m_nextFrame;
    bool m_inTick = false;
    std::set<Id> m_repeating;
    Id m_next = 1;
    bool m_enabled = true;
};

// The type-independent part of Animated<T>: a vector of components moved by one animation.
class AnimatedCore {
public:
    AnimatedCore(std::vector<double> initial, std::function<void()> onFrame);
    ~AnimatedCore();
    AnimatedCore(const AnimatedCore&) = delete;
    AnimatedCore& operator=(const AnimatedCore&) = delete;

    const std::vector<double>& current() const { return m_current; }
    const std::vector<double>& target() const { return m_to; }
    void animateTo(std::vector<double> target, const Animation& animation);
    void setImmediately(std::vector<double> value);
    bool isRunning() const { return m_id != 0; }
    void onFinished(std::function<void()> done) { m_finished = std::move(done); }

private:
    bool step(double now);
    void stop();

    std::vector<double> m_current, m_velocity, m_from, m_fromVelocity, m_to;
    Animation m_animation;
    double m_start = 0;
    double m_scale = 1;
    AnimationDriver* m_driver = nullptr;
    AnimationDriver::Id m_id = 0;
    std::function<void()> m_onFrame;
    std::function<void()> m_finished;
};

template <class T>
struct AnimatableTraits;

template <>
struct AnimatableTraits<double> {
    static std::vector<double> split(double v) { return {v}; }
    static double join(const std::vector<double>& c) { return c[0]; }
};
template <>
struct AnimatableTraits<QPointF> {
    static std::vector<double> split(const QPointF& p) { return {p.x(), p.y()}; }
    static QPointF join(const std::vector<double>& c) { return {c[0], c[1]}; }
};
template <>
struct AnimatableTraits<QSizeF> {
    static std::vector<double> split(const QSizeF& s) { return {s.width(), s.height()}; }
    static QSizeF join(const std::vector<double>& c) { return {c[0], c[1]}; }
};
template <>
struct AnimatableTraits<QRectF> {
    static std::vector<double> split(const QRectF& r) { return {r.x(), r.y(), r.width(), r.height()}; }
    static QRectF join(const std::vector<double>& c) { return {c[0], c[1], c[2], c[3]}; }
};
template <>
struct AnimatableTraits<QColor> {
    static std::vector<double> split(const QColor& c) {
        const QColor s = c.toRgb();
        return {s.redF(), s.greenF(), s.blueF(), s.alphaF()};
    }
    static QColor join(const std::vector<double>& c) {
        auto f = [](double v) { return static_cast<float>(std::clamp(v, 0.0, 1.0)); };
        return QColor::fromRgbF(f(c[0]), f(c[1]), f(c[2]), f(c[3]));
    }
};

template <class T>
class Animated {
    using Traits = AnimatableTraits<T>;

public:
    // Repaints `owner` on every frame.
    Animated(QWidget* owner, T initial);
    Animated(T initial, std::function<void()> onFrame) : m_core(Traits::split(initial), std::move(onFrame)) {}

    T value() const { return Traits::join(m_core.current()); }
    T target() const { return Traits::join(m_core.target()); }
    bool isRunning() const { return m_core.isRunning(); }
    void animateTo(const T& target, const Animation& animation) { m_core.animateTo(Traits::split(target), animation); }
    void setImmediately(const T& v) { m_core.setImmediately(Traits::split(v)); }
    void onFinished(std::function<void()> done) { m_core.onFinished(std::move(done)); }

private:
    AnimatedCore m_core;
};

void repaint(QWidget* widget);  // QWidget::update without including QWidget here

template <class T>
Animated<T>::Animated(QWidget* owner, T initial) : m_core(Traits::split(initial), [owner] { repaint(owner); }) {}

}  // namespace velto::kit
