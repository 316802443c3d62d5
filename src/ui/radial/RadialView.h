#pragma once

// The radial menu's dial, drawn in software from a RadialState: the ring body of the current ring
// (disc or liquid glass, separators, highlight, centre disc or player face, item labels, outside
// label, satellites, tooltip, ring indicator), leaning toward what the pointer designates and
// growing and fading in and out. The settings preview shows the same view at half size.
//
//   RadialView view(state, clock);      // 780 × 780 points; any other size scales the dial
//
// Motion costs what it draws: what stays between frames (disc, shadows, separators, the resting
// item labels, the centre disc, the record) is drawn once per ring and size into caches; a
// selection change repaints the two sectors, their labels, the fan and the tooltip; the nudge, the
// turn of a ring switch and the opening move cached pictures; the record repaints only its square,
// at most 30 times a second while it plays; the times once a second. Nothing ticks while nothing
// moves. Main thread.

#include "core/radial/RadialGeometry.h"
#include "ui/kit/Animation.h"
#include "ui/kit/WindowBackdrop.h"
#include "ui/radial/DiscCut.h"
#include "ui/radial/RadialState.h"

#include <QElapsedTimer>
#include <QImage>
#include <QHash>
#include <QPixmap>
#include <QRegion>
#include <QTransform>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

class QTimer;

namespace velto {

class Clock;

class RadialView : public QWidget {
    Q_OBJECT
public:
    static constexpr double kSide = 780;
    static constexpr double kCenter = 390;

    RadialView(RadialState& state, const Clock& clock, QWidget* parent = nullptr);

    // The ink of an item's label, faded when the item is disabled, and the dial's fill the labels
    // stand on, over what lies below the dial.
    static QColor labelColor(bool enabled);
    static QColor discColor(RadialStyle style, const QColor& below);
    ~RadialView() override;

    QSize sizeHint() const override;

    // The next visible frame logs how long it took from now (the motion benchmark reads it).
    void markOpening() { m_opening.start(); }

    // Draws now what the first frame of an opening of the current state copies: the ring's
    // pictures; with `frame` also the picture the frames are put together in, written once so
    // that its pages are in memory. Nothing is shown or repainted.
    void prepare(bool frame = false);
    // What prepare() and the paint keep for the current state, by name (`base`, `separators`,
    // `core`, `label0`…, `indicator`, `light.glow`…): tests compare a prepared view's pictures
    // with an unprepared one's.
    std::vector<std::pair<QString, QPixmap>> cachedPictures() const;

    // Without a compositor nothing fades: the dial appears and goes at once.
    void setBlended(bool blended);

    // The part of the view the dial's glass may cover at rest (the disc, and in the glass style the
    // fans flowing out of it), in the view's coordinates: what a backdrop is read for.
    QRect backdropArea() const;
    // What lies under backdropArea(), blurred: the disc (and the glass fans) show it under their
    // tint. None: their own dark fill, as where the screen cannot be read. Drawn by the next
    // prepare() or paint.
    void setBackdrop(std::optional<kit::WindowBackdrop> backdrop);
    const std::optional<kit::WindowBackdrop>& backdrop() const { return m_backdrop; }

    // The nudge toward the pointer moves the window the view fills (`nudged`) rather than its
    // drawing: the window system shifts the picture and nothing is repainted for it.
    void setNudgeMovesWindow(bool moves) { m_nudgeMovesWindow = moves; }

    // The view lies on a ground its parent paints (the settings preview's card) rather than being
    // its window's whole picture: its frames are blended over that ground instead of written over
    // it, where the clear parts would show as the window's black.
    void setDrawnOverParent(bool over);

    // What is drawn now, in the widget's coordinates: the disc, the fan, the labels, the tooltip and
    // the ring indicator (the panel's shape and input region without a compositor).
    QRegion drawnRegion() const;

    // The parts a selection repaints, in dial points (y down, before the nudge): sector bands,
    // labels, the fan and the tooltip of that selection.
    QRectF selectionBounds(const RadialGeometry::Selection& selection) const;

Q_SIGNALS:
    // The drawn region changed (a fan opened, the tooltip moved, the dial appeared).
    void shapeChanged();
    // The nudge, in whole pixels from the window's resting place (with setNudgeMovesWindow).
    void nudged(QPoint offset);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Fan {
        std::optional<int> segment;
        std::vector<std::unique_ptr<kit::Animated<double>>> pops;
    };

