#pragma once

#include <QGraphicsEffect>

class QWidget;

namespace velto::kit {

// Fades out the trailing `width` points of a scrolling row so that it does not end in a hard cut.
// Inactive, the content is drawn unchanged.
class EdgeFade : public QGraphicsEffect {
    Q_OBJECT
public:
    static constexpr qreal defaultWidth = 28;

    explicit EdgeFade(bool active, qreal width = defaultWidth, QObject* parent = nullptr);

    bool isActive() const { return m_active; }
    void setActive(bool active);
    qreal width() const { return m_width; }

protected:
    void draw(QPainter* painter) override;

private:
    bool m_active;
    qreal m_width;
};

// Gives `view` an edge fade of the standard width, or switches its existing one.
void edgeFade(QWidget& view, bool active);

}  // namespace velto::kit
