#include "system/capture/CursorTracker.h"

#include "core/input/KeyNames.h"
#include "platform/KeyMonitor.h"
#include "platform/PointerMonitor.h"
#include "platform/VirtualKeys.h"

#include <QGuiApplication>

#include <X11/keysym.h>

#include <cmath>

namespace velto {

namespace {

constexpr int kTickMs = 16;  // about 60 a second

// Badge names of the keys a shortcut commonly uses; other keys by their name.
std::optional<QString> badgeName(quint32 keyCode) {
    switch (keyCode) {
    case 36: return QStringLiteral("↩");
    case 48: return QStringLiteral("⇥");
    case 49: return QStringLiteral("Espaço");
    case 51: return QStringLiteral("⌫");
    case 53: return QStringLiteral("Esc");
    case 123: return QStringLiteral("←");
    case 124: return QStringLiteral("→");
    case 125: return QStringLiteral("↓");
    case 126: return QStringLiteral("↑");
    default: return std::nullopt;
    }
}

}  // namespace

bool ApplicationFocus::isOurs() const { return QGuiApplication::focusWindow() != nullptr; }

CursorTracker::CursorTracker(QRectF area, bool recordKeys, std::function<std::optional<double>()> recorded,
                             PointerMonitor& pointer, KeyMonitor& keys, const KeyboardFocus& focus, QObject* parent)
    : QObject(parent), m_area(area), m_recordKeys(recordKeys), m_recorded(std::move(recorded)), m_pointer(pointer),
      m_keys(keys), m_focus(focus) {
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(kTickMs);
    connect(&m_timer, &QTimer::timeout, this, &CursorTracker::sample);
}

CursorTracker::~CursorTracker() { stop(); }

void CursorTracker::start() {
    m_running = true;
    m_timer.start();
    connect(&m_pointer, &PointerMonitor::pointerEvent, this, &CursorTracker::pointerEvent, Qt::UniqueConnection);
    // The monitors are shared with other parts, which start and stop them on their own.
    m_pointer.startFor(this);
    if (m_recordKeys) {
        connect(&m_keys, &KeyMonitor::keyEvent, this, &CursorTracker::keyEvent, Qt::UniqueConnection);
        m_keys.startFor(this);
    }
    sample();
}

CursorTrack CursorTracker::stop() {
    m_running = false;
    m_timer.stop();
    disconnect(&m_pointer, nullptr, this, nullptr);
    m_pointer.stopFor(this);
    disconnect(&m_keys, nullptr, this, nullptr);
    m_keys.stopFor(this);
    return m_track;
}

std::optional<QPointF> CursorTracker::normalised() const {
    const std::optional<QPointF> at = m_pointer.pointerLocation();
    if (!at) return std::nullopt;
    const double w = std::max(m_area.width(), 1.0);
    const double h = std::max(m_area.height(), 1.0);
    return QPointF((at->x() - m_area.left()) / w, (m_area.bottom() - at->y()) / h);
}

void CursorTracker::sample() {
    if (!m_running) return;
    const std::optional<double> t = m_recorded();
    if (!t) return;
    const std::optional<QPointF> p = normalised();
    if (!p) return;
    if (!m_track.samples.empty()) {
        const CursorSample& last = m_track.samples.back();
        const bool still = std::abs(p->x() - last.x) < kStillMove && std::abs(p->y() - last.y) < kStillMove;
        if (still && *t - last.t < kStillSeconds) return;
    }
    m_track.samples.push_back({*t, p->x(), p->y()});
}

void CursorTracker::pointerEvent(const PointerEvent& event) {
    if (event.kind != PointerEvent::Kind::pressed) return;
    if (event.button != Qt::LeftButton && event.button != Qt::RightButton) return;
    if (!m_running || event.window) return;  // a click in our own window
    const std::optional<double> t = m_recorded();
    if (!t) return;
    const std::optional<QPointF> p = normalised();
    if (!p) return;
    const double lo = -kClickMargin, hi = 1 + kClickMargin;
    if (p->x() < lo || p->x() > hi || p->y() < lo || p->y() > hi) return;
    m_track.clicks.push_back({*t, p->x(), p->y(), event.button == Qt::RightButton});
}

void CursorTracker::keyEvent(const KeyEvent& event) {
    // The modifiers are followed from their own keys, left and right apart; AltGr is another key
    // (ISO_Level3_Shift), so typing with it never looks like a shortcut.
    auto held = [&event](bool (&side)[2], quint32 left, quint32 right) {
        if (event.keysym == left) side[0] = event.pressed;
        else if (event.keysym == right) side[1] = event.pressed;
        else return false;
        return true;
    };
    if (held(m_control, XK_Control_L, XK_Control_R) || held(m_alt, XK_Alt_L, XK_Alt_R) ||
        held(m_shift, XK_Shift_L, XK_Shift_R) || held(m_super, XK_Super_L, XK_Super_R))
        return;
    if (!event.pressed || !m_running) return;
    if (m_focus.isOurs()) return;
    const std::optional<double> t = m_recorded();
    if (!t) return;
    const auto label = keyLabel(event.keysym, m_control[0] || m_control[1], m_alt[0] || m_alt[1],
                                m_shift[0] || m_shift[1], m_super[0] || m_super[1]);
    if (label) m_track.keys.push_back({*t, *label});
}

std::optional<QString> CursorTracker::keyLabel(quint32 keysym, bool control, bool alt, bool shift, bool super) {
    if (!control && !alt && !super) return std::nullopt;
    QString name;
    if (const std::optional<quint32> code = virtualkeys::keyCodeFor(keysym)) {
        if (const auto badge = badgeName(*code)) name = *badge;
        else name = KeyNames::name(*code, [](std::uint32_t c) { return virtualkeys::typedText(c); });
    }
    if (name.isEmpty() || name.startsWith(QLatin1Char('#'))) return std::nullopt;
    // The track's stored form (⌃ Ctrl, ⌥ Alt, ⇧ Shift, ⌘ Super); never shown to the user as it is.
    QString label;
    if (control) label += QStringLiteral("⌃");  // stored form
    if (alt) label += QStringLiteral("⌥");  // stored form
    if (shift) label += QStringLiteral("⇧");  // stored form
    if (super) label += QStringLiteral("⌘");  // stored form
    return label + name;
}

}  // namespace velto