    void ringChanged();
    void selectionChanged();
    void visibleChanged();
    void rotationChanged();
    void firedChanged();
    void invalidateCaches();
    QByteArray cacheKey() const;
    void updateDial(const QRectF& dialRect);
    void updateAll();
    void syncMusicTimers();
    void openFan();
    void glassLight();
    void lightMoved();
    QRectF lightRect(double angle) const;  // what the glass light covers at that angle
    void sweepHighlight(const RadialGeometry::Selection& before, bool animated);
    void springOutsideLabels(bool animated);
    void moveTooltip(bool animated);
    void updateTooltip();
    void springIndicator();

    double factor() const;
    // Dial points to the widget's; `appearing` in place of the current growth.
    QTransform dialTransform(std::optional<double> appearing = std::nullopt) const;
    QPointF pullTarget() const;
    // The nudge toward the pointer in whole widget pixels, at that growth.
    QPointF nudgePixels(double appear) const;
    QRectF dialBounds() const;
    QRectF labelBounds(int segment) const;

    // Painting, in dial coordinates.
    void paintPart(QPainter& p, const QRect& part);
    // Whether a part drawn within `dialRect` reaches the band being painted (always outside a band).
    bool reaches(const QRectF& dialRect) const { return m_band.isNull() || m_band.intersects(dialRect); }
    void ensureCaches();
    void renderBase();
    // The backdrop's material as a brush in dial coordinates.
    const QBrush& backdropBrush() const;
    // Dial points to the view's at rest, without the nudge.
    QTransform restingTransform() const;
    void ensureFrame();
    QPixmap renderLayer(const QRectF& dialRect, const std::function<void(QPainter&)>& paint) const;
    void paintBase(QPainter& p) const;
    void paintSeparators(QPainter& p) const;
    void paintHighlight(QPainter& p);
    void drawHighlight(QPainter& p, double angle, bool enabled) const;
    void paintCentre(QPainter& p);
    void paintLabels(QPainter& p);
    void paintOutsideLabels(QPainter& p);
    void paintSatellites(QPainter& p);
    void paintTooltip(QPainter& p);
    void paintIndicator(QPainter& p);
    // The indicator's picture area (empty without one), and its picture kept for what it shows.
    QRectF indicatorArea() const;
    void ensureIndicator(const QRectF& area);
    void drawIndicator(QPainter& p, double at) const;
    void paintGlassLight(QPainter& p);
    void paintGlassBlobs(QPainter& p);
    QRectF blobArea() const;
    QImage blobMask(double progress) const;
    const QImage& restingBlobMask() const;
    void paintPlayer(QPainter& p);

    QRectF tooltipRect(const RadialGeometry::Selection& selection) const;
    QRectF shownTooltipRect() const;
    QRectF outsideRect(std::optional<int> segment) const;
    QRectF bandRect(double angle) const;
    std::optional<int> highlightSegment(const RadialGeometry::Selection& selection) const;
    QRectF fanRect(int segment) const;
    QRectF indicatorRect() const;
    QRectF recordRect() const;
    std::optional<int> fanSegment(const RadialGeometry::Selection& selection) const;

    RadialState& m_state;
    const Clock& m_clock;

