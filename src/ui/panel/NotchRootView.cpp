#include "ui/panel/NotchRootView.h"

#include "ui/notch/SmartContextSource.h"

#include "core/activity/ActivityCenter.h"
#include "core/settings/SettingsStore.h"
#include "core/support/Clock.h"
#include "platform/OverlayWindow.h"
#include "system/devices/DeviceServices.h"
#include "system/hotkeys/HotKeyController.h"
#include "system/images/Blur.h"
#include "system/media/MediaService.h"
#include "ui/kit/ContentImage.h"
#include "ui/kit/KeptCanvas.h"
#include "ui/kit/NotchShape.h"
#include "ui/kit/OutlineRegion.h"
#include "ui/kit/Transition.h"
#include "ui/notch/NotchModule.h"
#include "ui/notch/NotchViewModel.h"
#include "ui/panel/BatteryBadge.h"
#include "ui/panel/CollapsedContent.h"
#include "ui/panel/DropTargetContent.h"
#include "ui/panel/DropletView.h"
#include "ui/panel/ExpandedContent.h"
#include "ui/panel/FeedbackLine.h"
#include "ui/panel/LightPulse.h"
#include "ui/panel/MediaWidgets.h"
#include "ui/panel/MovingRim.h"
#include "ui/panel/OutlineClip.h"
#include "ui/panel/PanelViews.h"
#include "ui/support/AppCommands.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QContextMenuEvent>
#include <QGraphicsEffect>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace velto {

using kit::Animation;

namespace {
// Copies the parts of an image that lie in a region.
void copyParts(QPainter& p, const QRegion& region, QPoint at, const QImage& image) {
    const double dpr = image.devicePixelRatio();
    views::forEachStrip(region & QRect(at, (QSizeF(image.size()) / dpr).toSize()), [&](const QRect& part) {
        p.drawImage(QRectF(part), image, QRectF(QPointF(part.topLeft() - at) * dpr, QSizeF(part.size()) * dpr));
    });
}
}  // namespace

