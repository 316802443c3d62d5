#pragma once

// The flight of a dropped item into the notch, and the notch's content while a drag hovers it.
//
//   auto* flight = new DropletView(image, start, [=] { return target(); }, [=] { return seam(); }, root);
//   flight->setGeometry(root->rect());          // covers the whole window; takes no clicks
//
// DropFrame draws one frame of the 0.8 s flight for a progress from 0 to 1.

#include "ui/kit/Motion.h"

#include <QImage>
#include <QPointF>
#include <QWidget>

#include <functional>

class QPainter;

namespace velto {

class DropFrame {
public:
    // The timing values of one frame.
    struct Timing {
        double appear;  // a: the glow comes up
        double travel;  // t: eased progress along the curve
        double splash;  // s: the flash at the seam
        double wobble;  // w
        double shrink;  // k
        double fade;    // f
    };
    static Timing timing(double progress);
    // The quadratic curve from the start to the target, and its control point.
    static QPointF control(QPointF start, QPointF target);
    static QPointF curve(QPointF start, QPointF target, double u);

    DropFrame(double progress, const QImage& image, QPointF start, QPointF target, double seamWidth);
    void paint(QPainter& painter) const;

    // What is drawn: the trail only mid-flight, the splash only at the end.
    bool hasTrail() const;
    bool hasSplash() const { return m_timing.splash > 0; }
    QPointF picturePosition() const;
    double pictureScale() const { return (1 + m_timing.wobble) * m_timing.shrink; }

private:
    double m_progress;
    QImage m_image;
    QPointF m_start, m_target;
    double m_seam;
    Timing m_timing;
};

class DropletView : public QWidget {
    Q_OBJECT
public:
    // `target` and `seamWidth` are read on every frame, so the flight follows a moving notch.
    DropletView(const QImage& image, QPointF start, std::function<QPointF()> target,
                std::function<double()> seamWidth, QWidget* parent = nullptr);

    // A better picture for the same flight (a decoded thumbnail); the flight goes on.
    void setImage(const QImage& image);
    double progress() const { return m_progress.value(); }
    bool isFlying() const { return m_progress.isRunning(); }
    static constexpr double kDuration = 0.8;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QImage m_image;
    QPointF m_start;
    std::function<QPointF()> m_target;
    std::function<double()> m_seam;
    kit::Animated<double> m_progress;
};

// The notch's content while a drag is over it: the drop tray in its dragging mode, made by the
// shelf's tray factory; empty while no tray exists.
class DropTargetContent : public QWidget {
    Q_OBJECT
public:
    explicit DropTargetContent(std::function<QWidget*()> makeTray, QWidget* parent = nullptr);
    QWidget* tray() const { return m_tray; }

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    QWidget* m_tray = nullptr;
};

}  // namespace velto
