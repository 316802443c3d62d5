#pragma once

// One frame of the 0.8 s flight of a dropped item into the notch, for a progress from 0 to 1:
// where the item is, how it is scaled and stretched, and the glow of the seam it enters.

#include "ui/kit/Animation.h"

#include <QImage>
#include <QPointF>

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

}  // namespace velto