namespace views {

// Stretches its widget about a point: the gulp of a swallowed item.
class Stretch : public QGraphicsEffect {
public:
    Stretch(std::function<QPointF()> scale, std::function<QPointF()> anchor)
        : m_scale(std::move(scale)), m_anchor(std::move(anchor)) {}

protected:
    QRectF boundingRectFor(const QRectF& rect) const override {
        const QPointF s = m_scale(), a = m_anchor();
        QTransform t;
        t.translate(a.x(), a.y());
        t.scale(s.x(), s.y());
        t.translate(-a.x(), -a.y());
        return t.mapRect(rect).united(rect);
    }
    void draw(QPainter* painter) override {
        QPoint offset;
        const QPixmap source = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
        if (source.isNull()) return;
        const QPointF s = m_scale(), a = m_anchor();
        painter->save();
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->translate(a);
        painter->scale(s.x(), s.y());
        painter->translate(-a);
        painter->drawPixmap(offset, source);
        painter->restore();
    }

private:
    std::function<QPointF()> m_scale;
    std::function<QPointF()> m_anchor;
};

// The outline itself: the background in the notch shape, the content clipped to it, the
// click and the right-click menu of the notch.
class NotchBody : public QWidget {
public:
    explicit NotchBody(NotchRootView* root, QWidget* parent) : QWidget(parent), m_root(root) {
        setAttribute(Qt::WA_TranslucentBackground);
        setAccessibleName(QStringLiteral("Velto Deck"));
        setFocusPolicy(Qt::NoFocus);
        // The content is clipped to the outline; only the outline's edge pays for it.
        m_clip = new OutlineClip(this);
    }
    QPainterPath outline() const { return kit::NotchShape{m_top, m_bottom}.path(QRectF(rect())); }
    // What the outline covers wholly: between the flares and above the bottom corners.
    QRectF wholeInside() const {
        const QRectF r(rect());
        const auto [top, bottom] = kit::NotchShape{m_top, m_bottom}.effectiveRadii(r);
        return QRectF(QPointF(top, 0), QPointF(r.width() - top, r.height() - bottom));
    }
    // That, and between the bottom corners down to the bottom edge.
    std::vector<QRectF> wholeParts() const {
        const QRectF r(rect());
        const auto [top, bottom] = kit::NotchShape{m_top, m_bottom}.effectiveRadii(r);
        return {wholeInside(), QRectF(QPointF(top + bottom, 0), QPointF(r.width() - top - bottom, r.height()))};
    }
    // Size and radii together, so that a frame that changes both measures the outline's edge once
    // (in the resize event, with the new radii already in place).
    void setShape(const QRect& geometry, double top, double bottom) {
        const bool radii = top != m_top || bottom != m_bottom;
        m_top = top;
        m_bottom = bottom;
        setGeometry(geometry);
        if (!radii) return;
        m_clip->setOutline(outline(), wholeParts());  // nothing to do when the resize already measured it
        update();
    }
    const OutlineClip* clip() const { return m_clip; }
    void setFill(const QColor& fill) {
        if (fill == m_fill) return;
        m_fill = fill;
        update();
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        if (OutlineClip::drawingChildrenOf(this)) return;
        const double dpr = std::max(1.0, devicePixelRatioF());
        const QSize pixels = (QSizeF(size()) * dpr).toSize();
        const QImage& coverage = m_clip->coverage();
        if (dpr == std::floor(dpr) && coverage.devicePixelRatio() == dpr && coverage.width() >= pixels.width() &&
            coverage.height() >= pixels.height() && m_clip->measuredSize() == size()) {
            paintFromCoverage(event->region(), dpr, pixels);
            return;
        }
        // The fill is drawn once per outline and colour; a repaint of a part copies that part.
        if (m_filled.size() != pixels || m_filled.devicePixelRatio() != dpr || m_filledTop != m_top ||
            m_filledBottom != m_bottom || m_filledWith != m_fill || m_filledEdgeOnly) {
            const QSize room = parentWidget() ? (QSizeF(parentWidget()->size()) * dpr).toSize() : pixels;
            const uchar* before = m_filledEdgeOnly ? nullptr : m_filledStore.constBits();
            m_filledEdgeOnly = false;
            const double dprBefore = m_filled.devicePixelRatio();
            m_filled = kit::keptCanvas(m_filledStore, pixels, room, dpr);
            // While the outline moves, what the last outline and this one both cover wholly
            // holds the fill already (the same pixels of the same store, the same colour).
            QRect whole;
            if (dpr == std::floor(dpr)) {
                const QRectF inside = wholeInside();
                whole = QRect(QPoint(static_cast<int>(std::ceil(inside.left())), 0),
                              QPoint(static_cast<int>(std::floor(inside.right())) - 1,
                                     static_cast<int>(std::floor(inside.bottom())) - 1)) &
                        rect();
            }
            const bool same = before == m_filledStore.constBits() && dprBefore == dpr && m_filledWith == m_fill &&
                              m_fill.alpha() == 255;
            const QRect kept = same ? m_filledWhole & whole : QRect();
            QPainter f(&m_filled);
            if (!kept.isEmpty()) f.setClipRegion(QRegion(rect()) - kept);
            f.setCompositionMode(QPainter::CompositionMode_Source);
            f.fillRect(rect(), Qt::transparent);
            f.setCompositionMode(QPainter::CompositionMode_SourceOver);
            f.setRenderHint(QPainter::Antialiasing);
            f.fillPath(outline(), m_fill);
            m_filledTop = m_top;
            m_filledBottom = m_bottom;
            m_filledWith = m_fill;
            m_filledWhole = m_fill.alpha() == 255 ? whole : QRect();
        }
        QRegion region = event->region();
        // Cut to the outline, the root fills it solid in this colour under the body: what the
        // fill covers wholly would only copy the same pixels again.
        if (m_root->fillsSolidUnder(m_fill))
            region -= m_root->solid().translated(-mapTo(m_root, QPoint())) & m_filledWhole;
        QPainter p(this);
        copyParts(p, region, QPoint(), m_filled);
    }
    void resizeEvent(QResizeEvent*) override { m_clip->setOutline(outline(), wholeParts()); }
    // The fill is the clip's coverage of the outline in the fill's colour, as a fill of the outline
    // draws it: where the coverage is whole, the colour itself; over the edge, the colour times the
    // coverage, made once per outline and colour. So the fill is neither cleared nor drawn again
    // where the outline covers wholly, and only the edge is copied from an image.
    void paintFromCoverage(const QRegion& region, double dpr, QSize pixels) {
        const QRegion& edge = m_clip->edge();
        // In opaque black, the coverage drawn in black, the fill is the coverage itself.
        const bool black = m_fill.alpha() == 255 && (m_fill.rgb() & 0xffffff) == 0;
        if (!black && (m_filled.size() != pixels || m_filled.devicePixelRatio() != dpr || m_filledTop != m_top ||
            m_filledBottom != m_bottom || m_filledWith != m_fill || !m_filledEdgeOnly)) {
            const QSize room = parentWidget() ? (QSizeF(parentWidget()->size()) * dpr).toSize() : pixels;
            m_filled = kit::keptCanvas(m_filledStore, pixels, room, dpr);
            m_filledTop = m_top;
            m_filledBottom = m_bottom;
            m_filledWith = m_fill;
            m_filledWhole = QRect();
            m_filledEdgeOnly = true;
            // The colour as the raster engine blends it (premultiplied), over a clear pixel.
            QImage one(1, 1, QImage::Format_ARGB32_Premultiplied);
            one.fill(Qt::transparent);
            QPainter(&one).fillRect(QRect(0, 0, 1, 1), m_fill);
            const QRgb colour = one.pixel(0, 0);
            const QImage& coverage = m_clip->coverage();
            const int scale = static_cast<int>(dpr);
            for (const QRect& r : edge) {
                const int x0 = r.left() * scale, x1 = std::min(pixels.width(), (r.right() + 1) * scale);
                const int y1 = std::min(pixels.height(), (r.bottom() + 1) * scale);
                for (int y = r.top() * scale; y < y1; ++y) {
                    const auto* in = reinterpret_cast<const QRgb*>(coverage.constScanLine(y));
                    auto* out = reinterpret_cast<QRgb*>(m_filled.scanLine(y));
                    for (int x = x0; x < x1; ++x) out[x] = byteMul(colour, qAlpha(in[x]));
                }
            }
        }
        QRegion inner = region - edge;
        // Cut to the outline, the root fills it solid in this colour under the body: there the
        // colour would only be drawn again over itself.
        if (m_root->fillsSolidUnder(m_fill)) inner -= m_root->solid().translated(-mapTo(m_root, QPoint()));
        QPainter p(this);
        copyParts(p, region & edge, QPoint(), black ? m_clip->coverage() : m_filled);
        forEachStrip(inner, [&](const QRect& r) { p.fillRect(r, m_fill); });
    }
    // x times a / 255 in each channel, rounded as the raster engine's blends round it.
    static QRgb byteMul(QRgb x, uint a) {
        uint t = (x & 0xff00ff) * a;
        t = (t + ((t >> 8) & 0xff00ff) + 0x800080) >> 8;
        t &= 0xff00ff;
        x = ((x >> 8) & 0xff00ff) * a;
        x = (x + ((x >> 8) & 0xff00ff) + 0x800080);
        x &= 0xff00ff00;
        return x | t;
    }
    void mousePressEvent(QMouseEvent* e) override {
        // Only the outline reacts, not the clear room beside its curved corners.
        m_pressed = e->button() == Qt::LeftButton && outline().contains(e->position());
        e->setAccepted(m_pressed);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        const bool click = m_pressed && e->button() == Qt::LeftButton && outline().contains(e->position());
        m_pressed = false;
        if (click) m_root->clicked();
    }
    void contextMenuEvent(QContextMenuEvent* e) override {
        if (!outline().contains(QPointF(e->pos()))) return;
        QMenu menu(this);
        m_root->populateContextMenu(&menu);
        menu.exec(e->globalPos());
    }

private:
    NotchRootView* m_root;
    double m_top = 6;
    double m_bottom = 12;
    QColor m_fill = Qt::black;
    bool m_pressed = false;
    OutlineClip* m_clip;
    QImage m_filled;       // over the pixels of m_filledStore
    QImage m_filledStore;
    double m_filledTop = -1, m_filledBottom = -1;
    QColor m_filledWith;
    QRect m_filledWhole;  // the pixels of m_filled that hold the fill wholly
    bool m_filledEdgeOnly = false;  // m_filled holds the fill over the clip's edge only
};

}  // namespace views

