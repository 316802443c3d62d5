#include "ui/panel/EqualizerBars.h"

#include "system/media/MediaService.h"
#include "ui/kit/ContentImage.h"
#include "ui/kit/NotchPalette.h"
#include "ui/kit/Shapes.h"
#include "ui/kit/Stack.h"
#include "ui/kit/Text.h"

#include <QPainter>

#include <cmath>

namespace velto {

namespace {
constexpr std::array<std::array<double, 4>, 4> kKeyframes = {{
    {0.35, 1.0, 0.5, 0.85},
    {0.8, 0.4, 1.0, 0.45},
    {0.5, 0.9, 0.35, 1.0},
    {1.0, 0.55, 0.75, 0.35},
}};
constexpr double kBarWidth = 2.5;
constexpr double kBarHeight = 12;

double period(int bar) { return 0.9 + 0.17 * bar; }

int g_stillHolds = 0;
double g_heldAt = 0;  // the driver's time when the hold began
std::vector<EqualizerBars*>& liveBars() {
    static std::vector<EqualizerBars*> bars;
    return bars;
}
}  // namespace

void EqualizerBars::holdStill(bool hold) {
    const bool was = g_stillHolds > 0;
    g_stillHolds = std::max(0, g_stillHolds + (hold ? 1 : -1));
    if (was == (g_stillHolds > 0)) return;
    const double now = kit::AnimationDriver::shared().now();
    if (g_stillHolds > 0) g_heldAt = now;
    for (EqualizerBars* bars : liveBars()) {
        if (g_stillHolds == 0) {
            // They go on from where they stopped, as though the hold had not lasted.
            bars->m_origin += now - g_heldAt;
            if (bars->m_settleStart) *bars->m_settleStart += now - g_heldAt;
        }
        bars->sync();
    }
}

namespace {
// The bars' own time: it stands still while they are held.
double barsNow() { return g_stillHolds > 0 ? g_heldAt : kit::AnimationDriver::shared().now(); }
}  // namespace

double EqualizerBars::playingScale(int bar, double seconds) {
    const auto& v = kKeyframes[size_t(std::clamp(bar, 0, 3))];
    const double p = period(bar);
    double t = std::fmod(seconds, p);
    if (t < 0) t += p;
    // Evenly spaced keyframes on a closed loop (each row begins and ends on the same value),
    // joined by a Catmull-Rom curve.
    const double u = t / p * 4;
    const int k = std::min(3, static_cast<int>(std::floor(u)));
    const double f = u - k;
    const double p0 = v[size_t((k + 3) % 4)], p1 = v[size_t(k)], p2 = v[size_t((k + 1) % 4)], p3 = v[size_t((k + 2) % 4)];
    const double value = 0.5 * (2 * p1 + (-p0 + p2) * f + (2 * p0 - 5 * p1 + 4 * p2 - p3) * f * f +
                                (-p0 + 3 * p1 - 3 * p2 + p3) * f * f * f);
    return std::clamp(value, 0.35, 1.0);
}

EqualizerBars::EqualizerBars(bool isPlaying, const kit::Ink& color, QWidget* parent)
    : QWidget(parent), m_playing(isPlaying), m_color(color) {
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(16, 13);
    m_origin = kit::AnimationDriver::shared().now();
    liveBars().push_back(this);
}

EqualizerBars::~EqualizerBars() {
    std::erase(liveBars(), this);
    if (m_tick) m_driver->remove(m_tick);
}

void EqualizerBars::setColor(const kit::Ink& color) {
    m_color = color;
    update();
    kit::contentChanged(this);
}

void EqualizerBars::setPlaying(bool playing) {
    if (playing == m_playing) return;
    const double now = barsNow();
    if (playing) {
        m_settleStart.reset();
        m_origin = now;
    } else {
        // From wherever the bars are down to their resting height.
        m_settleFrom = scalesAt(now);
        m_settleStart = now;
    }
    m_playing = playing;
    sync();
    update();
    kit::contentChanged(this);
}

std::array<double, 4> EqualizerBars::scalesAt(double now) const {
    std::array<double, 4> out;
    for (int i = 0; i < 4; ++i) {
        if (m_playing) {
            out[size_t(i)] = playingScale(i, now - m_origin);
        } else if (m_settleStart) {
            const double f = std::clamp((now - *m_settleStart) / kSettleSeconds, 0.0, 1.0);
            const double eased = kit::TimingCurve::easeInOut.valueAt(f);
            out[size_t(i)] = m_settleFrom[size_t(i)] + (kRestingScale - m_settleFrom[size_t(i)]) * eased;
        } else {
            out[size_t(i)] = kRestingScale;
        }
    }
    return out;
}

std::array<double, 4> EqualizerBars::scales() const {
    return scalesAt(barsNow());
}

void EqualizerBars::sync() {
    kit::AnimationDriver& driver = kit::AnimationDriver::shared();
    const bool settling = m_settleStart && driver.now() - *m_settleStart < kSettleSeconds;
    const bool want = isVisible() && (m_playing || settling) && driver.animationsEnabled() && g_stillHolds == 0;
    if (want && !m_tick) {
        m_driver = &driver;
        m_tick = driver.add([this](double now) {
            update();
            kit::contentChanged(this);
            if (m_playing) return true;
            if (m_settleStart && now - *m_settleStart < kSettleSeconds) return true;
            m_settleStart.reset();
            m_tick = 0;
            return false;
        });
    } else if (!want && m_tick) {
        m_driver->remove(m_tick);
        m_tick = 0;
    }
    if (!want && !m_playing) m_settleStart.reset();
}

void EqualizerBars::showEvent(QShowEvent*) { sync(); }

void EqualizerBars::hideEvent(QHideEvent*) {
    // Moving bars stop where they are: an image of them would not show where they have got to.
    if (m_tick) kit::contentChanged(this);
    if (m_tick) m_driver->remove(m_tick);
    m_tick = 0;
}

void EqualizerBars::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const auto s = scales();
    const QColor color = m_color.resolve(this);
    const double middle = height() / 2.0;
    for (int i = 0; i < 4; ++i) {
        const double h = kBarHeight * s[size_t(i)];
        const QRectF bar(1.25 + 4.5 * i - kBarWidth / 2, middle - h / 2, kBarWidth, h);
        p.fillPath(kit::roundedRect(bar, std::min(1.25, h / 2)), color);
    }
}

}  // namespace velto
