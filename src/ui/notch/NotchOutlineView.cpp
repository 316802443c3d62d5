#include "ui/notch/NotchOutlineView.h"

#include "core/geometry/NotchLayout.h"
#include "ui/kit/NotchShape.h"
#include "ui/notch/NotchCoordinates.h"
#include "ui/notch/NotchViewModel.h"

#include <QMouseEvent>
#include <QPainter>

namespace velto {

NotchOutlineView::NotchOutlineView(NotchViewModel& model, QWidget* parent)
    : QWidget(parent),
      m_model(&model),
      m_frame(QRectF(), [this] { frameChanged(); }),
      m_radii(QPointF(), [this] { frameChanged(); }) {
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);  // moves reach the container underneath
    const Target t = target();
    m_frame.setImmediately(t.frame);
    m_radii.setImmediately(t.radii);
    m_visible = t.visible;
    connect(&model, &NotchViewModel::stateChanged, this, [this] { follow(m_model->stateAnimation()); });
    connect(&model, &NotchViewModel::layoutContextChanged, this, [this] { follow(m_model->shapeAnimation()); });
}

NotchOutlineView::Target NotchOutlineView::target() const {
    if (!m_model) return {};
    const NotchLayoutContext context = m_model->layoutContext();
    const NotchShapeSpec shape = NotchLayout::shape(m_model->presentation(), context);
    const Rect canvas = NotchLayout::canvasFrame(context);
    return {notchcoords::inCanvas(NotchLayout::shapeFrame(shape, context), canvas),
            QPointF(shape.topRadius, shape.bottomRadius), shape.isVisible};
}

QRectF NotchOutlineView::targetRect() const {
    const Target t = target();
    return t.visible ? t.frame : QRectF();
}

void NotchOutlineView::follow(const kit::Animation& animation) {
    const Target t = target();
    if (t.frame == m_frame.target() && t.radii == m_radii.target() && t.visible == m_visible) return;
    m_visible = t.visible;
    m_frame.animateTo(t.frame, animation);
    m_radii.animateTo(t.radii, animation);
    frameChanged();
}

QPainterPath NotchOutlineView::outline() const {
    if (!m_visible) return {};
    const QPointF radii = m_radii.value();
    return kit::NotchShape{radii.x(), radii.y()}.path(m_frame.value());
}

void NotchOutlineView::frameChanged() {
    update();
    if (onOutlineChanged) onOutlineChanged(outline());
}

void NotchOutlineView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect(), Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(outline(), Qt::black);
}

void NotchOutlineView::mousePressEvent(QMouseEvent* event) {
    if (!m_model || event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    const auto kind = m_model->presentation().kind();
    if (kind == NotchPresentation::Kind::collapsed || kind == NotchPresentation::Kind::preview)
        m_model->send(NotchEvent::tap);
    else if (m_model->onTapWhileOpen)
        m_model->onTapWhileOpen();
    event->accept();
}

}  // namespace velto