namespace {
constexpr int kMargin = LightPulse::kMargin;
constexpr double kShadowRadius = 18;
constexpr double kShadowOffset = 8;

bool sameKind(const NotchPresentation& a, const NotchPresentation& b) { return a == b; }
}  // namespace

QWidget* NotchRootView::Maker::makeRootView(NotchViewModel& model) {
    return new NotchRootView(model, m_views, m_storage, m_look);
}

NotchRootView::NotchRootView(NotchViewModel& model, PanelViews* views, StorageIssueSources* storage, Look look,
                             QWidget* parent)
    : QWidget(parent), m_model(&model), m_views(views), m_storage(storage), m_look(look),
      m_core(QSizeF(), [this] { placeAtFrameEnd(); }), m_radii(QSizeF(), [this] { placeAtFrameEnd(); }),
      m_offset(0.0, [this] { placeAtFrameEnd(); }), m_visibility(1.0, [this] { placeAtFrameEnd(); }),
      m_bounce(GulpBounce::kDuration, [this] {
          if (m_notch->graphicsEffect()) m_notch->graphicsEffect()->update();
      }) {
    setAttribute(Qt::WA_TranslucentBackground);
    m_composited = m_look.composited.value_or(overlay::hasCompositor());
    m_notch = new QWidget(this);
    m_notch->setAttribute(Qt::WA_TranslucentBackground);
    m_body = new views::NotchBody(this, m_notch);
    m_panelImage = new kit::ContentImage(this);
    // The closed panel's content has heard a change: a view built now would differ from its image.
    connect(m_panelImage, &kit::ContentImage::staled, this, [this] {
        if (m_witness) m_witness->deleteLater();
        m_witness = nullptr;
    });
    NotchViewModel* const vm = &model;

    connect(vm, &NotchViewModel::stateChanged, this, &NotchRootView::onStateChanged);
    connect(vm, &NotchViewModel::layoutContextChanged, this, &NotchRootView::onShapeInputsChanged);
    connect(vm, &NotchViewModel::metricsChanged, this, &NotchRootView::onShapeInputsChanged);
    connect(vm, &NotchViewModel::gulpSerialChanged, this, &NotchRootView::onGulp);
    connect(vm, &NotchViewModel::dropletChanged, this, &NotchRootView::onDroplet);
    connect(vm, &NotchViewModel::selectedModuleChanged, this, [this] {
        if (auto* panel = qobject_cast<ExpandedContent*>(m_content.data())) panel->refresh();
    });
    connect(vm, &NotchViewModel::searchingChanged, this, [this] {
        if (auto* panel = qobject_cast<ExpandedContent*>(m_content.data())) panel->refresh();
    });
    connect(&vm->dependencies().settings, &SettingsStore::settingsChanged, this, [this] {
        refreshPalette();
        refreshRim();
        // The hint names the toggle shortcut, which the settings may have changed or switched off.
        if (auto* preview = qobject_cast<PreviewContent*>(m_content.data())) preview->refresh();
    });
    connect(&vm->dependencies().desktop, &DesktopPreferences::changed, this, [this] {
        refreshPalette();
        refreshRim();
    });
    // A shortcut that failed to register (or registers again) changes the texts that name it.
    if (HotKeyController* hotKeys = vm->dependencies().hotKeys)
        connect(hotKeys, &HotKeyController::errorsChanged, this, [this] {
            if (auto* panel = qobject_cast<ExpandedContent*>(m_content.data())) panel->refresh();
            if (auto* preview = qobject_cast<PreviewContent*>(m_content.data())) preview->refresh();
        });

    m_bounce.onFinished([this] { m_notch->setGraphicsEffect(nullptr); });
    applyShape(false);
    refreshPalette();
    switchContent();
    refreshRim();
    onDroplet();
}

