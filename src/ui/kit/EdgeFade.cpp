#include "ui/kit/EdgeFade.h"


#include <QLinearGradient>
#include <QPainter>
#include <QWidget>

#include <algorithm>

namespace velto::kit {

EdgeFade::EdgeFade(bool active, qreal width, QObject* parent) : QGraphicsEffect(parent), m_active(active), m_width(width) {}

EdgeFade::EdgeFade(bool active, Qt::Edge edge, qreal width, QObject* parent)
    : QGraphicsEffect(parent), m_active(active), m_edge(edge), m_width(width) {
    Q_ASSERT(edge == Qt::RightEdge || edge == Qt::BottomEdge);
}

void EdgeFade::setActive(bool active) {
    if (m_active == active) return;
    m_active = active;
    update();
}

void EdgeFade::draw(QPainter* painter) {
    // Inactive, the source is still drawn through its pixmap: drawn straight onto the window, a
    // scroll area's rows that were shown after others went stayed unpainted.
    QPoint offset;
    QPixmap pixmap = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::PadToEffectiveBoundingRect);
    if (pixmap.isNull()) return;
    if (!m_active) {
        painter->drawPixmap(offset, pixmap);
        return;
    }

    const qreal ratio = pixmap.devicePixelRatio();
    const qreal logicalWidth = pixmap.width() / ratio;
    const qreal logicalHeight = pixmap.height() / ratio;
    {
        // Keep what is opaque in the mask: everything up to the last `width` points, then a ramp
        // from opaque to clear.
        QPainter mask(&pixmap);
        mask.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        if (m_edge == Qt::BottomEdge) {
            const qreal fadeStart = std::max<qreal>(0, logicalHeight - m_width);
            QLinearGradient ramp(0, fadeStart, 0, logicalHeight);
            ramp.setColorAt(0, Qt::black);
            ramp.setColorAt(1, Qt::transparent);
            mask.fillRect(QRectF(0, 0, logicalWidth, fadeStart), Qt::black);
            mask.fillRect(QRectF(0, fadeStart, logicalWidth, logicalHeight - fadeStart), ramp);
        } else {
            const qreal fadeStart = std::max<qreal>(0, logicalWidth - m_width);
            QLinearGradient ramp(fadeStart, 0, logicalWidth, 0);
            ramp.setColorAt(0, Qt::black);
            ramp.setColorAt(1, Qt::transparent);
            mask.fillRect(QRectF(0, 0, fadeStart, logicalHeight), Qt::black);
            mask.fillRect(QRectF(fadeStart, 0, logicalWidth - fadeStart, logicalHeight), ramp);
        }
    }
    painter->drawPixmap(offset, pixmap);
}

void edgeFade(QWidget& view, bool active) {
    if (auto* existing = qobject_cast<EdgeFade*>(view.graphicsEffect())) {
        existing->setActive(active);
        return;
    }
    view.setGraphicsEffect(new EdgeFade(active));
}

}  // namespace velto::kit
