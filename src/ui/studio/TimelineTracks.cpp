#include "ui/studio/TimelineTracks.h"

#include "ui/kit/NotchPalette.h"
#include "ui/kit/SymbolCatalog.h"
#include "ui/studio/StudioEditorModel.h"
#include "ui/studio/StudioWidgets.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace velto {

namespace {

constexpr double videoTop = 26;
constexpr double videoHeight = 38;
constexpr double zoomTop = 72;
constexpr double zoomHeight = 30;
constexpr double handleWidth = 12;
constexpr double handleHeight = 26;
constexpr double handleSlack = 6;
constexpr double gripWidth = 8;

const QColor systemBlue = kit::srgb(0.0, 0.478, 1.0);
const QColor systemRed = kit::srgb(1.0, 0.231, 0.188);

QRectF trimWindow(const StudioProject& p, const studio_listing::TimelineGeometry& g) {
    const double x0 = g.x(p.trimStart);
    return {x0, videoTop, std::max(g.x(p.trimEnd) - x0, 2.0), videoHeight};
}

QRectF handleRect(const QRectF& window, bool isStart) {
    const double y = window.top() + (window.height() - handleHeight) / 2;
    return isStart ? QRectF(window.left(), y, handleWidth, handleHeight)
                   : QRectF(window.right() - handleWidth, y, handleWidth, handleHeight);
}

QRectF blockRect(const ZoomSegment& z, const studio_listing::TimelineGeometry& g) {
    return {g.x(z.start), zoomTop, g.blockWidth(z), zoomHeight};
}

void drawThumbnails(QPainter& painter, const QList<QImage>& images, const QRectF& row) {
    if (images.isEmpty()) return;
    const double cell = row.width() / std::max<qsizetype>(images.size(), 1);
    for (qsizetype i = 0; i < images.size(); ++i) {
        const QRectF target(row.left() + cell * double(i), row.top(), cell, row.height());
        const QImage& image = images[i];
        if (image.isNull()) continue;
        // Fill the cell keeping the proportions, cropped to it.
        const QSizeF scaled = QSizeF(image.size()).scaled(target.size(), Qt::KeepAspectRatioByExpanding);
        const double sx = image.width() / scaled.width();
        const double sy = image.height() / scaled.height();
        const QRectF source((scaled.width() - target.width()) / 2 * sx, (scaled.height() - target.height()) / 2 * sy,
                            target.width() * sx, target.height() * sy);
        painter.drawImage(target, image, source);
    }
}

}  // namespace

TimelineTracks::TimelineTracks(StudioEditorModel& model, QWidget* parent) : QWidget(parent), m_model(model) {
    setFixedHeight(stripHeight);
    setMouseTracking(true);
    setAccessibleName(studio_texts::timelineName);
    setMinimumWidth(200);
    for (auto signal : {&StudioEditorModel::projectChanged, &StudioEditorModel::timeChanged,
                        &StudioEditorModel::selectionChanged, &StudioEditorModel::thumbnailsChanged})
        connect(&m_model, signal, this, qOverload<>(&QWidget::update));
}

studio_listing::TimelineGeometry TimelineTracks::geometry() const {
    return {double(width()), m_model.project().duration};
}

TimelineTracks::Hit TimelineTracks::hitTest(QPointF point) const {
    const StudioProject& p = m_model.project();
    const auto g = geometry();
    const QRectF window = trimWindow(p, g);
    // Handles and grips come before the window and the blocks under them.
    if (handleRect(window, true).adjusted(-handleSlack, -handleSlack, handleSlack, handleSlack).contains(point))
        return {Part::trimStartHandle, std::nullopt};
    if (handleRect(window, false).adjusted(-handleSlack, -handleSlack, handleSlack, handleSlack).contains(point))
        return {Part::trimEndHandle, std::nullopt};
    for (auto z = p.zooms.rbegin(); z != p.zooms.rend(); ++z) {
        const QRectF block = blockRect(*z, g);
        if (QRectF(block.right() - gripWidth, block.top(), gripWidth, block.height()).contains(point))
            return {Part::zoomEndGrip, z->id};
        if (QRectF(block.left(), block.top(), gripWidth, block.height()).contains(point))
            return {Part::zoomStartGrip, z->id};
    }
    for (auto z = p.zooms.rbegin(); z != p.zooms.rend(); ++z)
        if (blockRect(*z, g).contains(point)) return {Part::zoomBlock, z->id};
    if (window.contains(point)) return {Part::trimWindow, std::nullopt};
    if (QRectF(g.captionWidth, zoomTop, g.area(), zoomHeight).contains(point)) return {Part::zoomTrack, std::nullopt};
    if (point.y() >= 0 && point.y() < 20) return {Part::ruler, std::nullopt};
    return {};
}

double TimelineTracks::dragThreshold(Part part) {
    switch (part) {
    case Part::ruler: return 0;
    case Part::zoomBlock: return 2;
    case Part::trimStartHandle:
    case Part::trimEndHandle:
    case Part::zoomStartGrip:
    case Part::zoomEndGrip: return 10;
    default: return -1;  // no drag
    }
}