NotchRootView::~NotchRootView() { delete m_witness.data(); }

MovingRim* NotchRootView::rim() const { return m_rimShown ? m_rim.data() : nullptr; }
DropletView* NotchRootView::droplet() const { return m_droplet; }

NotchShapeSpec NotchRootView::targetShape() const {
    return NotchLayout::shape(m_model->presentation(), m_model->layoutContext());
}

double NotchRootView::notchCentreX() const {
    const NotchLayoutContext context = m_model->layoutContext();
    if (isWindow()) return context.metrics.centerX - NotchLayout::canvasFrame(context).x;
    // Inside the notch window: the notch's place on the screen relative to where the window
    // really is (the canvas of the moment may differ from the frame the window was given).
    const QScreen* primary = QGuiApplication::primaryScreen();
    const double left = primary ? primary->geometry().x() : 0.0;
    return context.metrics.centerX + left - mapToGlobal(QPoint(0, 0)).x();
}

QRectF NotchRootView::outlineRect() const {
    const QSizeF core = m_core.value(), radii = m_radii.value();
    const double w = core.width() + 2 * radii.width();
    return {notchCentreX() + m_offset.value() - w / 2, 0, w, core.height()};
}

QPainterPath NotchRootView::currentOutline() const { return outlinePath(outlineRect()); }

QPainterPath NotchRootView::outlinePath(const QRectF& outline) const {
    if (m_visibility.target() <= 0 && m_visibility.value() <= 0.001) return {};
    const QSizeF radii = shownRadii();
    return kit::NotchShape{radii.width(), radii.height()}.path(outline);
}

// In the spring's slow tail the radii creep by thousandths of a point for a dozen frames after
// the outline's pixels stand where it ends, each frame remaking the clip's coverage and the rim's
// blocks for nothing a reader could see: then they settle with the size.
QSizeF NotchRootView::shownRadii() const {
    constexpr double kSettle = 0.05;  // points
    const QSizeF now = m_radii.value(), end = m_radii.target();
    if (now == end || std::abs(now.width() - end.width()) > kSettle || std::abs(now.height() - end.height()) > kSettle)
        return now;
    const QSizeF core = m_core.target();
    const double w = core.width() + 2 * end.width();
    const QRectF last(notchCentreX() + m_offset.target() - w / 2, 0, w, core.height());
    return outlineRect().toAlignedRect() == last.toAlignedRect() ? end : now;
}

ColorScheme NotchRootView::windowScheme() const {
    return kit::colorScheme(m_model->dependencies().settings.settings().theme, m_model->desktopColorScheme());
}

kit::NotchPalette NotchRootView::palette() const {
    // The collapsed notch stays black beside the camera housing, whatever the theme.
    const bool collapsed = m_model->presentation().kind() == NotchPresentation::Kind::collapsed;
    return kit::NotchPalette::forScheme(collapsed ? ColorScheme::dark : windowScheme(),
                                   m_model->dependencies().settings.settings().accent);
}

