#pragma once

// Transitions: how a widget enters and leaves. While one runs, the widget is drawn from a
// snapshot with opacity, blur, scale about an anchor and an offset; afterwards it draws itself.
//
//   kit::insert(content, notchContent());                 // shown, then blur-faded in
//   kit::remove(old, notchContent(), [old] { old->deleteLater(); });   // blur-faded out, then hidden
//   kit::insert(toast, Transition::move(Qt::BottomEdge).combined(Transition::opacity()),
//               Animation::spring(0.3, 0.8));             // a parent's own animation
//   kit::staggeredAppear(card, index);                    // once, on the card's first appearance
//
// Amount 0 is the widget as it is; amount 1 is fully transitioned out.

#include "ui/kit/Animation.h"

#include <QGraphicsEffect>
#include <QImage>
#include <QPointF>
#include <QPointer>
#include <QSizeF>

#include <functional>
#include <optional>

class QWidget;

namespace velto::kit {

class ContentImage;
struct ChildrenMask;

// What a transition does to a widget's drawing at one amount.
struct TransitionLook {
    double opacity = 1;
    double blur = 0;               // radius in points
    double scale = 1;              // both directions
    QPointF anchor{0.5, 0.5};      // unit point of the widget the scale keeps in place
    QPointF offset;                // points

    bool isIdentity() const;
    // Sharp, opaque, and no point of a widget of `size` more than half a device pixel from where
    // it stands: a spring's last overshoot, which nobody can see but the smoothing would redraw.
    bool atRest(QSizeF size, double dpr) const;
};

// The blur-fade of notch content: opacity 1 − a, blur 10 a, scale 1 − 0.08 a about the top
// centre, lifted by 10 a.
TransitionLook blurFade(double amount);
// The staggered entrance: hidden items are transparent, 14 points lower and at 96 % (top centre).
TransitionLook staggerLook(double amount);
// When item `index` of a row starts its entrance: 0.14 s + 0.05 s per step, at most 6 steps.
double staggerDelay(int index);

class Transition {
public:
    using Look = std::function<TransitionLook(double amount, QSizeF size)>;

    static Transition opacity();
    static Transition scale(double factor, QPointF anchor = {0.5, 0.5});
    // Moves in from / out to `edge`, by the widget's own size.
    static Transition move(Qt::Edge edge);
    static Transition offset(QPointF points);
    static Transition blurFade();
    // Uses `insertion` to enter and `removal` to leave.
    static Transition asymmetric(const Transition& insertion, const Transition& removal);
    // Both at once (opacities multiply, offsets add, scales multiply, blurs add).
    Transition combined(const Transition& other) const;
    // Default animations, used when the caller gives none.
    Transition withAnimations(Animation insertion, Animation removal) const;

    TransitionLook insertionAt(double amount, QSizeF size) const { return m_insert(amount, size); }
    TransitionLook removalAt(double amount, QSizeF size) const { return m_remove(amount, size); }
    const Animation& insertionAnimation() const { return m_insertAnimation; }
    const Animation& removalAnimation() const { return m_removeAnimation; }

private:
    Transition(Look insert, Look remove) : m_insert(std::move(insert)), m_remove(std::move(remove)) {}
    Look m_insert, m_remove;
    Animation m_insertAnimation = Animation::spring(0.35, 0.85);
    Animation m_removeAnimation = Animation::spring(0.35, 0.85);
};

// Shows `widget` and plays the insertion (amount 1 → 0).
void insert(QWidget* widget, const Transition& transition, std::optional<Animation> animation = std::nullopt);
// Plays the removal (0 → 1), then hides `widget` and runs `done`.
void remove(QWidget* widget, const Transition& transition, std::function<void()> done = {},
            std::optional<Animation> animation = std::nullopt);
// Whether a transition is playing on `widget`.
bool isTransitioning(const QWidget* widget);

// Runs the staggered entrance the first time `item` is shown; later shows do nothing.
void staggeredAppear(QWidget* item, int index);

// The effect that draws a widget through a look; exposed for the gallery and tests. A blur is
// drawn from a few blurred images of the snapshot (the ladder below), two neighbours mixed in
// between, so a transition blurs a handful of times however many frames it has.
class TransitionEffect : public QGraphicsEffect {
    Q_OBJECT
public:
    TransitionEffect(std::function<TransitionLook(double, QSizeF)> look, double amount, QObject* parent = nullptr);
    void setAmount(double amount);
    double amount() const { return m_amount; }
    TransitionLook look() const;
    // The widget the effect draws: when a ContentImage watches it, the snapshot and its blurs
    // come from there while current, and a new snapshot is kept there. `entering` says whether
    // the snapshot shows the widget as just built (an insertion).
    void setWidget(QWidget* widget, bool entering);
    // At the end of an entrance: whether the effect stays to draw the snapshot, which the image
    // kept for the widget says still shows it, instead of the widget drawing its whole tree again
    // for the same pixels. It draws it until the widget says it changed or moved, is resized or
    // recoloured, or takes the pointer or a key; from then on the widget draws itself through it
    // as without an effect, so letting go repaints nothing.
    bool holdStill();
    bool isHoldingStill() const { return m_still; }

