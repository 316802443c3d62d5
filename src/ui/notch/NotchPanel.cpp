#include "ui/notch/NotchPanel.h"

#include "platform/OverlayWindow.h"
#include "ui/kit/OutlineRegion.h"

#include <QWindow>

namespace velto {

NotchPanel::NotchPanel() : QWidget(nullptr, overlay::windowFlags()) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_X11DoNotAcceptFocus);
    // Qt shows tool tips only in the active window, which the panel rarely is.
    setAttribute(Qt::WA_AlwaysShowToolTips);
    setAttribute(Qt::WA_DeleteOnClose, false);
    // Without a compositor nothing is blended: the window is cut to the outline instead.
    m_composited = overlay::hasCompositor();
    if (m_composited) setAttribute(Qt::WA_TranslucentBackground);
    // Cut, every shown pixel is the root view's fill: Qt's own fill of the window's background
    // would write the whole canvas's buffer at the first paint, some 2 MB the collapsed notch
    // never shows.
    else setAttribute(Qt::WA_NoSystemBackground);
    setWindowTitle(QStringLiteral("Velto Deck"));
    setMouseTracking(true);
}

NotchPanel::~NotchPanel() = default;

void NotchPanel::setAllowsKey(bool allows) {
    if (m_allowsKey == allows) return;
    m_allowsKey = allows;
    setAttribute(Qt::WA_X11DoNotAcceptFocus, !allows);
    if (QWindow* window = windowHandle()) window->setFlag(Qt::WindowDoesNotAcceptFocus, !allows);
    // A change of flags may reset the window's input shape.
    applyInputArea();
}

void NotchPanel::makeKey() {
    if (!m_allowsKey || !isVisible()) return;
    activateWindow();
}

bool NotchPanel::isKey() const { return isActiveWindow(); }

void NotchPanel::setInputArea(const QRegion& area) {
    if (m_inputArea == area) return;
    m_inputArea = area;
    applyInputArea();
}

void NotchPanel::applyInputArea() {
    QWindow* window = windowHandle();
    if (!window || !window->handle()) return;
    overlay::setInputRegion(window, m_inputArea);
}

void NotchPanel::setLevel(int level) {
    if (m_level == level) return;
    m_level = level;
    if (isVisible()) raise();
}

void NotchPanel::orderFront() {
    if (!isVisible()) {
        winId();  // the native window, so that its state is set before the window manager maps it
        overlay::applyWindowManagerHints(windowHandle());
        applyInputArea();
        show();
    }
    raise();
    overlay::applyWindowManagerHints(windowHandle());
    applyInputArea();
}

void NotchPanel::orderOut() { hide(); }

bool NotchPanel::isOnActiveSpace() const {
    if (!isVisible()) return false;
    return overlay::isOnCurrentDesktop(windowHandle()).value_or(true);
}

void NotchPanel::repairWindowState() {
    if (QWindow* window = windowHandle()) {
        window->setFlags(overlay::windowFlags() | (m_allowsKey ? Qt::WindowFlags() : Qt::WindowDoesNotAcceptFocus));
        overlay::applyWindowManagerHints(window);
    }
    applyInputArea();
}

void NotchPanel::setOutline(const QPainterPath& outline) {
    if (m_composited) return;
    QRegion region = kit::outlineRegion(outline);
    // An empty mask would show the whole canvas: keep one point at the top edge instead.
    if (region.isEmpty()) region = QRegion(width() / 2, 0, 1, 1);
    if (mask() != region) setMask(region);
}

bool NotchPanel::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::WinIdChange || event->type() == QEvent::Show) applyInputArea();
    return handled;
}

}  // namespace velto
