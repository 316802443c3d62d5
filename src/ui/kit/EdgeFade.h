#pragma once

#include <QGraphicsEffect>

class QWidget;

namespace velto::kit {

// Fades out the trailing `width` points of a scrolling row (its right edge; the bottom edge of a
// scrolling column) so that it does not end in a hard cut. Inactive, the content is drawn
// unchanged.
class EdgeFade : public QGraphicsEffect {
    Q_OBJECT
public:
    static constexpr qreal defaultWidth = 28;

    explicit EdgeFade(bool active, qreal width = defaultWidth, QObject* parent = nullptr);
    EdgeFade(bool active, Qt::Edge edge, qreal width = defaultWidth, QObject* parent = nullptr);

    bool isActive() const { return m_active; }
    void setActive(bool active);
    qreal width() const { return m_width; }
    Qt::Edge edge() const { return m_edge; }

protected:
    void draw(QPainter* painter) override;

private:
    bool m_active;
    Qt::Edge m_edge = Qt::RightEdge;
    qreal m_width;
};

// Gives `view` an edge fade of the standard width, or switches its existing one.
void edgeFade(QWidget& view, bool active);

}  // namespace velto::kit
