#pragma once

#include "core/geometry/Rect.h"
#include "ui/kit/Animation.h"

#include <QPainterPath>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace velto {

class NotchViewModel;

// The black notch outline of the current presentation, moving between shapes with the view
// model's animations, and the click on the notch. It is the root that the notch's content views
// grow from: a root view draws this outline first and places its content inside outlineRect().
class NotchOutlineView : public QWidget {
    Q_OBJECT
public:
    explicit NotchOutlineView(NotchViewModel& model, QWidget* parent = nullptr);

    // Called with the outline as drawn, on every frame (window coordinates).
    std::function<void(const QPainterPath&)> onOutlineChanged;

    // Where the outline is headed (window coordinates); empty when nothing is drawn.
    QRectF targetRect() const;
    // The outline now, and its bounds.
    QPainterPath outline() const;
    QRectF outlineRect() const { return m_frame.value(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    struct Target {
        QRectF frame;
        QPointF radii;  // top, bottom
        bool visible;
    };
    Target target() const;
    void follow(const kit::Animation& animation);
    void frameChanged();

    QPointer<NotchViewModel> m_model;
    kit::Animated<QRectF> m_frame;
    kit::Animated<QPointF> m_radii;
    bool m_visible = true;
};

}  // namespace velto