bool NotchRootView::isBouncing() const { return m_bounce.isRunning(); }
bool NotchRootView::isShapeAnimating() const { return m_core.isRunning() || m_radii.isRunning() || m_offset.isRunning(); }

void NotchRootView::onStateChanged() {
    m_open = m_model->presentation().kind() != NotchPresentation::Kind::collapsed;
    refreshPalette();
    refreshRim();
    if (!sameKind(m_model->presentation(), m_contentFor)) switchContent();
    applyShape(true);
}

void NotchRootView::onShapeInputsChanged() {
    applyShape(true);
    // The ears follow what may show in them: the music, its setting, the front application.
    if (auto* collapsed = qobject_cast<CollapsedContent*>(m_content.data())) collapsed->refreshEars();
}

void NotchRootView::applyShape(bool animated) {
    const NotchShapeSpec s = targetShape();
    const QSizeF core(s.coreSize.width, s.coreSize.height), radii(s.topRadius, s.bottomRadius);
    const double visible = s.isVisible ? 1.0 : 0.0;
    const Animation animation = animated && m_shapeSet ? m_model->shapeAnimation() : Animation::none();
    if (core != m_core.target()) m_core.animateTo(core, animation);
    if (radii != m_radii.target()) m_radii.animateTo(radii, animation);
    if (s.horizontalOffset != m_offset.target()) m_offset.animateTo(s.horizontalOffset, animation);
    if (visible != m_visibility.target()) m_visibility.animateTo(visible, animation);
    m_shapeSet = true;
    // The content takes its final size at once and is revealed as the outline grows. The content
    // of a presentation that is going (the layout hears of a new one before the content is
    // replaced) keeps its size and tabs, so that its exit and the image kept of it show it as it
    // was, not squeezed into the new outline.
    if (m_content && sameKind(m_model->presentation(), m_contentFor)) {
        if (auto* collapsed = qobject_cast<CollapsedContent*>(m_content.data()))
            collapsed->setNotchSize({m_model->metrics().notchSize.width, m_model->metrics().notchSize.height});
        if (auto* panel = qobject_cast<ExpandedContent*>(m_content.data()))
            panel->setGeometryInputs({m_model->metrics().notchSize.width, m_model->metrics().notchSize.height},
                                     s.coreSize.width);
        if (auto* preview = qobject_cast<PreviewContent*>(m_content.data()))
            preview->setNotchHeight(m_model->metrics().notchSize.height);
    }
    place();
}

void NotchRootView::resizeEvent(QResizeEvent*) { place(); }

bool NotchRootView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_watchedWindow && event->type() == QEvent::Move) place();
    return QWidget::eventFilter(watched, event);
}

bool NotchRootView::event(QEvent* e) {
    // The window it lives in moves the notch's place in it.
    if (e->type() == QEvent::ParentChange || e->type() == QEvent::Show) {
        QWidget* top = window();
        if (top != this && top != m_watchedWindow) {
            if (m_watchedWindow) m_watchedWindow->removeEventFilter(this);
            m_watchedWindow = top;
            top->installEventFilter(this);
        }
        if (e->type() == QEvent::Show) place();
    }
    return QWidget::event(e);
}

// The outline's four values move on one frame: they are applied together once all have moved.
void NotchRootView::placeAtFrameEnd() {
    if (m_placeQueued) return;
    m_placeQueued = true;
    QPointer<NotchRootView> self(this);
    kit::AnimationDriver::shared().atFrameEnd([self] {
        if (!self) return;
        self->m_placeQueued = false;
        self->place();
    });
}

QRect NotchRootView::drawnRect(const Drawn& drawn) const {
    if (drawn.visibility <= 0.001 || drawn.outline.isEmpty()) return {};
    // The cut window's solid fill reaches a pixel past the outline; the shadow much further.
    QRectF r = drawn.outline.adjusted(-2, -2, 2, 2);
    if (m_composited && drawn.open) {
        const double scale = 0.5;
        const double lead = 2 * images::blurPadding(kShadowRadius / 2 * scale) / scale + 2;
        r |= drawn.outline.adjusted(-lead, kShadowOffset - lead, lead, kShadowOffset + lead);
    }
    return r.toAlignedRect();
}

const QRegion& NotchRootView::solid() {
    const Drawn now{m_drawn.outline, m_drawn.radii, m_drawn.fill, 1.0, m_drawn.open};
    if (!(now == m_underFor)) {
        m_underFor = now;
        // The window's cut to the same outline made this region already, this frame.
        m_solid = kit::grownByOnePixel(kit::outlineRegion(kit::NotchShape{now.radii.width(), now.radii.height()}.path(now.outline)));
    }
    return m_solid;
}