    // The blur radii, in device pixels, of which blurred images are made; a radius in between
    // mixes its two neighbours.
    static constexpr double kBlurLadder[] = {0, 1, 2, 5, 10};

protected:
    QRectF boundingRectFor(const QRectF& rect) const override;
    void draw(QPainter* painter) override;
    void sourceChanged(ChangeFlags flags) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Whether the snapshot is still the kept image, and that image what the widget shows.
    bool stillCurrent() const;
    void letGo();
    // The widget drawing itself, where the coverage's edge is not repainted; over it, its picture.
    void drawThrough(QPainter* painter, const ChildrenMask* mask);
    // Renders `region` of the widget in its place through `painter`; false when it cannot.
    bool renderInPlace(QPainter* painter, const QRegion& region);
    // The look at the current amount, from the snapshot.
    void drawLook(QPainter* painter);
    // Draws through `paint`, kept by the parent's coverage where it covers in part.
    void drawMasked(QPainter* painter, const ChildrenMask& mask, const std::function<void(QPainter*)>& paint);
    static QImage& mixStore();
    static QImage& edgeStore();
    ContentImage& images();
    // The snapshot blurred by ladder step `level` (0: sharp) into `painter`, over the snapshot's
    // place `origin`, `size`.
    void drawLevel(QPainter* painter, int level, QPointF origin, QSizeF size, double dpr);
    // The blurred image of ladder step `level` (at least 1), made the first time.
    const QImage& levelImage(int level);
    // Ladder step `level`, kept at half size, into a full-size mix, from an image scaled up once;
    // false where that image would not land on whole pixels.
    bool drawScaledUp(QPainter* mix, int level, QPointF origin, QSizeF size, double dpr);
    // Steps `low` and `low + 1`, both kept at half size, mixed by weight `t`.
    void drawHalfSizeMix(QPainter* painter, int low, double t, QPointF origin, QSizeF size, double dpr);
    QRectF levelRect(int level, QPointF origin, QSizeF size, double dpr) const;

    std::function<TransitionLook(double, QSizeF)> m_look;
    double m_amount;
    QPixmap m_snapshot;
    QPoint m_snapshotOffset;
    QImage m_scaledUp;  // a half-size level scaled up for the mix under way
    int m_scaledUpLevel = -1;
    QPointer<QWidget> m_widget;
    bool m_entering = false;
    bool m_still = false;
    bool m_through = false;  // let go: the widget draws itself
    // The snapshot's images: the watched widget's, else this effect's own.
    QPointer<ContentImage> m_images;
    ContentImage* m_own = nullptr;
};

// The transition of every content of the notch panel: enters with the blur-fade from 1 to 0 on
// a spring (0.42 s, 0.82) after 0.1 s, leaves from 0 to 1 ease-in over 0.1 s.
kit::Transition notchContent();

}  // namespace velto::kit
