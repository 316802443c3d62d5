#include "ui/capture/RegionSelector.h"

#include "ui/kit/Fonts.h"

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

namespace {

// The screen's place for Qt: its window-system pixels over the application's scale.
QRect logicalGeometry(const QRect& native) {
    const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    return QRect(QPoint(qRound(native.x() / ratio), qRound(native.y() / ratio)),
                 QSize(qRound(native.width() / ratio), qRound(native.height() / ratio)));
}

}  // namespace

SelectionOverlay::SelectionOverlay(RegionSelector& owner, ScreenGrab grab)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint |
                           Qt::WindowStaysOnTopHint),
      m_owner(owner), m_grab(std::move(grab)) {
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::CrossCursor);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(region_selection::hint());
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

void SelectionOverlay::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(rect(), m_grab.image);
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
        const QFont font = kit::systemFont(15, kit::Weight::semibold);
        p.setFont(font);
        p.setPen(Qt::white);
        const QString text = region_selection::hint();
        const QFontMetricsF metrics(font);
        p.drawText(QPointF(width() / 2.0 - metrics.horizontalAdvance(text) / 2.0, height() / 2.0), text);
        return;
    }
    QPen pen(Qt::white, 1.5);
    pen.setDashPattern({6 / 1.5, 4 / 1.5});
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawRect(*chosen);
    p.setFont(kit::systemFont(11, kit::Weight::medium));
    p.setPen(Qt::white);
    p.drawText(chosen->topLeft() + QPointF(4, -4), region_selection::sizeText(chosen->size()));
}

void SelectionOverlay::mousePressEvent(QMouseEvent* event) {
    // The grab sends every event here: the drag belongs to the overlay under the pointer.
    for (SelectionOverlay* overlay : m_owner.overlays()) {
        if (!overlay->geometry().contains(event->globalPosition().toPoint())) continue;
        const QPointF at = event->globalPosition() - overlay->geometry().topLeft();
        overlay->setDrag(at, at);
        return;
    }
}

void SelectionOverlay::mouseMoveEvent(QMouseEvent* event) {
    for (SelectionOverlay* overlay : m_owner.overlays()) {
        if (!overlay->m_start) continue;
        // Past the screen's edge the rectangle goes on; the cut keeps what lies on the screen.
        overlay->setDrag(overlay->m_start, event->globalPosition() - overlay->geometry().topLeft());
    }
}

void SelectionOverlay::mouseReleaseEvent(QMouseEvent* event) {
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

RegionSelector::RegionSelector(QObject* parent) : QObject(parent) {}

RegionSelector::~RegionSelector() { finish(nullptr, std::nullopt); }

std::vector<SelectionOverlay*> RegionSelector::overlays() const {
    std::vector<SelectionOverlay*> out;
    for (const auto& overlay : m_overlays)
        if (overlay) out.push_back(overlay);
    return out;
}

void RegionSelector::chooseRegion(std::vector<ScreenGrab> grabs, Done done) {
    finish(nullptr, std::nullopt);
    m_done = std::move(done);
    for (ScreenGrab& grab : grabs) {
        auto* overlay = new SelectionOverlay(*this, std::move(grab));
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
    for (const auto& o : m_overlays)
        if (o) {
            o->releaseMouse();
            o->releaseKeyboard();
            o->close();
        }
    m_overlays.clear();
    if (!m_done) return;
    Done done = std::move(m_done);
    m_done = nullptr;
    done(choice);
}

}  // namespace velto
