#include "ui/panel/LiveEar.h"

#include "core/support/Clock.h"
#include "core/timers/TimerFormat.h"
#include "ui/kit/NotchPalette.h"
#include "ui/kit/ProgressRing.h"
#include "ui/kit/Stack.h"
#include "ui/kit/SymbolView.h"
#include "ui/kit/Text.h"
#include "ui/kit/TimelineClock.h"
#include "ui/panel/LiveActivityChip.h"
#include "ui/panel/PulsingDot.h"

namespace velto {

namespace LiveActivityStyle {
QColor ringTint() { return LiveActivityChip::ringTint(); }
QColor dotColor(const QString& source) {
    // The system red as it shows on the dark notch.
    if (source == QLatin1String("captures")) return kit::srgb(1.0, 0.271, 0.227);
    return kit::srgb(0.4, 0.85, 0.5);
}
}  // namespace LiveActivityStyle

namespace {
double seconds(const QDateTime& from, const QDateTime& to) { return static_cast<double>(from.msecsTo(to)) / 1000.0; }

QFont runningTimeFont(double points, kit::Weight weight) {
    // Digits of equal width keep a running time from jittering.
    QFont f = kit::systemFont(points, weight);
    f.setStyleHint(QFont::SansSerif);
    return f;
}
}  // namespace

// --- PulsingDot ---

// --- LiveEar ---

LiveEar::Mode LiveEar::mode(const LiveActivity& a) {
    if (a.startedAt) return Mode::elapsed;
    if (!a.countdown) return Mode::progress;
    return Mode::countdown;
}

LiveEar::LiveEar(const LiveActivity& activity, Clock& clock, QWidget* parent)
    : QWidget(parent), m_activity(activity), m_clock(clock), m_mode(mode(activity)) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_body = new QWidget;
    kit::Stack::horizontal().add(m_body).install(this);
    rebuild();
}

LiveEar::~LiveEar() { delete m_timeline; }

void LiveEar::setActivity(const LiveActivity& activity) {
    const Mode next = mode(activity);
    const bool sourceChanged = activity.source != m_activity.source;
    m_activity = activity;
    if (next != m_mode) {
        m_mode = next;
        rebuild();
        return;
    }
    if (m_dot && sourceChanged) m_dot->setColor(LiveActivityStyle::dotColor(activity.source));
    tick();
}

void LiveEar::rebuild() {
    delete m_timeline;
    m_timeline = nullptr;
    delete m_body->layout();
    for (QWidget* child : m_body->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) delete child;
    m_ring = nullptr;
    m_dot = nullptr;
    m_elapsed = nullptr;
    m_body->setAttribute(Qt::WA_TranslucentBackground);

    if (m_mode == Mode::elapsed) {
        m_dot = new PulsingDot(LiveActivityStyle::dotColor(m_activity.source));
        kit::frame(m_dot, 6, 6);
        m_elapsed = new kit::Text(QString(), 9.5, kit::Weight::semibold);
        m_elapsed->setFont(runningTimeFont(9.5, kit::Weight::semibold));
        m_elapsed->setColor(kit::white(0.9));
        kit::Stack::horizontal(3).add(m_dot).add(m_elapsed).install(m_body);
    } else {
        m_ring = new kit::ProgressRing(std::nullopt, 2.2, LiveActivityStyle::ringTint());
        kit::frame(m_ring, 14, 14);
        kit::Stack::horizontal().add(m_ring).install(m_body);
    }
    // A stored progress redraws only when the activity changes; times and countdowns every second.
    // Shown now, not when the event loop gets to it, so that the ear's size counts them.
    for (QWidget* child : m_body->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) child->show();
    if (m_mode != Mode::progress) m_timeline = new kit::TimelineClock(this, 1.0, [this] { tick(); }, m_clock);
    tick();
    updateGeometry();
}

void LiveEar::tick() {
    const QDateTime now = m_clock.now();
    switch (m_mode) {
    case Mode::elapsed: m_elapsed->setText(TimerFormat::format(seconds(*m_activity.startedAt, now))); break;
    case Mode::progress: m_ring->setProgress(m_activity.progress); break;
    // A countdown's ring moves by its ticks alone: nothing runs between them.
    case Mode::countdown: m_ring->setProgress(m_activity.progressAt(now), false); break;
    }
}

QSize LiveEar::sizeHint() const { return m_body->sizeHint(); }

}  // namespace velto
