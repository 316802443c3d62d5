#include "ui/capture/RegionSelector.h"

#include "ui/kit/Fonts.h"

#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace velto {

namespace region_selection {

QRectF between(QPointF start, QPointF current) {
    return QRectF(QPointF(std::min(start.x(), current.x()), std::min(start.y(), current.y())),
                  QSizeF(std::abs(current.x() - start.x()), std::abs(current.y() - start.y())));
}

bool isBigEnough(const QRectF& rect) { return rect.width() > 20 && rect.height() > 20; }

QString sizeText(QSizeF size) {
    return QString::number(qint64(std::trunc(size.width()))) + QStringLiteral(" × ") +
           QString::number(qint64(std::trunc(size.height())));
}

QString hint() { return QStringLiteral("Arraste para escolher a região · Esc cancela"); }

}  // namespace region_selection

namespace window_picking {

std::optional<QRect> frameAt(const std::vector<WindowInfo>& windows, QPoint native, qint64 ownPid) {
    for (const WindowInfo& w : windows) {
        if (!w.isViewable || w.isHidden) continue;
        if (w.type == WindowInfo::Type::desktop || w.type == WindowInfo::Type::dock) continue;
        if (ownPid != 0 && w.pid == ownPid) continue;
        const QRect frame = w.frameBounds();
        if (frame.contains(native)) return frame;
    }
    return std::nullopt;
}

QString hint() { return QStringLiteral("Clique numa janela para capturá-la · Esc cancela"); }

}  // namespace window_picking

namespace {

// The screen's place for Qt: its window-system pixels over the application's scale.
QRect logicalGeometry(const QRect& native) {
    const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    return QRect(QPoint(qRound(native.x() / ratio), qRound(native.y() / ratio)),
                 QSize(qRound(native.width() / ratio), qRound(native.height() / ratio)));
}

}  // namespace

SelectionOverlay::SelectionOverlay(RegionSelector& owner, ScreenGrab grab, Mode mode)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint |
                           Qt::WindowStaysOnTopHint),
      m_owner(owner), m_grab(std::move(grab)), m_mode(mode) {
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::CrossCursor);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(mode == Mode::region ? region_selection::hint() : window_picking::hint());
    setGeometry(logicalGeometry(m_grab.screen.nativeGeometry));
}

std::optional<QRectF> SelectionOverlay::selection() const {
    if (!m_start || !m_current) return std::nullopt;
    return region_selection::between(*m_start, *m_current);
}

void SelectionOverlay::setDrag(std::optional<QPointF> start, std::optional<QPointF> current) {
    m_start = start;
    m_current = current;
    update();
}

void SelectionOverlay::setHighlight(std::optional<QRectF> frame) {
    if (frame == m_highlight) return;
    m_highlight = frame;
    update();
}

QPoint SelectionOverlay::nativePoint(QPointF global) const {
    const QImage& image = m_grab.image;
    const qreal sx = width() > 0 ? qreal(image.width()) / width() : 1.0;
    const qreal sy = height() > 0 ? qreal(image.height()) / height() : 1.0;
    const QPointF local = global - geometry().topLeft();
    return m_grab.screen.nativeGeometry.topLeft() + QPointF(local.x() * sx, local.y() * sy).toPoint();
}

void SelectionOverlay::pointWindow(QPointF global) {
    std::optional<QRect> frame;
    for (SelectionOverlay* overlay : m_owner.overlays())
        if (overlay->geometry().contains(global.toPoint())) frame = m_owner.windowFrameAt(overlay->nativePoint(global));
    // Every overlay outlines its part of the window: a window may lie across two screens.
    for (SelectionOverlay* overlay : m_owner.overlays()) {
        if (!frame) {
            overlay->setHighlight(std::nullopt);
            continue;
        }
        const QImage& image = overlay->m_grab.image;
        const qreal sx = image.width() > 0 ? qreal(overlay->width()) / image.width() : 1.0;
        const qreal sy = image.height() > 0 ? qreal(overlay->height()) / image.height() : 1.0;
        const QRect local = frame->translated(-overlay->m_grab.screen.nativeGeometry.topLeft());
        overlay->setHighlight(QRectF(local.x() * sx, local.y() * sy, local.width() * sx, local.height() * sy));
    }
}