void TimelineTracks::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const StudioProject& p = m_model.project();
    const auto g = geometry();
    const QPalette& pal = palette();
    const QColor secondary = studio_colours::secondary(pal);
    const QColor primary = pal.color(QPalette::WindowText);

    // The ruler, in one pass.
    QFont rulerFont = font();
    rulerFont.setPixelSize(9);
    painter.setFont(rulerFont);
    QColor tick = secondary;
    tick.setAlphaF(tick.alphaF() * 0.5);
    for (const studio_listing::RulerTick& t : studio_listing::rulerTicks(p.duration)) {
        const double x = g.x(t.seconds);
        painter.setPen(QPen(tick, 1));
        painter.drawLine(QPointF(x, 12), QPointF(x, 18));
        painter.setPen(secondary);
        painter.drawText(QRectF(x - 20, 0, 40, 10), Qt::AlignCenter, t.label);
    }

    // Captions.
    QFont captionFont = font();
    captionFont.setPixelSize(11);
    captionFont.setWeight(QFont::Medium);
    const auto caption = [&](const QString& title, const QString& name, double y) {
        kit::drawSymbol(painter, QRectF(0, y, 14, 14), name, 11, secondary);
        painter.setFont(captionFont);
        painter.setPen(secondary);
        painter.drawText(QRectF(17, y, 47, 14), Qt::AlignLeft | Qt::AlignVCenter, title);
    };
    caption(studio_texts::videoTrack, QStringLiteral("film"), 34);
    caption(studio_texts::zoomTrack, QStringLiteral("plus.magnifyingglass"), 80);

    // The dimmed thumbnail row.
    const QRectF row(g.captionWidth, videoTop, g.area(), videoHeight);
    QPainterPath rowShape;
    rowShape.addRoundedRect(row, 7, 7);
    painter.save();
    painter.setOpacity(0.35);
    painter.setClipPath(rowShape);
    QColor faint = primary;
    faint.setAlphaF(0.08);
    painter.fillRect(row, faint);
    drawThumbnails(painter, m_model.thumbnails(), row);
    painter.restore();

    // The trim window: the same row seen through it, outlined in the accent colour.
    const QRectF window = trimWindow(p, g);
    QPainterPath windowShape;
    windowShape.addRoundedRect(window, 7, 7);
    painter.save();
    painter.setClipPath(windowShape);
    drawThumbnails(painter, m_model.thumbnails(), row);
    painter.setPen(QPen(pal.color(QPalette::Highlight), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(window.adjusted(1, 1, -1, -1), 6, 6);
    painter.restore();
    for (bool isStart : {true, false}) {
        const QRectF h = handleRect(window, isStart);
        painter.setPen(Qt::NoPen);
        painter.setBrush(kit::white(0.9));
        painter.drawRoundedRect(QRectF(h.left() + 3, h.top(), 6, h.height()), 3, 3);
    }

    // Clicks.
    for (const ClickEvent& c : p.track->clicks) {
        const QRectF dot(g.x(c.t) - 3, 55, 6, 6);
        painter.setPen(Qt::NoPen);
        painter.setBrush(kit::black(0.4));
        painter.drawEllipse(dot.adjusted(-1, -1, 1, 1));
        painter.setBrush(Qt::white);
        painter.drawEllipse(dot);
    }

    // The zoom track and its blocks.
    QColor trackFill = primary;
    trackFill.setAlphaF(0.04);
    painter.fillRect(QRectF(g.captionWidth, zoomTop, g.area(), zoomHeight), trackFill);
    QFont blockFont = font();
    blockFont.setPixelSize(11);
    blockFont.setWeight(QFont::DemiBold);
    for (const ZoomSegment& z : p.zooms) {
        const bool selected = m_model.selectedZoom() == z.id;
        const QRectF block = blockRect(z, g);
        QPainterPath shape;
        shape.addRoundedRect(block, 6, 6);
        painter.save();
        painter.setClipPath(shape);
        QColor body = systemBlue;
        if (!selected) body.setAlphaF(0.75);
        painter.fillRect(block, body);
        const double ramp = std::max(0.0, g.rampWidth(z, p.style.transition));
        QLinearGradient in(block.left(), 0, block.left() + ramp, 0);
        in.setColorAt(0, kit::white(0.35));
        in.setColorAt(1, kit::white(0));
        painter.fillRect(QRectF(block.left(), block.top(), ramp, block.height()), in);
        QLinearGradient out(block.right() - ramp, 0, block.right(), 0);
        out.setColorAt(0, kit::white(0));
        out.setColorAt(1, kit::white(0.35));
        painter.fillRect(QRectF(block.right() - ramp, block.top(), ramp, block.height()), out);
        painter.setFont(blockFont);
        painter.setPen(Qt::white);
        const QRectF text = block.adjusted(8, 0, -2, 0);
        painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetrics(blockFont).elidedText(studio_listing::zoomCaption(z), Qt::ElideRight,
                                                            int(std::max(0.0, text.width()))));
        painter.restore();
        if (selected) {
            painter.setPen(QPen(kit::white(0.9), 1.5));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(block.adjusted(0.75, 0.75, -0.75, -0.75), 5.25, 5.25);
        }
    }

    // The playhead, not limited to the strip.
    const double x = g.x(m_model.time());
    painter.setPen(Qt::NoPen);
    painter.setBrush(systemRed);
    painter.drawRect(QRectF(x - 1, 8, 2, 100));
    painter.drawEllipse(QRectF(x - 5, 4, 10, 10));
}

