#pragma once

// The flight of a dropped item into the notch, drawn frame by frame from DropFrame.
//
//   auto* flight = new DropletView(image, start, [=] { return target(); }, [=] { return seam(); }, root);
//   flight->setGeometry(root->rect());          // covers the whole window; takes no clicks

#include "ui/kit/Animation.h"

#include <QImage>
#include <QPointF>
#include <QWidget>

#include <functional>

namespace velto {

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

}  // namespace velto
