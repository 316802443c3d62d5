#include "ui/radial/RadialPanel.h"

#include "core/logging/Log.h"
#include "core/support/Clock.h"
#include "platform/OverlayWindow.h"
#include "platform/ScreenCoordinates.h"
#include "ui/radial/RadialListing.h"
#include "ui/radial/RadialView.h"

#include <QBackingStore>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QWindow>

namespace velto {

RadialPanel::RadialPanel(RadialState& state, const Clock& clock, ScreenGrabber* grabber)
    : QWidget(nullptr, overlay::windowFlags() | Qt::BypassWindowManagerHint), m_clock(clock), m_grabber(grabber) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_X11DoNotAcceptFocus);
    setAttribute(Qt::WA_DeleteOnClose, false);
    // Without a compositor nothing is blended: the window is cut to the dial instead.
    m_composited = overlay::hasCompositor();
    if (m_composited) setAttribute(Qt::WA_TranslucentBackground);
    else setAttribute(Qt::WA_NoSystemBackground);
    setWindowTitle(radial_texts::appName);
    setFixedSize(int(RadialMenuController::kPanelSide), int(RadialMenuController::kPanelSide));
    m_view = new RadialView(state, clock, this);
    m_view->setGeometry(rect());
    m_view->setBlended(m_composited);
    connect(m_view, &RadialView::shapeChanged, this, &RadialPanel::applyShape);
    // The native window is made now rather than on the first opening, which it would delay.
    winId();
    if (QWindow* window = windowHandle(); window && window->handle()) overlay::ignorePointerMoves(window);
    m_view->setNudgeMovesWindow(true);
    connect(m_view, &RadialView::nudged, this, [this](QPoint offset) {
        m_nudge = offset;
        QWindow* window = windowHandle();
        const QPoint to = m_origin + m_nudge;
        if (!window || !(m_muted ? overlay::moveMutedWindow(window, to) : overlay::moveWindowQuietly(window, to))) move(to);
    });
}

RadialPanel::~RadialPanel() = default;

QPoint RadialPanel::originOf(const QRectF& frame) const {
    QScreen* primary = QGuiApplication::primaryScreen();
    const QRectF qt = primary ? screencoords::fromGlobal(frame, QRectF(primary->geometry())) : frame;
    return qt.topLeft().toPoint();
}

std::optional<kit::WindowBackdrop> RadialPanel::readAt(QPoint origin) const {
    if (!m_grabber) return std::nullopt;
    QElapsedTimer took;
    took.start();
    std::optional<kit::WindowBackdrop> behind = kit::WindowBackdrop::read(m_grabber, m_view->backdropArea().translated(origin));
    Log::debug(Log::input(), QStringLiteral("Radial Actions: fundo lido em %1 ms").arg(took.nsecsElapsed() / 1e6, 0, 'f', 2));
    return behind;
}

void RadialPanel::readBehind(const QRectF& frame) {
    if (isVisible()) return;
    const QPoint origin = originOf(frame);
    m_ahead = Ahead{origin, m_clock.elapsed()};
    // Drawn into the dial's base now, so that the opening only copies it.
    m_view->setBackdrop(readAt(origin));
    m_view->prepare();
}

void RadialPanel::show(const QRectF& frame) {
    // Qt hears of this move, the mapping and the raise.
    mute(false);
    m_origin = originOf(frame);
    if (!isVisible()) {
        // What lies under the dial, read before the window maps: while the trigger was held when
        // it opens where and soon after it was read then, else now.
        const std::optional<Ahead> ahead = std::exchange(m_ahead, std::nullopt);
        const bool fresh = ahead && ahead->origin == m_origin && m_clock.elapsed() - ahead->at <= kBackdropFresh;
        if (!fresh) m_view->setBackdrop(readAt(m_origin));
    }
    move(m_origin + m_nudge);
    // The nudge moves the native window behind Qt's back: Qt may take this for no move at all,
    // so the server is told again.
    if (QWindow* window = windowHandle(); window && window->handle()) overlay::moveWindow(window, m_origin + m_nudge);
    if (!isVisible()) {
        winId();  // the native window, so that its input shape is set before it maps
        applyShape();
        QWidget::show();
    }
    raise();
    applyShape();
    // The nudge moves the window on every frame while the dial is shown: Qt need not hear of them.
    mute(true);
}

void RadialPanel::hide() {
    mute(false);
    QWidget::hide();
    // Kept no longer than the dial shows it: the next opening reads the screen again.
    m_ahead.reset();
    m_view->setBackdrop(std::nullopt);
}

void RadialPanel::mute(bool muted) {
    if (muted == m_muted) return;
    QWindow* window = windowHandle();
    m_muted = muted && window && window->handle() && overlay::muteStructureNotices(window, true);
    if (!muted && window && window->handle()) overlay::muteStructureNotices(window, false);
}

void RadialPanel::opening() { m_view->markOpening(); }

void RadialPanel::prepare(bool imminent) {
    if (isVisible()) return;
    m_view->prepare(imminent);
    if (!imminent) return;
    // The window's buffer (a shared-memory image under X11) is made at its first paint otherwise.
    QBackingStore* store = backingStore();
    if (!store || store->size() == size()) return;
    store->resize(size());
    const QRegion all(rect());
    store->beginPaint(all);
    if (QPaintDevice* device = store->paintDevice()) {
        QPainter p(device);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.fillRect(rect(), m_composited ? QColor(Qt::transparent) : QColor(Qt::black));
    }
    store->endPaint();
}

bool RadialPanel::owns(const QWindow* window) const { return window && window == windowHandle(); }

void RadialPanel::applyShape() {
    QRegion drawn = m_view->drawnRegion();
    // An empty region would give the whole window: one pixel in the middle stands in.
    if (drawn.isEmpty()) drawn = QRegion(width() / 2, height() / 2, 1, 1);
    QWindow* window = windowHandle();
    if (!window || !window->handle()) return;
    // The shape is set on the native window, not as the widget's mask: Qt would cut every repaint
    // to the mask's many rows, and its drawing would leave the fast copies for slow fills.
    if (!m_composited && (drawn != m_visible || !m_visibleSet)) {
        m_visibleSet = overlay::setVisibleRegion(window, drawn);
        if (!m_visibleSet && mask() != drawn) setMask(drawn);
        m_visible = drawn;
    }
    // The pointer's way round the dial changes the selection, not always what is drawn.
    if (drawn != m_input || !m_inputSet) {
        m_inputSet = overlay::setInputRegion(window, drawn);
        m_input = drawn;
    }
}

bool RadialPanel::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::WinIdChange) {
        m_muted = false;  // a new native window hears everything
        m_visibleSet = false;
        m_inputSet = false;
        // The controller follows the pointer through the pointer monitor.
        if (QWindow* window = windowHandle(); window && window->handle()) overlay::ignorePointerMoves(window);
    }
    // Each showing sets the input shape afresh, whatever Qt did to it meanwhile.
    if (event->type() == QEvent::Show) m_inputSet = false;
    if (event->type() == QEvent::WinIdChange || event->type() == QEvent::Show) applyShape();
    return handled;
}

}  // namespace velto