void SelectionOverlay::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(rect(), m_grab.image);
    if (m_mode == Mode::window) {
        QPainterPath dim;
        dim.addRect(rect());
        if (m_highlight) {
            QPainterPath clear;
            clear.addRect(*m_highlight);
            dim = dim.subtracted(clear);
        }
        p.fillPath(dim, QColor(0, 0, 0, 64));
        if (m_highlight) {
            p.setPen(QPen(QColor(10, 132, 255), 3));
            p.setBrush(Qt::NoBrush);
            p.drawRect(m_highlight->adjusted(1.5, 1.5, -1.5, -1.5));
            return;
        }
        drawHint(p, window_picking::hint());
        return;
    }
    const auto chosen = selection();
    // A drag that has not moved yet still shows the hint.
    const bool dragging = chosen && *m_start != *m_current;
    QPainterPath dim;
    dim.addRect(rect());
    if (dragging) {
        QPainterPath clear;
        clear.addRect(*chosen);
        dim = dim.subtracted(clear);
    }
    p.fillPath(dim, QColor(0, 0, 0, 64));
    if (!dragging) {
        drawHint(p, region_selection::hint());
        return;
    }
    QPen pen(Qt::white, 1.5);
    pen.setDashPattern({6 / 1.5, 4 / 1.5});
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawRect(*chosen);
    // The size reads on its own dark tag, whatever the screen shows there.
    const QFont small = kit::systemFont(11, kit::Weight::medium);
    const QString size = region_selection::sizeText(chosen->size());
    const QFontMetricsF fm(small);
    const QRectF tag(chosen->left() + 2, chosen->top() - 4 - fm.height() - 2, fm.horizontalAdvance(size) + 8, fm.height() + 4);
    p.setPen(Qt::NoPen);
    p.setBrush(kHintBacking);
    p.drawRoundedRect(tag, 4, 4);
    p.setFont(small);
    p.setPen(Qt::white);
    p.drawText(tag, Qt::AlignCenter, size);
}

QRectF SelectionOverlay::hintRect(const QString& text) const {
    const QFontMetricsF metrics(kit::systemFont(15, kit::Weight::semibold));
    const QSizeF box(metrics.horizontalAdvance(text) + 2 * 16, metrics.height() + 2 * 9);
    return {width() / 2.0 - box.width() / 2, height() / 2.0 - box.height() / 2, box.width(), box.height()};
}

void SelectionOverlay::drawHint(QPainter& p, const QString& text) const {
    // White on whatever the screen shows would vanish over a light window: it sits on a dark capsule.
    const QRectF box = hintRect(text);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(kHintBacking);
    p.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    p.setFont(kit::systemFont(15, kit::Weight::semibold));
    p.setPen(Qt::white);
    p.drawText(box, Qt::AlignCenter, text);
    p.restore();
}

void SelectionOverlay::mousePressEvent(QMouseEvent* event) {
    if (m_mode == Mode::window) return pointWindow(event->globalPosition());
    // The grab sends every event here: the drag belongs to the overlay under the pointer.
    for (SelectionOverlay* overlay : m_owner.overlays()) {
        if (!overlay->geometry().contains(event->globalPosition().toPoint())) continue;
        const QPointF at = event->globalPosition() - overlay->geometry().topLeft();
        overlay->setDrag(at, at);
        return;
    }
}

void SelectionOverlay::mouseMoveEvent(QMouseEvent* event) {
    if (m_mode == Mode::window) return pointWindow(event->globalPosition());
    for (SelectionOverlay* overlay : m_owner.overlays()) {
        if (!overlay->m_start) continue;
        // Past the screen's edge the rectangle goes on; the cut keeps what lies on the screen.
        overlay->setDrag(overlay->m_start, event->globalPosition() - overlay->geometry().topLeft());
    }
}