bool NotchRootView::fillsSolidUnder(const QColor& colour) const {
    return !m_composited && m_visibility.value() > 0.001 && colour.alpha() == 255 && colour == m_drawn.fill;
}

void NotchRootView::place() {
    const QRectF outline = outlineRect();
    const QRect frame = outline.toAlignedRect();
    m_notch->setGeometry(frame.adjusted(-kMargin, -kMargin, kMargin, kMargin));
    const QSizeF radii = shownRadii();
    m_body->setShape(QRect(QPoint(kMargin, kMargin), frame.size()), radii.width(), radii.height());
    // Read once: the palette reads the settings, the place the layout of the screen.
    const QColor background = palette().background;
    QColor fill = background;
    fill.setAlphaF(static_cast<float>(fill.alphaF() * std::clamp(m_visibility.value(), 0.0, 1.0)));
    m_body->setFill(fill);
    const kit::NotchShape shape{radii.width(), radii.height()};
    if (m_rim) {
        m_rim->setGeometry(m_body->geometry());
        m_rim->setShape(shape);
        m_rim->setTopInset(m_model->metrics().notchSize.height);
    }
    if (m_pulse) {
        m_pulse->setGeometry(m_notch->rect());
        m_pulse->setShape(shape);
    }
    // The content sits centred between the top corners, at the final core size, from the top.
    const NotchShapeSpec target = targetShape();
    const QSize coreSize(static_cast<int>(std::lround(target.coreSize.width)),
                         static_cast<int>(std::lround(target.coreSize.height)));
    const int x = static_cast<int>(std::lround((m_body->width() - coreSize.width()) / 2.0));
    const bool current = sameKind(m_model->presentation(), m_contentFor);
    for (QWidget* child : m_body->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (child == m_content ? current : !kit::isTransitioning(child)) child->setGeometry(QRect(QPoint(x, 0), coreSize));
    // A hidden virtual notch keeps its place but shows nothing.
    m_notch->setVisible(m_visibility.value() > 0.001 || m_visibility.target() > 0);
    if (m_droplet) m_droplet->setGeometry(rect());
    // What this view draws itself under the notch: repainted where it was and where it is now.
    const Drawn drawn{outline, radii, background, m_visibility.value(), m_open};
    if (drawn == m_drawn) return;
    const bool outlineMoved = drawn.outline != m_drawn.outline || drawn.radii != m_drawn.radii ||
                              (drawn.visibility <= 0.001) != (m_drawn.visibility <= 0.001) || !m_outlineReported;
    update(drawnRect(m_drawn) | drawnRect(drawn));
    m_drawn = drawn;
    // The window's shape follows the outline, and nothing else.
    if (outlineMoved && onOutlineChanged) {
        m_outlineReported = true;
        onOutlineChanged(outlinePath(outline));
    }
}

void NotchRootView::refreshPalette() {
    const kit::NotchPalette pal = palette();
    kit::installPalette(m_notch, pal);
    place();
}

void NotchRootView::refreshRim() {
    const bool wanted = m_model->presentation().kind() != NotchPresentation::Kind::collapsed && palette().isDark;
    if (wanted == m_rimShown) return;
    m_rimShown = wanted;
    const kit::Transition fade = kit::Transition::opacity();
    if (wanted) {
        const bool reduce = m_model->prefersReducedMotion();
        if (m_rim && (m_rim->isFadingOut() || kit::isTransitioning(m_rim) || m_rim->reducesMotion() != reduce)) {
            // The last one still fading out goes on to its end and goes; a new one starts.
            QPointer<MovingRim> gone = m_rim;
            const auto drop = [gone] {
                if (gone) gone->deleteLater();
            };
            if (gone->isFadingOut()) gone->whenFaded(drop);
            else if (kit::isTransitioning(gone)) kit::remove(gone, fade, drop);
            else delete gone.data();
            m_rim = nullptr;
        }
        if (m_rim) {
            // The rim of the last opening, kept hidden: it starts again as a new one would.
            m_rim->restart();
        } else {
            m_rim = new MovingRim(kit::NotchShape{m_radii.value().width(), m_radii.value().height()},
                                  m_model->metrics().notchSize.height, 16, reduce, m_notch);
        }
        m_rim->stackUnder(m_pulse ? static_cast<QWidget*>(m_pulse) : nullptr);
        if (!m_pulse) m_rim->raise();
        place();
        kit::insert(m_rim, fade);
    } else if (m_rim && kit::isTransitioning(m_rim)) {
        // Still fading in: the transition turns back from where it is and hides it at the end.
        kit::remove(m_rim, fade);
    } else if (m_rim) {
        m_rim->fadeOut(fade.removalAnimation());
    }
}

const HotKeyTexts* NotchRootView::hotKeys() const {
    return m_look.hotKeys ? m_look.hotKeys : m_model->dependencies().hotKeys;
}

QWidget* NotchRootView::makeContent(const NotchPresentation& presentation) {
    const NotchDependencies& deps = m_model->dependencies();
    switch (presentation.kind()) {
    case NotchPresentation::Kind::collapsed: {
        auto* view = new CollapsedContent(deps.clock, &deps.activity, &deps.volumeHUD, &deps.settings, &deps.workspace,
                                          &deps.media, m_model, &deps.smart, &deps.mailBanner, m_views);
        view->setNotchSize({m_model->metrics().notchSize.width, m_model->metrics().notchSize.height});
        return view;
    }
    case NotchPresentation::Kind::preview: {
        auto* view = new PreviewContent(deps.clock, &deps.activity, hotKeys(), deps.calendar, &deps.media, m_model,
                                        &deps.smart, m_composited);
        view->setNotchHeight(m_model->metrics().notchSize.height);
        return view;
    }
    case NotchPresentation::Kind::expanded: {
        auto* view = new ExpandedContent(deps.clock, deps.settings, deps.modules, *m_model, m_model->commands(),
                                         &deps.activity, &deps.workspace, hotKeys(), m_storage, deps.power, m_views,
                                         m_model);
        view->setGeometryInputs({m_model->metrics().notchSize.width, m_model->metrics().notchSize.height},
                                targetShape().coreSize.width);
        return view;
    }
    case NotchPresentation::Kind::contextual: {
        const bool dragging = presentation.context() == ContextKind::dropTarget;
        return new DropTargetContent(m_views ? m_views->makeDropTray(*m_model, dragging) : nullptr);
    }
    }
    return nullptr;
}

QString NotchRootView::panelKey() const {
    const NotchModule* module = m_model->selectedModule();
    const NotchShapeSpec target = targetShape();
    const kit::NotchPalette pal = palette();
    // The header's battery badge reads the battery when shown, not when it changes.
    QString battery;
    if (const PowerInfo* power = m_model->dependencies().power)
        if (const auto look = BatteryBadge::look(power->battery())) battery = look->text + look->symbol;
    return QStringLiteral("%1|%2|%3x%4|%5|%6|%7|%8")
        .arg(module ? module->id() : QString(), m_model->isSearching() ? QStringLiteral("search") : QString())
        .arg(std::lround(target.coreSize.width))
        .arg(std::lround(target.coreSize.height))
        .arg(devicePixelRatioF())
        .arg(pal.isDark ? 1 : 0)
        .arg(pal.background.name(QColor::HexArgb), battery);
}

void NotchRootView::settleGone(QWidget* gone) {
    if (!gone) return;
    if (gone == m_panelImage->watched() && m_panelImage->showsNewView()) {
        delete m_witness.data();
        // Out of the window's tree (and hidden by that): it only listens.
        m_witness = gone;
        gone->setParent(nullptr);
        return;
    }
    gone->deleteLater();
}

void NotchRootView::switchContent() {
    const kit::Transition transition = kit::notchContent();
    if (QWidget* old = m_content) {
        QPointer<QWidget> gone(old);
        QPointer<NotchRootView> self(this);
        kit::remove(old, transition, [self, gone] {
            if (self) self->settleGone(gone);
            else if (gone) gone->deleteLater();
        });
    }
    m_contentFor = m_model->presentation();
    m_content = makeContent(m_contentFor);
    if (m_contentFor.kind() == NotchPresentation::Kind::expanded) {
        // The image of the last open panel stays for this one when nothing it shows changed since.
        m_panelImage->watch(m_content, panelKey());
    }
    if (m_witness && m_witness != m_panelImage->watched()) {
        m_witness->deleteLater();
        m_witness = nullptr;
    }
    if (!m_content) return;
    m_content->setParent(m_body);
    place();
    m_content->raise();
    kit::insert(m_content, transition);
}

void NotchRootView::onGulp() {
    const int serial = m_model->gulpSerial();
    if (serial < 1) return;
    if (!m_pulse) {
        m_pulse = new LightPulse(kit::NotchShape{m_radii.value().width(), m_radii.value().height()}, m_notch);
        m_pulse->raise();  // shown while it pulses
        place();
    }
    m_pulse->setTrigger(serial);
    // The bounce: stretched down a little about the top centre, and back.
    if (!m_notch->graphicsEffect())
        m_notch->setGraphicsEffect(new views::Stretch(
            [this] {
                const double v = GulpBounce::valueAt(m_bounce.value());
                return QPointF(1 + (v - 1) * 0.6, v);
            },
            [this] { return QPointF(m_notch->width() / 2.0, kMargin); }));
    m_bounce.setImmediately(0);
    m_bounce.animateTo(GulpBounce::kDuration, Animation::linear(GulpBounce::kDuration));
}

void NotchRootView::onDroplet() {
    const auto& droplet = m_model->droplet();
    if (!droplet) {
        delete m_droplet.data();
        m_dropletID = QUuid();
        return;
    }
    if (m_droplet && droplet->id == m_dropletID) {
        m_droplet->setImage(droplet->image);
        return;
    }
    // A new drop replaces the flight: it starts again from its own point.
    delete m_droplet.data();
    m_dropletID = droplet->id;
    m_droplet = new DropletView(
        droplet->image, droplet->start,
        [this] {
            const NotchShapeSpec s = targetShape();
            return QPointF(notchCentreX() + s.horizontalOffset, s.coreSize.height);
        },
        [this] { return targetShape().coreSize.width; }, this);
    m_droplet->setGeometry(rect());
    m_droplet->raise();
    m_droplet->show();
}

void NotchRootView::clicked() {
    const auto kind = m_model->presentation().kind();
    if (kind == NotchPresentation::Kind::collapsed || kind == NotchPresentation::Kind::preview) {
        m_model->send(NotchEvent::tap);
    } else if (m_model->onTapWhileOpen) {
        m_model->onTapWhileOpen();
    }
}

void NotchRootView::populateContextMenu(QMenu* menu) {
    menu->addAction(QStringLiteral("Abrir painel"), this, [this] { m_model->send(NotchEvent::openRequested); });
    menu->addSeparator();
    menu->addAction(QStringLiteral("Ajustes"), this, [this] {
        m_model->send(NotchEvent::dismiss);
        m_model->dependencies().commands.openSettings(std::nullopt);
    });
    menu->addAction(QStringLiteral("Sair do Velto Deck"), this,
                    [this] { m_model->dependencies().commands.quit(); });
}

void NotchRootView::paintEvent(QPaintEvent* event) {
    if (m_visibility.value() <= 0.001) return;
    if (m_composited && !m_open) return;
    // What place() set last: the outline and colour as placed.
    const Drawn now{m_drawn.outline, m_drawn.radii, m_drawn.fill, 1.0, m_drawn.open};
    if (!m_composited) {
        // The window is cut to the outline's polygon without blending: those pixels, and one
        // more all round (the cut's staircase edge lies within a pixel), are filled solid. Filled
        // as rectangles, so a new size costs no stroke of the outline and no image to clear.
        QPainter p(this);
        for (const QRect& r : event->region() & solid()) p.fillRect(r, now.fill);
        return;
    }
    // Drawn once per outline into an image; a repaint of a part copies that part.
    const double dpr = std::max(1.0, devicePixelRatioF());
    if (m_under.isNull() || !(now == m_underFor) || m_under.devicePixelRatio() != dpr) {
        m_underFor = now;
        drawUnder(dpr);
    }
    QPainter p(this);
    if (m_composited) p.setOpacity(std::clamp(m_visibility.value(), 0.0, 1.0));
    copyParts(p, event->region(), m_underAt, m_under);
}

// What lies under the open notch with a compositor: its soft shadow below and around it.
void NotchRootView::drawUnder(double dpr) {
    const QRectF outline = m_underFor.outline;
    const QSizeF radii = m_underFor.radii;
    const QRect area = drawnRect(m_underFor).adjusted(-1, -1, 1, 1);
    m_underAt = area.topLeft();
    m_under = kit::keptCanvas(m_underStore, (QSizeF(area.size()) * dpr).toSize(), (QSizeF(size()) * dpr).toSize(), dpr);
    m_under.fill(Qt::transparent);
    QPainter p(&m_under);
    p.translate(-m_underAt);  // whole pixels: the same pixels as drawn in place
    const double scale = 0.5;  // blurred at half size: nobody sees the difference in a shadow
    if (m_shadow.isNull() || m_shadowFor != outline.size() || m_shadowRadii != radii) {
        const double sigma = kShadowRadius / 2 * scale;
        const int pad = images::blurPadding(sigma);
        QImage shape((outline.size() * scale).toSize() + QSize(2 * pad, 2 * pad), QImage::Format_ARGB32_Premultiplied);
        shape.fill(Qt::transparent);
        {
            QPainter sp(&shape);
            sp.setRenderHint(QPainter::Antialiasing);
            sp.translate(pad, pad);
            sp.scale(scale, scale);
            sp.fillPath(kit::NotchShape{radii.width(), radii.height()}.path(QRectF(QPointF(), outline.size())), kit::black(0.3));
        }
        m_shadow = images::gaussianBlur(shape, sigma);
        m_shadowFor = outline.size();
        m_shadowRadii = radii;
    }
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // The image has the blur's margin twice: room for the shape's spread and the blur's own.
    const double lead = 2 * images::blurPadding(kShadowRadius / 2 * scale) / scale;
    const QRectF target(outline.left() - lead, outline.top() + kShadowOffset - lead, m_shadow.width() / scale,
                        m_shadow.height() / scale);
    p.drawImage(target, m_shadow);
}

}  // namespace velto
