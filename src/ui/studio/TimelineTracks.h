#pragma once

// The timeline's strip, one widget: the ruler, the video track (thumbnails, the trim window with
// its handles, the clicks), the zoom track with a block per zoom, and the playhead. It draws in
// one pass and hit-tests itself: grips and handles before blocks and the trim window, each drag
// starting only past its minimum distance. Every gesture is a call on the model.

#include "ui/studio/StudioListing.h"

#include <QUuid>
#include <QWidget>

#include <optional>

namespace velto {

class StudioEditorModel;

class TimelineTracks : public QWidget {
public:
    static constexpr int stripHeight = 110;

    // What the pointer is over: a hit's target and, for zoom parts, the zoom.
    enum class Part { none, ruler, trimStartHandle, trimEndHandle, trimWindow, zoomStartGrip, zoomEndGrip, zoomBlock, zoomTrack };
    struct Hit {
        Part part = Part::none;
        std::optional<QUuid> zoom;
    };

    explicit TimelineTracks(StudioEditorModel& model, QWidget* parent = nullptr);

    studio_listing::TimelineGeometry geometry() const;
    Hit hitTest(QPointF point) const;
    QSize sizeHint() const override { return {600, stripHeight}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    // The minimum distance before a drag on that part begins.
    static double dragThreshold(Part part);
    void drag(QPointF point, bool started);
    void click(QPointF point);
    void updatePointer(QPointF point);

    StudioEditorModel& m_model;
    Hit m_pressed;
    QPointF m_pressPoint;
    bool m_dragging = false;
    // The zoom being moved and its bounds when the move began.
    struct DragStart {
        QUuid id;
        double start = 0;
        double end = 0;
    };
    std::optional<DragStart> m_dragStart;
};

}  // namespace velto