void TimelineTracks::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    m_pressPoint = event->position();
    m_pressed = hitTest(m_pressPoint);
    m_dragging = false;
    if (m_pressed.part == Part::ruler) {
        // A drag of minimum distance 0: the press itself seeks.
        m_dragging = true;
        drag(m_pressPoint, true);
    }
}

void TimelineTracks::mouseMoveEvent(QMouseEvent* event) {
    const QPointF point = event->position();
    if (!(event->buttons() & Qt::LeftButton) || m_pressed.part == Part::none) {
        updatePointer(point);
        return;
    }
    const double threshold = dragThreshold(m_pressed.part);
    if (threshold < 0) return;
    if (!m_dragging && std::hypot(point.x() - m_pressPoint.x(), point.y() - m_pressPoint.y()) < threshold) return;
    const bool started = !m_dragging;
    m_dragging = true;
    drag(point, started);
}

void TimelineTracks::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    if (!m_dragging && m_pressed.part != Part::none) click(event->position());
    if (m_pressed.part == Part::zoomBlock) m_dragStart.reset();
    m_pressed = {};
    m_dragging = false;
    updatePointer(event->position());
}

void TimelineTracks::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const Hit hit = hitTest(event->position());
    if (hit.part == Part::zoomTrack) {
        // The first click of the pair already deselected; the new zoom stays selected.
        m_model.seek(geometry().t(event->position().x()));
        m_model.addZoom();
        m_pressed = {};
        return;
    }
    mousePressEvent(event);
}

void TimelineTracks::leaveEvent(QEvent*) { unsetCursor(); }

void TimelineTracks::updatePointer(QPointF point) {
    const Part part = hitTest(point).part;
    const bool resize = part == Part::trimStartHandle || part == Part::trimEndHandle || part == Part::zoomStartGrip ||
                        part == Part::zoomEndGrip;
    if (resize)
        setCursor(Qt::SizeHorCursor);
    else
        unsetCursor();
}

void TimelineTracks::drag(QPointF point, bool started) {
    const auto g = geometry();
    const double t = g.t(point.x());
    switch (m_pressed.part) {
    case Part::ruler: m_model.seek(t); break;
    case Part::trimStartHandle:
        m_model.edit([t](StudioProject& p) { p.trimStart = std::min(t, p.trimEnd - 0.5); });
        m_model.seek(t);
        break;
    case Part::trimEndHandle:
        m_model.edit([t](StudioProject& p) { p.trimEnd = std::max(t, p.trimStart + 0.5); });
        m_model.seek(t);
        break;
    case Part::zoomStartGrip:
        m_model.setSelectedZoom(*m_pressed.zoom);
        m_model.updateZoom(*m_pressed.zoom, t, std::nullopt, std::nullopt);
        break;
    case Part::zoomEndGrip:
        m_model.setSelectedZoom(*m_pressed.zoom);
        m_model.updateZoom(*m_pressed.zoom, std::nullopt, t, std::nullopt);
        break;
    case Part::zoomBlock: {
        const QUuid id = *m_pressed.zoom;
        if (started || !m_dragStart || m_dragStart->id != id) {
            const ZoomSegment* zoom = nullptr;
            for (const ZoomSegment& z : m_model.project().zooms)
                if (z.id == id) zoom = &z;
            if (!zoom) return;
            m_dragStart = DragStart{id, zoom->start, zoom->end};
            m_model.setSelectedZoom(id);
        }
        const double length = m_dragStart->end - m_dragStart->start;
        const double s = studio_listing::movedStart(m_dragStart->start, length, point.x() - m_pressPoint.x(), g);
        m_model.updateZoom(id, s, s + length, std::nullopt);
        break;
    }
    default: break;
    }
}

void TimelineTracks::click(QPointF point) {
    const auto g = geometry();
    switch (m_pressed.part) {
    case Part::trimWindow: m_model.seek(g.t(point.x())); break;
    case Part::zoomTrack:
        m_model.setSelectedZoom(std::nullopt);
        m_model.seek(g.t(point.x()));
        break;
    case Part::zoomBlock:
        m_model.setSelectedZoom(*m_pressed.zoom);
        m_model.setTab(StudioTab::zoom);
        break;
    default: break;
    }
}

}  // namespace velto