void SelectionOverlay::mouseReleaseEvent(QMouseEvent* event) {
    if (m_mode == Mode::window) {
        // The click takes the window under it from the screen it landed on; elsewhere it cancels.
        const QPointF global = event->globalPosition();
        for (SelectionOverlay* overlay : m_owner.overlays()) {
            if (!overlay->geometry().contains(global.toPoint())) continue;
            const auto frame = m_owner.windowFrameAt(overlay->nativePoint(global));
            if (!frame) break;
            const QRect pixels = frame->translated(-overlay->m_grab.screen.nativeGeometry.topLeft());
            return m_owner.finishWith(CaptureChoice{overlay->m_grab.screen.id, pixels});
        }
        return m_owner.finishWith(std::nullopt);
    }
    mouseMoveEvent(event);
    for (SelectionOverlay* overlay : m_owner.overlays()) {
        if (!overlay->m_start) continue;
        const auto chosen = overlay->selection();
        if (chosen && region_selection::isBigEnough(*chosen)) return m_owner.finish(overlay, chosen);
        break;
    }
    m_owner.finish(nullptr, std::nullopt);
}

void SelectionOverlay::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) m_owner.finish(nullptr, std::nullopt);
}

RegionSelector::RegionSelector(WindowList* windows, QObject* parent) : QObject(parent), m_windowList(windows) {}

RegionSelector::~RegionSelector() { finish(nullptr, std::nullopt); }

std::vector<SelectionOverlay*> RegionSelector::overlays() const {
    std::vector<SelectionOverlay*> out;
    for (const auto& overlay : m_overlays)
        if (overlay) out.push_back(overlay);
    return out;
}

void RegionSelector::chooseRegion(std::vector<ScreenGrab> grabs, Done done) {
    show(std::move(grabs), SelectionOverlay::Mode::region, std::move(done), {});
}

void RegionSelector::chooseWindow(std::vector<ScreenGrab> grabs, Done done) {
    if (!m_windowList || !m_windowList->isAvailable()) {
        finishWith(std::nullopt);
        if (done) done(std::nullopt);
        return;
    }
    // Listed once: the pictures are still, so the windows are as they were when grabbed.
    show(std::move(grabs), SelectionOverlay::Mode::window, std::move(done), m_windowList->windows());
}

std::optional<QRect> RegionSelector::windowFrameAt(QPoint native) const {
    return window_picking::frameAt(m_windows, native, QCoreApplication::applicationPid());
}

void RegionSelector::show(std::vector<ScreenGrab> grabs, SelectionOverlay::Mode mode, Done done,
                          std::vector<WindowInfo> windows) {
    finish(nullptr, std::nullopt);
    m_done = std::move(done);
    m_windows = std::move(windows);
    for (ScreenGrab& grab : grabs) {
        auto* overlay = new SelectionOverlay(*this, std::move(grab), mode);
        overlay->show();
        m_overlays.emplace_back(overlay);
    }
    if (m_overlays.empty()) return;
    // Nobody focuses an override-redirect window: the grabs bring the pointer and Escape here.
    SelectionOverlay* first = m_overlays.front();
    first->raise();
    first->activateWindow();
    first->grabMouse(Qt::CrossCursor);
    first->grabKeyboard();
    if (mode == SelectionOverlay::Mode::window) first->pointWindow(QCursor::pos());
}

void RegionSelector::finish(const SelectionOverlay* overlay, std::optional<QRectF> rect) {
    std::optional<CaptureChoice> choice;
    if (overlay && rect) {
        // Overlay points to the grab's pixels.
        const QImage& image = overlay->screenGrab().image;
        const qreal sx = overlay->width() > 0 ? qreal(image.width()) / overlay->width() : 1.0;
        const qreal sy = overlay->height() > 0 ? qreal(image.height()) / overlay->height() : 1.0;
        const QRect pixels = QRectF(rect->x() * sx, rect->y() * sy, rect->width() * sx, rect->height() * sy).toRect();
        choice = CaptureChoice{overlay->screenGrab().screen.id, pixels};
    }
    finishWith(choice);
}

void RegionSelector::finishWith(std::optional<CaptureChoice> choice) {
    for (const auto& o : m_overlays)
        if (o) {
            o->releaseMouse();
            o->releaseKeyboard();
            o->close();
        }
    m_overlays.clear();
    m_windows.clear();
    if (!m_done) return;
    Done done = std::move(m_done);
    m_done = nullptr;
    done(choice);
}

}  // namespace velto