    RadialGeometry::Selection m_shown = RadialGeometry::Selection::none();
    kit::Animated<double> m_appear;
    kit::Animated<QPointF> m_pull;
    QPointF m_nudgePainted;
    kit::Animated<double> m_rotation;
    kit::Animated<double> m_grow;  // the selected item's label, 0 to 1
    kit::Animated<double> m_lightAngle;
    kit::Animated<double> m_lightOn;
    QPointF m_lightPainted;  // the light's angle and strength last repainted for
    kit::Animated<double> m_blobs;
    double m_blobsPainted = 0;
    Fan m_fan;
    // The highlight's centre angle sweeps from sector to sector; the band last repainted for it.
    kit::Animated<double> m_sweep;
    QRectF m_sweepPainted;
    double m_sweepAngle = 0;
    // Each item's outside label, 0 hidden to 1 shown.
    std::vector<std::unique_ptr<kit::Animated<double>>> m_outside;
    // The tooltip slides from item to item and fades in and out, keeping its last text meanwhile.
    struct Tip {
        std::optional<QString> itemID;
        QString text;
        bool disabled = false;
        QSizeF size;
    };
    Tip m_tip;
    std::optional<QString> m_tipTarget;  // the item the selection shows a tooltip for
    kit::Animated<QPointF> m_tipAt;
    kit::Animated<double> m_tipShown;
    QRectF m_tipPainted;
    // The ring indicator's current mark, as a ring index that glides from the last ring to this one.
    kit::Animated<double> m_indicatorAt;
    std::size_t m_indicatorRings = 0;

    // Caches, rebuilt per ring, size and style.
    QByteArray m_cacheKey;  // what they were drawn for
    bool m_cachesValid = false;
    double m_cacheDpr = 0;
    QSize m_cacheSize;  // the widget's size they were drawn at
    QPixmap m_base;
    QRectF m_baseRect;
    QPixmap m_separators;
    QImage m_frame;  // the whole view as last drawn
    QPixmap m_core;
    QPixmap m_coreRims[2];  // with a selection, without
    QRectF m_coreRect;
    std::vector<QPixmap> m_labels;  // the resting look of each item label, dial-sized squares
    std::vector<QRectF> m_labelRects;
    std::vector<QPixmap> m_selectedLabels;  // each item's label as the selection shows it
    std::vector<QPixmap> m_outsidePictures;  // each item's outside label at its full size
    std::map<QString, QPixmap> m_tipPictures;  // by text
    QPixmap m_indicator;  // at rest only
    QPointF m_indicatorFor;  // the mark and the ring count it shows
    std::vector<QPixmap> m_highlights;  // each sector's band at rest
    std::vector<QRectF> m_highlightAreas;  // where each is drawn
    QRectF m_band;  // the band paintPart draws, in dial points; null outside it
    std::map<std::tuple<int, int, bool>, QPixmap> m_satellitePictures;  // segment, satellite, selected
    QPixmap m_record;
    qint64 m_recordKey = -1;
    QPixmap m_sheen;
    struct GlassLight {
        QPixmap glow, smoke, both, rim, arc;  // at angle 0
        QPixmap disc;  // what they are cut to
        DiscCut discCut;  // the same, read for cutting
        struct Cut {
            QImage image;  // both, the glow or the smoke where it was last drawn, cut to the disc
            QPointF at;
        };
        Cut cuts[3];
        std::vector<QRect> cover;  // where the arc can show at that angle
        double coverAngle = 0;
    };
    GlassLight m_light;
    QPixmap m_blobMask;  // the fan's glass at rest, at full size
    std::optional<int> m_blobMaskSegment;
    mutable QHash<QString, QSizeF> m_tipSizes;  // each tooltip text's chip
    mutable QRect m_discRect;  // where m_disc, the disc's region, was worked out for
    mutable QRegion m_disc;
    mutable QImage m_blobRest;  // the same at half resolution, for the window's shape too
    mutable std::optional<int> m_blobRestSegment;
    mutable QRegion m_blobRegion;  // the resting mask's region in the widget, for that mask and place
    mutable qint64 m_blobRegionMask = 0;
    mutable QTransform m_blobRegionPlace;

    std::optional<kit::WindowBackdrop> m_backdrop;
    QRect m_backdropRect;  // the part of the view it covers
    mutable std::optional<QBrush> m_backdropBrush;  // its material in dial points, at that scale
    mutable double m_backdropBrushScale = 0;
    bool m_baseStale = false;  // the base shows another backdrop
    bool m_blended = true;
    bool m_nudgeMovesWindow = false;
    bool m_overParent = false;
    QElapsedTimer m_opening;
    QTimer* m_recordTimer = nullptr;
    QTimer* m_timeTimer = nullptr;
};

}  // namespace velto
