#include "ui/radial/RadialView.h"

#include "core/logging/Log.h"
#include "core/support/Clock.h"
#include "ui/kit/Fonts.h"
#include "ui/kit/NotchPalette.h"
#include "ui/kit/SymbolCatalog.h"
#include "ui/radial/PlayerFace.h"
#include "ui/radial/RadialDial.h"
#include "ui/radial/RadialLabels.h"
#include "ui/radial/RadialShapes.h"

#include <QBitmap>
#include <QConicalGradient>
#include <QEvent>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace velto {

namespace {

using Sel = RadialGeometry::Selection;
constexpr QPointF kC(RadialView::kCenter, RadialView::kCenter);

QColor grey(double level, double alpha = 1) { return kit::srgb(level, level, level, alpha); }
// A disabled item is faded as the panel's disabled controls are: its label still reads at 3:1.
double disabledOpacity() { return kit::disabledOpacity(kit::NotchPalette::dark()); }
QColor labelInk() { return RadialView::labelColor(true); }
QColor black(double a) { return kit::black(a); }
QColor withAlpha(QColor c, double alpha) {
    c.setAlphaF(float(std::clamp(alpha, 0.0, 1.0) * c.alphaF()));
    return c;
}
QRectF around(QPointF c, double w, double h) { return QRectF(c.x() - w / 2, c.y() - h / 2, w, h); }
// Where a cached picture of `r` is drawn: cached pictures cover whole points, so that at rest they
// are copied, not resampled (a resampled picture also wakes Qt's drawing threads).
QPointF corner(const QRectF& r) { return QPointF(r.toAlignedRect().topLeft()); }
// A picture drawn moved by whole pixels is copied; only one turned or scaled is resampled, and the
// raster engine copies only with the smoothing hint off.
// Its edges are not smoothed: each picture fades out inside its margin, and a picture drawn with
// smoothed edges is filled in several spans a row.
void blit(QPainter& p, QPointF at, const QPixmap& picture) {
    const bool transformed = p.transform().type() > QTransform::TxTranslate;
    const bool smooth = p.testRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform, transformed);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.drawPixmap(at, picture);
    p.setRenderHint(QPainter::Antialiasing, smooth);
}
QRectF square(QPointF c, double r) { return around(c, 2 * r, 2 * r); }
// A part's rectangle with its shadow's margin; nothing for a part not drawn: an empty rectangle
// grown would reach from the dial's corner, and a repaint is of the bounds of all it is asked.
QRectF margined(const QRectF& r, double left, double top, double right, double bottom) {
    return r.isEmpty() ? QRectF() : r.adjusted(-left, -top, right, bottom);
}

// The raster engine hands a fill of 96 spans or more to its threads and waits for them, which
// costs more in wake-ups than the filling; drawn in bands of fewer rows, a plain fill stays here.
constexpr int kBandRows = 60;

// A soft shadow without a blur pass: a few widening translucent copies of the shape.
void softShadow(QPainter& p, const QPainterPath& shape, double alpha, double radius, QPointF offset) {
    if (alpha <= 0) return;
    p.save();
    p.setPen(Qt::NoPen);
    constexpr int steps = 4;
    for (int i = steps; i >= 1; --i) {
        const double grow = radius * i / steps;
        QPainterPathStroker stroker;
        stroker.setWidth(2 * grow);
        stroker.setJoinStyle(Qt::RoundJoin);
        const QPainterPath wide = stroker.createStroke(shape).united(shape);
        p.setBrush(black(alpha / steps * 0.9));
        p.drawPath(wide.translated(offset));
    }
    p.restore();
}

// A circle's soft shadow, from a radial gradient.
void discShadow(QPainter& p, QPointF c, double r, double alpha, double radius, QPointF offset) {
    const QPointF o = c + offset;
    QRadialGradient g(o, r + radius);
    const double inner = std::max(0.0, (r - radius) / (r + radius));
    g.setColorAt(0, black(alpha));
    g.setColorAt(inner, black(alpha));
    g.setColorAt(1, black(0));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(square(o, r + radius));
}

// Text of at most `maxWidth`: shrunk down to `minFactor` of its size first, then cut.
void fittedText(QPainter& p, const QString& text, QFont font, const QRectF& box, double maxWidth, double minFactor,
                Qt::TextElideMode elide, const QColor& color, int flags = Qt::AlignCenter) {
    QFontMetricsF m(font);
    double w = m.horizontalAdvance(text);
    if (w > maxWidth && w > 0) {
        const double f = std::max(minFactor, maxWidth / w);
        font.setPointSizeF(font.pointSizeF() * f);
        m = QFontMetricsF(font);
    }
    const QString shown = m.elidedText(text, elide, maxWidth);
    p.setFont(font);
    p.setPen(color);
    p.drawText(box, flags, shown);
}

// The icon of an item: picture, badge or symbol, in the order the caller asks for.
void itemIcon(QPainter& p, const RadialItem& item, QPointF c, double imageSide, double badgePts, double symbolPts,
              const QColor& color, bool badgeFirst) {
    const auto badge = [&] {
        p.setFont(kit::systemFont(badgePts, kit::Weight::bold));
        p.setPen(color);
        p.drawText(around(c, imageSide * 2, imageSide), Qt::AlignCenter, *item.badge);
    };
    const auto image = [&] { p.drawImage(around(c, imageSide, imageSide), *item.image); };
    if (badgeFirst && item.badge) badge();
    else if (item.image) image();
    else if (item.badge) badge();
    else kit::drawSymbol(p, around(c, symbolPts * 2, symbolPts * 2), item.symbol.value_or(QStringLiteral("circle")),
                         symbolPts, color);
}

// A soft halo behind an icon, standing in for a glow.
void halo(QPainter& p, QPointF c, double radius, const QColor& color) {
    if (color.alphaF() <= 0) return;
    QRadialGradient g(c, radius);
    g.setColorAt(0, color);
    g.setColorAt(0.45, withAlpha(color, 0.45));
    g.setColorAt(1, withAlpha(color, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(square(c, radius));
}

// The dark chip behind outside labels and the tooltip.
void chip(QPainter& p, const QRectF& r, double corner, double shadowAlpha, double shadowRadius, double shadowDy) {
    QPainterPath path;
    path.addRoundedRect(r, corner, corner);
    softShadow(p, path, shadowAlpha, shadowRadius * 0.5, QPointF(0, shadowDy));
    p.setPen(Qt::NoPen);
    p.setBrush(grey(0.16, 0.9));
    p.drawPath(path);
    p.setPen(QPen(kit::white(0.1), 0.5));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(r.adjusted(0.25, 0.25, -0.25, -0.25), corner, corner);
}

QString outsideText(const RadialItem& item) {
    // A short hint reads better outside the ring than the title, unless it carries keys.
    if (item.hint && item.hint->size() <= 26 && !item.hint->contains(QStringLiteral("  "))) return *item.hint;
    return item.title;
}

QString tooltipText(const RadialItem& item) {
    if (!item.isEnabled && item.disabledReason) return *item.disabledReason;
    if (item.hint) return *item.hint;
    return item.title;
}

QSizeF tooltipSize(const QString& text) {
    const QFontMetricsF m(kit::systemFont(11.5, kit::Weight::medium));
    return QSizeF(10 + 5 + 7 + m.horizontalAdvance(RadialLabels::shortened(text)) + 10, 26);
}

QSizeF outsideSize(const QString& text, bool selected, double s) {
    const QFontMetricsF m(kit::systemFont(11.5 * s, kit::Weight::medium));
    return QSizeF(10 * s + (selected ? 11 * s : 0) + m.horizontalAdvance(RadialLabels::shortened(text)) + 10 * s, 26 * s);
}

}  // namespace

RadialView::RadialView(RadialState& state, const Clock& clock, QWidget* parent)
    : QWidget(parent), m_state(state), m_clock(clock), m_appear(0.0, [this] { updateAll(); }),
      m_pull(QPointF(),
             [this] {
                 // The nudge moves in whole pixels: only a frame that lands on another pixel repaints,
                 // and the cached pictures blit without resampling.
                 const QPointF nudge = nudgePixels(m_appear.value());
                 if (nudge == m_nudgePainted) return;
                 m_nudgePainted = nudge;
                 if (m_nudgeMovesWindow) Q_EMIT nudged(nudge.toPoint());
                 else updateAll();
             }),
      m_rotation(0.0, [this] { updateAll(); }),
      m_grow(0.0,
             [this] {
                 // Only the selected label grows.
                 if (const std::optional<int> seg = m_shown.segment()) updateDial(labelBounds(*seg));
             }),
      m_lightAngle(0.0, [this] { lightMoved(); }), m_lightOn(0.0, [this] { lightMoved(); }),
      m_blobs(0.0, [this] {
          // The blobs and the necks joining them to the rim; not for a step too small to see, but
          // always where they come to rest.
          const double now = m_blobs.value();
          if (now != m_blobs.target() && std::abs(now - m_blobsPainted) < 0.01) return;
          m_blobsPainted = now;
          if (m_fan.segment) updateDial(fanRect(*m_fan.segment).adjusted(-60, -60, 60, 60));
      }),
      m_sweep(0.0, [this] {
          // Where the band was and where it is now; not for a step too small to see.
          if (m_sweep.value() != m_sweep.target() && std::abs(m_sweep.value() - m_sweepAngle) < 0.3) return;
          m_sweepAngle = m_sweep.value();
          const QRectF now = bandRect(m_sweep.value());
          updateDial(now.united(m_sweepPainted));
          m_sweepPainted = now;
      }),
      m_tipAt(QPointF(), [this] { updateTooltip(); }), m_tipShown(0.0, [this] { updateTooltip(); }),
      m_indicatorAt(0.0, [this] { updateDial(margined(indicatorRect(), 10, 8, 10, 14)); }) {
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TranslucentBackground);
    setMouseTracking(false);
    m_recordTimer = new QTimer(this);
    m_recordTimer->setInterval(33);  // the record turns at most 30 times a second
    connect(m_recordTimer, &QTimer::timeout, this, [this] { updateDial(recordRect()); });
    m_timeTimer = new QTimer(this);
    m_timeTimer->setInterval(1000);
    connect(m_timeTimer, &QTimer::timeout, this, [this] {
        const double s = m_state.scale();
        // The times and the progress arc, on the face's left.
        updateDial(QRectF(kCenter - 140 * s, kCenter - 140 * s, 90 * s, 280 * s));
    });

    connect(&m_state, &RadialState::ringsChanged, this, &RadialView::ringChanged);
    connect(&m_state, &RadialState::ringIndexChanged, this, &RadialView::ringChanged);
    connect(&m_state, &RadialState::appearanceChanged, this, &RadialView::ringChanged);
    connect(&m_state, &RadialState::selectionChanged, this, &RadialView::selectionChanged);
    connect(&m_state, &RadialState::visibleChanged, this, &RadialView::visibleChanged);
    connect(&m_state, &RadialState::dialRotationChanged, this, &RadialView::rotationChanged);
    connect(&m_state, &RadialState::firedIDChanged, this, &RadialView::firedChanged);
    m_appear.setImmediately(m_state.isVisible() ? 1 : 0);
    m_shown = m_state.selection();
    m_pull.setImmediately(pullTarget());
    m_indicatorAt.setImmediately(m_state.ringIndex());
    m_indicatorRings = m_state.rings().size();
}

RadialView::~RadialView() = default;

void RadialView::setBlended(bool blended) {
    if (blended == m_blended) return;
    m_blended = blended;
    // The base is drawn on the window's black when unblended.
    m_cacheKey.clear();
    invalidateCaches();
}

QTransform RadialView::restingTransform() const {
    const double f = factor();
    QTransform t;
    t.translate(std::round(width() / 2.0), std::round(height() / 2.0));
    t.scale(f, f);
    t.translate(-kCenter, -kCenter);
    return t;
}

QRect RadialView::backdropArea() const {
    const RadialGeometry g = m_state.geometry();
    // The glass flows out past the rim up to its satellites (fanRect's reach).
    const double reach = m_state.style() == RadialStyle::glass ? g.satelliteRadius() + 28 * m_state.scale() + 14
                                                               : g.outerRadius() + 1;
    return restingTransform().mapRect(square(kC, reach)).toAlignedRect() & rect();
}

void RadialView::setBackdrop(std::optional<kit::WindowBackdrop> backdrop) {
    if (!backdrop && !m_backdrop) return;
    m_backdrop = std::move(backdrop);
    m_backdropRect = m_backdrop ? backdropArea() : QRect();
    m_backdropBrush.reset();
    // Only what shows it is drawn again, by the next prepare or paint: the disc and the glass fans.
    m_blobMask = {};
    m_baseStale = true;
    update();
}

const QBrush& RadialView::backdropBrush() const {
    // The material's device pixels cover m_backdropRect of the view; the brush maps them to dial
    // points. Made once per backdrop and size: each fan that opens fills with it.
    const double scale = m_backdrop->blurred().devicePixelRatio() * factor();
    if (!m_backdropBrush || m_backdropBrushScale != scale) {
        const QPointF origin = restingTransform().inverted().map(QPointF(m_backdropRect.topLeft()));
        m_backdropBrush = QBrush(m_backdrop->material());
        m_backdropBrush->setTransform(QTransform::fromTranslate(origin.x(), origin.y()).scale(1 / scale, 1 / scale));
        m_backdropBrushScale = scale;
    }
    return *m_backdropBrush;
}

QSize RadialView::sizeHint() const { return QSize(int(kSide), int(kSide)); }

double RadialView::factor() const { return std::min(width(), height()) / kSide; }

QTransform RadialView::dialTransform(std::optional<double> appearing) const {
    const double f = factor();
    const double appear = appearing.value_or(m_appear.value());
    const double grow = m_state.reduceMotion() ? 1.0 : 0.86 + 0.14 * std::clamp(appear, 0.0, 1.2);
    const QPointF nudge = m_nudgeMovesWindow ? QPointF() : nudgePixels(appear);
    QTransform t;
    t.translate(std::round(width() / 2.0) + nudge.x(), std::round(height() / 2.0) + nudge.y());
    t.scale(f * grow, f * grow);
    t.translate(-kCenter, -kCenter);
    return t;
}

QPointF RadialView::nudgePixels(double appear) const {
    const double grow = m_state.reduceMotion() ? 1.0 : 0.86 + 0.14 * std::clamp(appear, 0.0, 1.2);
    const QPointF pull = m_pull.value() * factor() * grow;
    return QPointF(std::round(pull.x()), std::round(pull.y()));
}

QRectF RadialView::dialBounds() const {
    // Everything the dial may draw, in dial points, with the shadows.
    QRectF r = m_baseRect.united(square(kC, m_state.geometry().outerRadius() + 40 * m_state.scale() + 16));
    if (const QRectF i = indicatorRect(); !i.isEmpty()) r = r.united(i.adjusted(-10, -8, 10, 14));
    if (m_fan.segment) r = r.united(fanRect(*m_fan.segment).adjusted(-60, -60, 60, 60));
    if (const QRectF t = shownTooltipRect(); !t.isEmpty()) r = r.united(t.adjusted(-12, -8, 12, 14));
    if (const QRectF t = tooltipRect(m_state.selection()); !t.isEmpty()) r = r.united(t.adjusted(-12, -8, 12, 14));
    for (std::size_t i = 0; i < m_outside.size(); ++i)
        if (m_outside[i]->value() > 0.001 || m_outside[i]->target() > 0) r = r.united(outsideRect(int(i)).adjusted(-8, -6, 8, 10));
    return r;
}

QPointF RadialView::pullTarget() const { return RadialDial::pull(m_state); }

void RadialView::updateDial(const QRectF& dialRect) {
    if (dialRect.isEmpty()) return;
    update(dialTransform().mapRect(dialRect).toAlignedRect().adjusted(-2, -2, 2, 2));
}

void RadialView::updateAll() {
    // The dial at its largest, wherever the nudge has it; the rest of the panel stays empty.
    update(dialTransform(1.2).mapRect(dialBounds()).toAlignedRect().adjusted(-16, -16, 16, 16) & rect());
}

void RadialView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The resize a hidden widget is sent when first shown changes nothing drawn at that size.
    if (m_cachesValid && size() == m_cacheSize) return;
    m_cacheKey.clear();
    invalidateCaches();
}

void RadialView::invalidateCaches() {
    m_cachesValid = false;
    m_tipSizes.clear();
    m_recordKey = -1;
    m_sheen = {};
    m_blobMask = {};
    m_blobRest = {};
    m_light = {};
    update();
}

void RadialView::ringChanged() {
    // A new ring is inserted at once: its selection, fan and light start afresh.
    m_shown = m_state.selection();
    m_fan = {};
    m_grow.setImmediately(1);
    m_blobs.setImmediately(0);
    openFan();
    glassLight();
    sweepHighlight(Sel::none(), false);
    springOutsideLabels(false);
    moveTooltip(false);
    springIndicator();
    m_pull.setImmediately(pullTarget());
    // Opening the menu sets its rings again: when they look as they did, the pictures drawn for
    // them stay, and the opening draws nothing anew.
    const QByteArray key = cacheKey();
    if (key != m_cacheKey) {
        m_cacheKey = key;
        invalidateCaches();
    } else {
        update();
    }
    syncMusicTimers();
    Q_EMIT shapeChanged();
}

QByteArray RadialView::cacheKey() const {
    // Everything the cached pictures show; the actions and what is drawn live are left out.
    QByteArray key;
    const auto add = [&key](const QString& text) { key += text.toUtf8() + '\x1f'; };
    const auto addImage = [&add](const std::optional<QImage>& image) {
        add(image ? QString::number(image->cacheKey()) : QString());
    };
    add(QString::number(m_state.scale()) + QString::number(int(m_state.style())) + m_state.accent().name(QColor::HexArgb) +
        QString::number(m_state.showsLabels()) + QString::number(m_state.labelsOutside()));
    const RadialRing* ring = m_state.ring();
    if (!ring) return key;
    add(ring->id() + QString::number(int(ring->style)) + QString::number(ring->logoOnly) + QString::number(ring->media.has_value()));
    add(ring->centerSymbol);
    add(ring->centerLabel);
    add(ring->centerDetail.value_or(QString()));
    addImage(ring->centerImage);
    const std::function<void(const RadialItem&)> addItem = [&](const RadialItem& item) {
        add(item.id);
        add(item.title);
        add(item.symbol.value_or(QString()));
        add(item.badge.value_or(QString()));
        add(item.hint.value_or(QString()) + QString::number(item.isEnabled) + QString::number(item.isPlaceholder));
        add(item.disabledReason.value_or(QString()));
        addImage(item.image);
        add(QString::number(item.children.size()));
        for (const RadialItem& child : item.children) addItem(child);
    };
    for (const RadialItem& item : ring->items) addItem(item);
    return key;
}

std::optional<int> RadialView::fanSegment(const Sel& selection) const {
    const std::optional<int> s = selection.segment();
    if (!s || m_state.satellites(*s) <= 0) return std::nullopt;
    return s;
}

void RadialView::selectionChanged() {
    const Sel before = m_shown;
    const Sel now = m_state.selection();
    m_shown = now;
    // Only what the two selections draw: their sectors, labels, fans and tooltips.
    updateDial(selectionBounds(before));
    updateDial(selectionBounds(now));
    if (before.segment() != now.segment()) {
        m_grow.setImmediately(0);
        if (now.segment()) m_grow.animateTo(1, kit::Animation::spring(0.14, 0.85));
    }
    if (fanSegment(now) != m_fan.segment) openFan();
    glassLight();
    // Without a compositor the window is cut to what the selection draws: nothing may glide.
    sweepHighlight(before, m_blended);
    springOutsideLabels(m_blended);
    moveTooltip(m_blended);
    const QPointF target = pullTarget();
    if (target != m_pull.target()) {
        if (m_state.reduceMotion()) {
            m_pull.setImmediately(target);
            update();
        } else {
            m_pull.animateTo(target, kit::Animation::spring(0.3, 0.5));
        }
    }
    Q_EMIT shapeChanged();
}

void RadialView::openFan() {
    const std::optional<int> segment = fanSegment(m_state.selection());
    if (m_fan.segment) updateDial(fanRect(*m_fan.segment));
    m_fan.segment = segment;
    m_fan.pops.clear();
    // Without a compositor the window is cut to the fan at rest: it is there at once.
    if (m_state.style() == RadialStyle::glass) {
        m_blobs.setImmediately(segment && !m_blended ? 1 : 0);
        if (segment && m_blended) m_blobs.animateTo(1, kit::Animation::spring(0.42, 0.68));
    }
    if (!segment) return;
    const int count = m_state.satellites(*segment);
    for (int k = 0; k < count; ++k) {
        auto pop = std::make_unique<kit::Animated<double>>(0.0, [this] {
            if (m_fan.segment) updateDial(fanRect(*m_fan.segment));
        });
        // Each satellite pops in a little after the one before.
        if (m_blended) pop->animateTo(1, kit::Animation::spring(0.28, 0.72).delayed(k * 0.025));
        else pop->setImmediately(1);
        m_fan.pops.push_back(std::move(pop));
    }
    updateDial(fanRect(*segment));
}

void RadialView::lightMoved() {
    // The light repaints the whole disc: a frame that would move it by less than a glance can tell
    // is skipped, so the springs' long tails cost nothing; where it comes to rest is always drawn.
    const QPointF now(m_lightAngle.value(), m_lightOn.value());
    const bool resting = now == QPointF(m_lightAngle.target(), m_lightOn.target());
    if (!resting && std::abs(now.x() - m_lightPainted.x()) < 0.5 && std::abs(now.y() - m_lightPainted.y()) < 0.02) return;
    if (now == m_lightPainted) return;
    // Where the light was and where it is: the glow's circle and the rim's arc at both angles.
    updateDial(lightRect(m_lightPainted.x()).united(lightRect(now.x())));
    m_lightPainted = now;
}

QRectF RadialView::lightRect(double angle) const {
    const RadialGeometry g = m_state.geometry();
    const double R = g.outerRadius();
    const QRectF disc = square(kC, R + 1);
    QRectF r = square(kC + RadialGeometry::point(angle, 0.62 * R), 135 * m_state.scale()).intersected(disc);
    // The arc fades out 58° to either side of the light.
    for (double a = -60; a <= 60; a += 5) r = r.united(square(kC + RadialGeometry::point(angle + a, R), 1.5));
    return r.adjusted(-3, -3, 3, 3);
}

void RadialView::glassLight() {
    if (m_state.style() != RadialStyle::glass) return;
    const Sel s = m_state.selection();
    const RadialRing* ring = m_state.ring();
    std::optional<double> light;
    if (const std::optional<int> seg = s.segment();
        seg && ring && *seg >= 0 && *seg < int(ring->items.size()) && ring->items[size_t(*seg)].isEnabled)
        light = m_state.geometry().angleOfSegment(*seg);
    if (light) {
        // The light turns the short way round.
        const double from = m_lightAngle.target();
        double d = std::fmod(*light - from, 360.0);
        if (d > 180) d -= 360;
        if (d < -180) d += 360;
        if (m_lightOn.target() <= 0 && !m_lightOn.isRunning() && m_lightOn.value() <= 0) m_lightAngle.setImmediately(from + d);
        else m_lightAngle.animateTo(from + d, kit::Animation::spring(0.34, 0.82));
    }
    const double on = light ? 1 : 0;
    if (on != m_lightOn.target()) m_lightOn.animateTo(on, kit::Animation::easeOut(0.2));
}

std::optional<int> RadialView::highlightSegment(const Sel& selection) const {
    const RadialRing* ring = m_state.ring();
    const std::optional<int> seg = selection.segment();
    if (!ring || !seg || *seg < 0 || *seg >= int(ring->items.size()) || ring->style == RadialRing::Style::music ||
        m_state.style() == RadialStyle::glass)
        return std::nullopt;
    return seg;
}

QRectF RadialView::bandRect(double angle) const {
    const RadialGeometry g = m_state.geometry();
    return RadialShapes::sector(QRectF(0, 0, kSide, kSide), angle - g.sweep() / 2 - 1, angle + g.sweep() / 2 + 1,
                                g.coreRadius() - 2, g.outerRadius() + 2)
        .boundingRect();
}

void RadialView::sweepHighlight(const Sel& before, bool animated) {
    const std::optional<int> now = highlightSegment(m_state.selection());
    if (!now) return;
    const double angle = m_state.geometry().angleOfSegment(*now);
    // From nothing the band appears in place; from another sector it sweeps the short way round.
    if (!animated || !highlightSegment(before)) {
        m_sweep.setImmediately(angle);
        m_sweepPainted = bandRect(angle);
        m_sweepAngle = angle;
        return;
    }
    const double from = m_sweep.value();
    double d = std::fmod(angle - from, 360.0);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    if (d == 0) return;
    m_sweep.animateTo(from + d, kit::Animation::spring(0.14, 0.85));
}

void RadialView::springOutsideLabels(bool animated) {
    const RadialRing* ring = m_state.ring();
    const std::size_t count = ring ? ring->items.size() : 0;
    if (m_outside.size() != count) {
        m_outside.clear();
        for (std::size_t i = 0; i < count; ++i)
            m_outside.push_back(std::make_unique<kit::Animated<double>>(
                0.0, [this, i] { updateDial(margined(outsideRect(int(i)), 8, 6, 8, 10)); }));
    }
    const std::optional<int> selected = m_state.selection().segment();
    for (std::size_t i = 0; i < count; ++i) {
        // Only the selected item's label shows, and not while its satellites are out.
        const double target = selected == int(i) && !outsideRect(int(i)).isEmpty() ? 1 : 0;
        kit::Animated<double>& label = *m_outside[i];
        if (label.target() == target && (animated || !label.isRunning())) continue;
        if (animated) label.animateTo(target, kit::Animation::spring(0.14, 0.85));
        else label.setImmediately(target);
    }
}

QRectF RadialView::shownTooltipRect() const {
    if (!m_tip.itemID || m_tipShown.value() <= 0.001) return {};
    return QRectF(m_tipAt.value(), m_tip.size);
}

void RadialView::updateTooltip() {
    // The chip where it was drawn last and where it is now, with its shadow.
    const QRectF now = shownTooltipRect();
    const QRectF both = now.isEmpty() ? m_tipPainted : m_tipPainted.isEmpty() ? now : now.united(m_tipPainted);
    updateDial(margined(both, 12, 8, 12, 14));
    m_tipPainted = now;
}

void RadialView::moveTooltip(bool animated) {
    const Sel sel = m_state.selection();
    const QRectF target = tooltipRect(sel);
    const RadialItem* item = target.isEmpty() ? nullptr : m_state.item(sel);
    const std::optional<QString> id = item ? std::optional<QString>(item->id) : std::nullopt;
    const bool moved = id != m_tipTarget;
    const bool wasShown = m_tip.itemID && m_tipShown.value() > 0.001;
    m_tipTarget = id;
    if (item) m_tip = {id, tooltipText(*item), !item->isEnabled, target.size()};
    if (!animated) {
        if (item) m_tipAt.setImmediately(target.topLeft());
        m_tipShown.setImmediately(item ? 1 : 0);
        if (!item) m_tip.itemID.reset();
    } else if (!moved) {
        if (item && m_tipAt.target() != target.topLeft()) m_tipAt.setImmediately(target.topLeft());
    } else if (item) {
        // From another item it slides over; from nothing it fades in where it belongs.
        if (wasShown) m_tipAt.animateTo(target.topLeft(), kit::Animation::spring(0.14, 0.85));
        else m_tipAt.setImmediately(target.topLeft());
        m_tipShown.animateTo(1, kit::Animation::spring(0.14, 0.85));
    } else {
        // It fades out with the last text it showed.
        m_tipShown.animateTo(0, kit::Animation::spring(0.14, 0.85));
    }
    updateTooltip();
}

void RadialView::springIndicator() {
    const double index = m_state.ringIndex();
    const std::size_t rings = m_state.rings().size();
    // A switch on the shown dial glides to the new mark; an opening or other rings show it at once.
    const bool glide = m_state.isVisible() && m_appear.value() > 0.001 && rings == m_indicatorRings;
    m_indicatorRings = rings;
    if (m_indicatorAt.target() == index) return;
    if (glide) m_indicatorAt.animateTo(index, kit::Animation::spring(0.2, 0.85));
    else m_indicatorAt.setImmediately(index);
}

void RadialView::visibleChanged() {
    const double target = m_state.isVisible() ? 1 : 0;
    if (!m_blended) {
        m_appear.setImmediately(target);
        update();
    } else if (m_state.reduceMotion()) m_appear.animateTo(target, kit::Animation::easeOut(0.12));
    else m_appear.animateTo(target, kit::Animation::spring(0.26, 0.82));
    syncMusicTimers();
    Q_EMIT shapeChanged();
}

void RadialView::rotationChanged() {
    const double target = m_state.dialRotation();
    // A switch turns the dial at once; its return to rest is sprung.
    if (target != 0 || m_state.reduceMotion()) m_rotation.setImmediately(target);
    else m_rotation.animateTo(0, kit::Animation::spring(0.5, 0.78));
    update();
}

void RadialView::firedChanged() {
    // The flash belongs to the selected item or satellite, or the player's buttons.
    updateDial(selectionBounds(m_shown));
    if (const RadialRing* ring = m_state.ring(); ring && ring->style == RadialRing::Style::music) updateDial(m_baseRect);
}

void RadialView::syncMusicTimers() {
    const RadialRing* ring = m_state.ring();
    const bool face = ring && ring->style == RadialRing::Style::music && ring->media && m_state.isVisible();
    const bool spinning = face && ring->media->isPlaying;
    if (spinning && !m_recordTimer->isActive()) m_recordTimer->start();
    if (!spinning) m_recordTimer->stop();
    if (face && !m_timeTimer->isActive()) m_timeTimer->start();
    if (!face) m_timeTimer->stop();
}

QRectF RadialView::fanRect(int segment) const {
    const RadialGeometry g = m_state.geometry();
    const double s = m_state.scale();
    const double d = (m_state.style() == RadialStyle::glass ? 50 : 40) * s;
    QRectF r;
    for (double a : g.satelliteAngles(segment, m_state.satellites(segment)))
        r = r.united(square(kC + RadialGeometry::point(a, g.satelliteRadius()), d * 0.56 + 12));
    return r;
}

QRectF RadialView::tooltipRect(const Sel& selection) const {
    const RadialItem* item = m_state.item(selection);
    if (!item || selection.kind == Sel::Kind::none) return {};
    const bool outsideLabels = m_state.showsLabels() && m_state.labelsOutside();
    if (outsideLabels && item->isEnabled && selection.kind != Sel::Kind::satellite) return {};
    const RadialGeometry g = m_state.geometry();
    const double s = m_state.scale();
    double angle = g.angleOfSegment(selection.segmentIndex);
    if (selection.kind == Sel::Kind::satellite) {
        const std::vector<double> angles = g.satelliteAngles(selection.segmentIndex, m_state.satellites(selection.segmentIndex));
        if (selection.satelliteIndex < 0 || selection.satelliteIndex >= int(angles.size())) return {};
        angle = angles[size_t(selection.satelliteIndex)];
    }
    const bool far = selection.kind == Sel::Kind::satellite || fanSegment(selection).has_value();
    const double distance =
        far ? g.satelliteRadius() + 34 * s : g.outerRadius() + RadialDial::outsideDistance(angle, int(m_state.rings().size()), s);
    // Measured once per text: the selection asks for its tooltip's place several times a change.
    const QString text = tooltipText(*item);
    auto known = m_tipSizes.constFind(text);
    if (known == m_tipSizes.constEnd()) known = m_tipSizes.insert(text, tooltipSize(text));
    const QSizeF size = *known;
    return QRectF(RadialLabels::anchored(angle, distance, kCenter, size), size);
}

QRectF RadialView::outsideRect(std::optional<int> segment) const {
    const RadialRing* ring = m_state.ring();
    if (!ring || !segment || *segment < 0 || *segment >= int(ring->items.size()) || !m_state.showsLabels() ||
        !m_state.labelsOutside() || ring->style == RadialRing::Style::music || m_state.satellites(*segment) > 0)
        return {};
    const RadialGeometry g = m_state.geometry();
    const double s = m_state.scale();
    const double angle = g.angleOfSegment(*segment);
    const QSizeF size = outsideSize(outsideText(ring->items[size_t(*segment)]), true, s) * 1.04;
    return QRectF(RadialLabels::anchored(angle, g.outerRadius() + RadialDial::outsideDistance(angle, int(m_state.rings().size()), s),
                                         kCenter, size),
                  size);
}

QRectF RadialView::labelBounds(int segment) const {
    // The label grows and glows a little past its sector.
    const RadialGeometry g = m_state.geometry();
    const double s = m_state.scale();
    const QPointF label = kC + RadialGeometry::point(g.angleOfSegment(segment), (g.coreRadius() + g.outerRadius()) / 2 + 2 * s);
    return around(label, 110 * s, 80 * s);
}

QRectF RadialView::selectionBounds(const Sel& selection) const {
    if (selection.kind == Sel::Kind::none) return {};
    const RadialGeometry g = m_state.geometry();
    const int seg = selection.segmentIndex;
    const auto [start, end] = RadialDial::highlight(seg, g.sweep());
    QRectF r = RadialShapes::sector(QRectF(0, 0, kSide, kSide), start - 1, end + 1, g.coreRadius() - 2, g.outerRadius() + 2)
                   .boundingRect();
    r = r.united(labelBounds(seg));
    // The core's rim brightens when nothing is selected.
    r = r.united(square(kC, g.coreRadius() + 2));
    if (fanSegment(selection)) r = r.united(fanRect(seg));
    r = r.united(margined(tooltipRect(selection), 12, 8, 12, 14));
    r = r.united(margined(outsideRect(selection.segment()), 8, 6, 8, 10));
    if (const RadialRing* ring = m_state.ring(); ring && ring->style == RadialRing::Style::music && ring->media)
        r = r.united(square(kC, g.outerRadius()));
    return r;
}

QRectF RadialView::indicatorRect() const {
    const std::size_t n = m_state.rings().size();
    if (n < 2) return {};
    const double s = m_state.scale();
    const double w = 10 * s * 2 + 18 * s + 7 * s * double(n - 1) + 8 * s * double(n - 1);
    return around(QPointF(kCenter, kCenter + m_state.geometry().outerRadius() + 30 * s), w, 21 * s);
}

QRectF RadialView::recordRect() const { return square(kC, 76 * m_state.scale() + 2); }

QRegion RadialView::drawnRegion() const {
    if (m_state.isVisible() == false && m_appear.value() <= 0.001) return {};
    // At rest: the region is what the dial covers once it has grown in, to the edge of what is
    // opaque (without a compositor the shadows would fall on black).
    const QTransform t = dialTransform(1.0);
    const RadialGeometry g = m_state.geometry();
    const double s = m_state.scale();
    // The disc's many rows are worked out once per place and size.
    const QRect disc = t.mapRect(square(kC, g.outerRadius() + 1)).toAlignedRect();
    if (disc != m_discRect) {
        m_discRect = disc;
        m_disc = QRegion(disc, QRegion::Ellipse);
    }
    QRegion region = m_disc;
    const auto rounded = [&](const QRectF& r, double corner) {
        if (r.isEmpty()) return;
        QPainterPath path;
        path.addRoundedRect(r, corner, corner);
        region += QRegion(t.map(path).toFillPolygon().toPolygon());
    };
    rounded(indicatorRect(), indicatorRect().height() / 2);
    if (m_fan.segment) {
        const double d = (m_state.style() == RadialStyle::glass ? 50 : 40) * s;
        const std::vector<double> angles = g.satelliteAngles(*m_fan.segment, m_state.satellites(*m_fan.segment));
        if (m_state.style() == RadialStyle::glass && !angles.empty()) {
            // The glass flows out to its blobs between the rim and the satellites: the mask they
            // come to rest in.
            const QImage& mask = restingBlobMask();
            const QRectF area = blobArea();
            QTransform toDial;
            toDial.translate(area.left(), area.top());
            toDial.scale(area.width() / mask.width(), area.height() / mask.height());
            // Worked out once per mask and place: the pointer going to and fro opens the same fan
            // again and again.
            const QTransform place = toDial * t;
            if (m_blobRegionMask != mask.cacheKey() || m_blobRegionPlace != place) {
                m_blobRegion = place.map(QRegion(QBitmap::fromImage(mask.createAlphaMask())));
                m_blobRegionMask = mask.cacheKey();
                m_blobRegionPlace = place;
            }
            region += m_blobRegion;
        }
        const Sel sel = m_state.selection();
        for (std::size_t j = 0; j < angles.size(); ++j) {
            // A selected satellite is drawn an eighth larger.
            const bool selected = sel.kind == Sel::Kind::satellite && sel.satelliteIndex == int(j);
            const double r = d / 2 * (selected ? 1.12 : 1) + 0.5;
            region += QRegion(t.mapRect(square(kC + RadialGeometry::point(angles[j], g.satelliteRadius()), r)).toAlignedRect(),
                              QRegion::Ellipse);
        }
    }
    rounded(tooltipRect(m_state.selection()), 8);
    rounded(outsideRect(m_state.selection().segment()), 8 * s * 1.04);
    return region;
}

// ----- caches -----

QPixmap RadialView::renderLayer(const QRectF& dialRect, const std::function<void(QPainter&)>& paint) const {
    // Device pixels of the dial at its resting size, so that the cache blits one to one.
    // Never below one pixel per point: a pixmap denser than its device is scaled down when drawn.
    const double scale = std::max(1.0, factor() * devicePixelRatioF());
    const QRectF area(dialRect.toAlignedRect());
    QPixmap pix((area.size() * scale).toSize() + QSize(2, 2));
    pix.setDevicePixelRatio(scale);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.translate(-area.topLeft());
    paint(p);
    return pix;
}

void RadialView::renderBase() {
    m_baseStale = false;
    m_base = renderLayer(m_baseRect, [this](QPainter& p) { paintBase(p); });
    if (!m_blended) {
        // Unblended the disc lies on the window's black: put on it once, as each frame would, the
        // base is then copied into a frame whole.
        QPixmap ground(m_base.size());
        ground.setDevicePixelRatio(m_base.devicePixelRatio());
        ground.fill(Qt::black);
        QPainter p(&ground);
        p.drawPixmap(QPointF(), m_base);
        p.end();
        m_base = ground;
    }
}

void RadialView::ensureCaches() {
    // A move to a screen of another density redraws the caches for it.
    if (m_cachesValid && m_cacheDpr == devicePixelRatioF()) {
        if (m_baseStale) renderBase();
        return;
    }
    m_cacheDpr = devicePixelRatioF();
    m_cacheSize = size();
    m_cachesValid = true;
    m_outsidePictures.clear();
    m_tipPictures.clear();
    m_coreRims[0] = m_coreRims[1] = QPixmap();
    m_selectedLabels.clear();
    m_indicator = {};
    m_highlights.clear();
    m_highlightAreas.clear();
    m_satellitePictures.clear();
    const RadialGeometry g = m_state.geometry();
    const double s = m_state.scale();
    m_baseRect = square(kC, g.outerRadius() + 40 * s).adjusted(0, 0, 0, 16 * s);
    // A backdrop read for another style or size no longer covers what the glass covers.
    if (m_backdrop && m_backdropRect != backdropArea()) {
        m_backdrop.reset();
        m_backdropBrush.reset();
    }
    renderBase();
    m_separators = renderLayer(square(kC, g.outerRadius()), [this](QPainter& p) { paintSeparators(p); });
    m_coreRect = square(kC, g.coreRadius());
    m_labels.clear();
    m_labelRects.clear();
    const RadialRing* ring = m_state.ring();
    const bool music = ring && ring->style == RadialRing::Style::music;
    if (ring && !(music && ring->media)) {
        m_core = renderLayer(m_coreRect, [this, ring, &g, s](QPainter& p) {
            p.setPen(Qt::NoPen);
            p.setBrush(kit::white(0.035));
            p.drawEllipse(m_coreRect);
            const double c = kCenter;
            if (ring->style == RadialRing::Style::music) {
                const QRectF art = square(kC, 42 * s);
                p.save();
                QPainterPath clip;
                clip.addEllipse(art);
                p.setClipPath(clip);
                if (ring->centerImage) {
                    const QSizeF size = QSizeF(ring->centerImage->size()).scaled(art.size(), Qt::KeepAspectRatioByExpanding);
                    p.drawImage(around(kC, size.width(), size.height()), *ring->centerImage);
                } else {
                    p.fillRect(art, grey(0.16));
                    kit::drawSymbol(p, art, u"music.note", 22 * s, kit::white(0.7));
                }
                p.restore();
                p.setPen(QPen(black(0.4), 1));
                p.setBrush(Qt::NoBrush);
                p.drawEllipse(art.adjusted(0.5, 0.5, -0.5, -0.5));
                return;
            }
            if (ring->logoOnly && ring->centerImage) {
                p.drawImage(square(kC, 23 * s), *ring->centerImage);
                return;
            }
            const bool detail = ring->centerDetail.has_value();
            const double icon = (detail ? 26 : 32) * s;
            const double spacing = (detail ? 3 : 5) * s;
            const double labelH = 13 * s, detailH = 11 * s;
            const double total = icon + spacing + labelH + (detail ? spacing + detailH : 0);
            double y = c - total / 2;
            const QRectF iconRect(c - icon / 2, y, icon, icon);
            if (ring->centerImage) p.drawImage(iconRect, *ring->centerImage);
            else kit::drawSymbol(p, iconRect, ring->centerSymbol, icon - 11 * s, kit::white(0.92));
            y += icon + spacing;
            fittedText(p, ring->centerLabel, kit::systemFont(10.5 * s, kit::Weight::medium), QRectF(c - 40 * s, y, 80 * s, labelH),
                       78 * s, 0.75, Qt::ElideRight, grey(0.92, 0.6));
            if (detail) {
                y += labelH + spacing;
                fittedText(p, *ring->centerDetail, kit::systemFont(9 * s, kit::Weight::medium), QRectF(c - 40 * s, y, 80 * s, detailH),
                           76 * s, 0.8, Qt::ElideMiddle, withAlpha(m_state.accent(), 0.85));
            }
        });
    }
    if (!ring || music) return;
    const bool glass = m_state.style() == RadialStyle::glass;
    for (std::size_t i = 0; i < ring->items.size(); ++i) {
        const RadialItem& item = ring->items[i];
        const QPointF at = kC + RadialGeometry::point(g.angleOfSegment(int(i)), (g.coreRadius() + g.outerRadius()) / 2 + 2 * s);
        const QRectF rect = around(at, 100 * s, 72 * s);
        m_labelRects.push_back(rect);
        if (item.isPlaceholder) {
            m_labels.emplace_back();
            continue;
        }
        const bool shows = m_state.showsLabels() && !m_state.labelsOutside();
        const QColor accent = glass ? QColor(Qt::white) : m_state.accent();
        m_labels.push_back(renderLayer(rect, [&item, at, shows, accent, s](QPainter& p) {
            p.setOpacity(item.isEnabled ? 1 : disabledOpacity());
            const double icon = 30 * s;
            const double total = icon + (shows ? 5 * s + 13 * s : 0);
            const QPointF iconCentre(at.x(), at.y() - total / 2 + icon / 2);
            itemIcon(p, item, iconCentre, icon, 11 * s, 19 * s, grey(0.92, 0.74), false);
            if (shows)
                fittedText(p, item.title, kit::systemFont(10 * s, kit::Weight::medium),
                           QRectF(at.x() - 45 * s, iconCentre.y() + icon / 2 + 5 * s, 90 * s, 13 * s), 82 * s, 0.85,
                           Qt::ElideRight, labelInk());
            Q_UNUSED(accent);
        }));
    }
}

QColor RadialView::labelColor(bool enabled) {
    QColor ink = grey(0.92, 0.62);
    if (!enabled) ink.setAlphaF(float(ink.alphaF() * disabledOpacity()));
    return ink;
}

QColor RadialView::discColor(RadialStyle style, const QColor& below) {
    const QColor fill = style == RadialStyle::glass ? grey(0.09, 0.9) : grey(0.11, 0.92);
    return kit::over(grey(0.07, 0.62), kit::over(fill, below));
}

void RadialView::paintBase(QPainter& p) const {
    const RadialGeometry g = m_state.geometry();
    const double R = g.outerRadius();
    const QRectF disc = square(kC, R);
    const bool glass = m_state.style() == RadialStyle::glass;
    discShadow(p, kC, R, glass ? 0.4 : 0.42, glass ? 22 : 24, QPointF(0, glass ? 14 : 12));
    discShadow(p, kC, R, 0.3, glass ? 3 : 4, QPointF(0, 1));
    // What lies under the dial, blurred, under the tint; without it the tint over a dark fill.
    p.setPen(Qt::NoPen);
    if (m_backdrop) p.setBrush(backdropBrush());
    else p.setBrush(glass ? grey(0.09, 0.9) : grey(0.11, 0.92));
    p.drawEllipse(disc);
    p.setBrush(grey(0.07, 0.62));  // as discColor() lays them
    p.drawEllipse(disc);
    if (glass) {
        QLinearGradient sheen(disc.left() + 0.28 * disc.width(), disc.top() + 0.05 * disc.height(),
                              disc.left() + 0.72 * disc.width(), disc.top() + 0.95 * disc.height());
        sheen.setColorAt(0, kit::white(0.10));
        sheen.setColorAt(0.5, kit::white(0.02));
        sheen.setColorAt(1, kit::white(0));
        p.setBrush(sheen);
        p.drawEllipse(disc);
        return;
    }
    p.setPen(QPen(kit::white(0.08), 1));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(disc.adjusted(0.5, 0.5, -0.5, -0.5));
}

void RadialView::paintSeparators(QPainter& p) const {
    const RadialRing* ring = m_state.ring();
    if (!ring || ring->style == RadialRing::Style::music) return;
    const RadialGeometry g = m_state.geometry();
    const double s = m_state.scale();
    p.setPen(QPen(kit::white(0.055), 1));
    for (double a : RadialDial::separatorAngles(int(ring->items.size()), g.sweep()))
        p.drawLine(kC + RadialGeometry::point(a, g.coreRadius() + 6 * s), kC + RadialGeometry::point(a, g.outerRadius() - 4 * s));
}

void RadialView::paintHighlight(QPainter& p) {
    const std::optional<int> seg = highlightSegment(m_state.selection());
    if (!seg) return;
    const bool enabled = m_state.ring()->items[size_t(*seg)].isEnabled;
    if (m_sweep.isRunning()) {
        if (reaches(bandRect(m_sweep.value()))) drawHighlight(p, m_sweep.value(), enabled);
        return;
    }
    // At rest on its sector the band is a picture drawn once per sector, and its place worked out once.
    const std::size_t count = m_state.ring()->items.size();
    m_highlights.resize(count);
    m_highlightAreas.resize(count);
    QRectF& area = m_highlightAreas[size_t(*seg)];
    const double angle = m_state.geometry().angleOfSegment(*seg);
    if (area.isNull()) area = QRectF(bandRect(angle).toAlignedRect());
    if (!reaches(area)) return;
    QPixmap& picture = m_highlights[size_t(*seg)];
    if (picture.isNull()) picture = renderLayer(area, [&](QPainter& q) { drawHighlight(q, angle, enabled); });
    blit(p, area.topLeft(), picture);
}

void RadialView::drawHighlight(QPainter& p, double angle, bool enabled) const {
    const RadialGeometry g = m_state.geometry();
    const double s = m_state.scale();
    const auto [from, to] = RadialDial::highlight(0, g.sweep());
    const double start = angle + from, end = angle + to;
    const QRectF frame(0, 0, kSide, kSide);
    const QPainterPath sector = RadialShapes::sector(frame, start, end, g.coreRadius() + 4 * s, g.outerRadius() - 4 * s);
    const QColor accent = m_state.accent();
    p.setPen(Qt::NoPen);
    p.setBrush(withAlpha(accent, enabled ? 0.09 : 0.04));
    p.drawPath(sector);
    p.setPen(QPen(withAlpha(accent, enabled ? 0.32 : 0.12), 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(sector);
    p.setPen(QPen(withAlpha(accent, enabled ? 1 : 0.3), 2, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(RadialShapes::arc(frame, start - 0.6 + 9, end + 0.6 - 9, g.coreRadius()));
}

void RadialView::paintGlassLight(QPainter& p) {
    const RadialGeometry g = m_state.geometry();
    const double R = g.outerRadius();
    const double s = m_state.scale();
    const double on = std::clamp(m_lightOn.value(), 0.0, 1.0);
    const double angle = m_lightAngle.value();
    const QRectF disc = square(kC, R + 1);
    // Drawn once per ring, each no larger than it covers: the glow, the smoked glass over it, both
    // at once, the rim's even line and its bright arc. The glow and the smoke are round: at any
    // angle they are their pictures moved, cut to the disc. The arc is its picture at angle 0
    // turned about the centre (a turned picture costs its every pixel).
    const QPointF c = kC + RadialGeometry::point(0, 0.62 * R);
    const QRectF lit = QRectF(square(c, 135 * s).toAlignedRect());
    QPainterPath clip;
    clip.addEllipse(square(kC, R));
    // The arc's picture holds only the arc (it has faded out 58° to either side): turned, each of
    // its pixels is worked out again.
    const double arcHalf = (R + 1) * std::sin(qDegreesToRadians(60.0)) + 2;
    const QRectF arc = QRectF(QRectF(kC.x() - arcHalf, disc.top(), 2 * arcHalf, R * 0.5 + 2).toAlignedRect());
    if (m_light.glow.isNull()) {
        const auto glow = [&](QPainter& q) {
            QRadialGradient gradient(c, 105 * s + 30 * s);
            const QColor accent = m_state.accent();
            gradient.setColorAt(0, kit::white(0.85 * 0.55));
            gradient.setColorAt(0.3, withAlpha(accent, 0.6 * 0.55));
            gradient.setColorAt(0.62, withAlpha(accent, 0.18 * 0.55));
            gradient.setColorAt(1, withAlpha(accent, 0));
            q.setPen(Qt::NoPen);
            q.setBrush(gradient);
            q.drawEllipse(square(c, 135 * s));
        };
        const auto smoke = [&](QPainter& q) {
            q.setPen(Qt::NoPen);
            q.setBrush(grey(0.07, 0.62 * 0.5));
            q.drawEllipse(square(c, 135 * s));
        };
        m_light.glow = renderLayer(lit, glow);
        m_light.smoke = renderLayer(lit, smoke);
        m_light.both = renderLayer(lit, [&](QPainter& q) {
            glow(q);
            smoke(q);
        });
        m_light.rim = renderLayer(disc, [&](QPainter& q) {
            q.setPen(QPen(kit::white(0.07), 1));
            q.setBrush(Qt::NoBrush);
            q.drawEllipse(square(kC, R - 0.5));
        });
        // The bright arc about the top, fading out 58° to either side.
        m_light.arc = renderLayer(arc, [&](QPainter& q) {
            QConicalGradient rim(kC, 90);
            rim.setColorAt(0, kit::white(1));
            rim.setColorAt(0.16, kit::white(0));
            rim.setColorAt(0.84, kit::white(0));
            rim.setColorAt(1, kit::white(1));
            q.setPen(QPen(QBrush(rim), 1));
            q.setBrush(Qt::NoBrush);
            q.drawEllipse(square(kC, R - 0.5));
        });
    }
    const auto turned = [&](const QPixmap& picture, const QRectF& at, double opacity) {
        if (opacity <= 0.001) return;
        p.save();
        p.setOpacity(p.opacity() * opacity);
        const QTransform upright = p.transform();
        QTransform turn = upright;
        turn.translate(kC.x(), kC.y());
        turn.rotate(angle);
        turn.translate(-kC.x(), -kC.y());
        // While it turns, on whole points under a band's one clip rectangle, the turned picture is
        // filled only where the arc can show, and the many clear pixels around it, each resampled
        // too, are left alone. The smoothing's rounding differs by a level or two where a fill's row
        // starts elsewhere: at rest the whole picture is filled, as it always was.
        const QPointF offset(upright.dx(), upright.dy());
        if (!m_lightAngle.isRunning() || upright.type() > QTransform::TxTranslate || !p.hasClipping() ||
            offset != QPointF(offset.toPoint())) {
            p.setTransform(turn);
            blit(p, corner(at), picture);
            p.restore();
            return;
        }
        if (m_light.coverAngle != angle || m_light.cover.empty()) {
            m_light.cover = RadialShapes::lightArcCover(kC, R, angle);
            m_light.coverAngle = angle;
        }
        const QRect band = p.clipBoundingRect().toAlignedRect();
        // The hints blit() sets, once for all the fills (the raster engine redoes its state at each).
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
        p.setRenderHint(QPainter::Antialiasing, false);
        for (const QRect& r : m_light.cover) {
            const QRect part = r & band;
            if (part.isEmpty()) continue;
            p.setTransform(upright);
            p.setClipRect(part, Qt::ReplaceClip);
            p.setTransform(turn);
            p.drawPixmap(corner(at), picture);
        }
        p.restore();
    };
    // Moved in whole points, so that at rest it is copied; a soft glow shows no half point.
    const QPointF shift = RadialGeometry::point(angle, 0.62 * R) - RadialGeometry::point(0, 0.62 * R);
    const QPointF litAt = lit.topLeft() + QPointF(std::round(shift.x()), std::round(shift.y()));
    const QRectF discArea = QRectF(disc.toAlignedRect());
    if (m_light.disc.isNull()) {
        m_light.disc = renderLayer(discArea, [&](QPainter& q) {
            q.setPen(Qt::NoPen);
            q.setBrush(Qt::white);
            q.drawPath(clip);
        });
        m_light.discCut = DiscCut(m_light.disc.toImage());
    }
    const auto moved = [&](int which, const QPixmap& picture, double opacity) {
        p.save();
        p.setOpacity(p.opacity() * opacity);
        if (p.transform().type() > QTransform::TxTranslate) {
            // Growing in: cut as it is drawn.
            p.setClipPath(clip, Qt::IntersectClip);
            blit(p, litAt, picture);
            p.restore();
            return;
        }
        // Cut to the disc once per place, in a picture of its own: a clip of that shape would send
        // each band's copy through the raster engine's threads.
        GlassLight::Cut& cut = m_light.cuts[which];
        const auto draw = [&] {
            p.setRenderHint(QPainter::SmoothPixmapTransform, false);
            p.drawImage(litAt, cut.image);
            p.restore();
        };
        if (cut.at != litAt || cut.image.isNull()) {
            cut.at = litAt;
            if (cut.image.size() != picture.size()) {
                cut.image = QImage(picture.size(), QImage::Format_ARGB32_Premultiplied);
                cut.image.setDevicePixelRatio(picture.devicePixelRatio());
            }
            const QRectF mask = discArea.translated(-litAt);
            const QRect overlap = QRectF(QPointF(), lit.size() + QSizeF(2, 2)).intersected(mask).toAlignedRect();
            // On whole pixels (the usual case) the cut is read off the disc's rows, a copy of the
            // rows' fully covered stretches: a painter would fill every pixel span by span.
            const double dpr = cut.image.devicePixelRatio();
            const QPointF maskAt = mask.topLeft() * dpr;
            if (dpr == std::round(dpr) && m_light.disc.devicePixelRatio() == dpr && maskAt == maskAt.toPoint()) {
                m_light.discCut.cut(cut.image, picture.toImage(), maskAt.toPoint(),
                                    QRect(overlap.topLeft() * int(dpr), overlap.size() * int(dpr)));
                return draw();
            }
            cut.image.fill(Qt::transparent);
            QPainter q(&cut.image);
            // In bands, as the frame is: cutting is no copy, the raster engine fills it span by span.
            const int rows = std::max(1, int(kBandRows / cut.image.devicePixelRatio()));
            for (int top = overlap.top(); top <= overlap.bottom(); top += rows) {
                q.setClipRect(QRect(overlap.left(), top, overlap.width(), std::min(rows, overlap.bottom() + 1 - top)));
                q.setCompositionMode(QPainter::CompositionMode_Source);
                q.drawPixmap(QPointF(), picture);
                q.setCompositionMode(QPainter::CompositionMode_DestinationIn);
                q.drawPixmap(mask.topLeft(), m_light.disc);
            }
        }
        draw();
    };
    if (on >= 0.999) {
        moved(0, m_light.both, 1);
    } else if (on > 0.001) {
        moved(1, m_light.glow, on);
        moved(2, m_light.smoke, 1);
    }
    blit(p, corner(disc), m_light.rim);
    // Over the even line the arc's peak reaches e.
    const double e = 0.08 + (0.5 - 0.08) * on;
    turned(m_light.arc, arc, (e - 0.07) / (1 - 0.07));
}

QRectF RadialView::blobArea() const {
    const QRectF fan = fanRect(*m_fan.segment);
    return fan.united(square(kC, m_state.geometry().outerRadius()).intersected(fan.adjusted(-60, -60, 60, 60)));
}

QImage RadialView::blobMask(double progress) const {
    // The metaball mask at half resolution: an analytic field of the disc and the blobs, cut at 1.
    const RadialGeometry g = m_state.geometry();
    const double s = m_state.scale();
    const QRectF area = blobArea();
    const std::vector<RadialShapes::Circle> circles =
        RadialShapes::gooeyCircles(g, m_fan.segment, m_state.satellites(*m_fan.segment), s, progress, kC);
    const double half = factor() * devicePixelRatioF() / 2;
    const QSize size = (area.size() * half).toSize() + QSize(1, 1);
    QImage mask(size, QImage::Format_ARGB32_Premultiplied);
    mask.fill(Qt::transparent);
    const QRgb rgb = qPremultiply(grey(0.085, 0.95).rgba());
    const double soft = RadialShapes::gooeyBlur(s);
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(mask.scanLine(y));
        const double py = area.top() + (y + 0.5) / half;
        for (int x = 0; x < size.width(); ++x) {
            const double px = area.left() + (x + 0.5) / half;
            // Inside the disc the disc itself is drawn; only what flows out of it is masked here.
            if (std::hypot(px - kC.x(), py - kC.y()) <= g.outerRadius() - 1) continue;
            double field = 0;
            for (std::size_t i = 0; i < circles.size(); ++i) {
                const double d = std::hypot(px - circles[i].center.x(), py - circles[i].center.y());
                const double r = circles[i].radius + (i == 0 ? 0 : soft * 0.5);
                field += std::exp(-std::max(0.0, d - r) / soft * 2.2);
            }
            if (field >= 0.5) line[x] = rgb;
        }
    }
    return mask;
}

const QImage& RadialView::restingBlobMask() const {
    if (m_blobRest.isNull() || m_blobRestSegment != m_fan.segment) {
        m_blobRest = blobMask(1);
        m_blobRestSegment = m_fan.segment;
    }
    return m_blobRest;
}

void RadialView::paintGlassBlobs(QPainter& p) {
    if (!m_fan.segment) return;
    const double progress = m_blobs.value();
    if (progress <= 0.001) return;
    const QRectF area = blobArea();
    if (m_blobMask.isNull() || m_blobMaskSegment != m_fan.segment) {
        // The glass at rest, brought to full size by the nearest pixel once per fan, so that a part
        // repainted alone blits the same pixels as the whole.
        const double scale = std::max(1.0, factor() * devicePixelRatioF());
        const QSize full = (area.size() * scale).toSize();
        QImage mask = restingBlobMask().scaled(full, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        if (m_backdrop) {
            // The glass that flows out shows what lies under it as the disc does: the backdrop
            // under the tint, cut to the mask (whose opacity it takes).
            QImage glass(full, QImage::Format_ARGB32_Premultiplied);
            glass.setDevicePixelRatio(scale);
            QPainter q(&glass);
            q.translate(-area.topLeft());
            q.setCompositionMode(QPainter::CompositionMode_Source);
            q.fillRect(area, backdropBrush());
            q.setCompositionMode(QPainter::CompositionMode_SourceOver);
            q.fillRect(area, grey(0.07, 0.62));
            q.resetTransform();
            q.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            mask.setDevicePixelRatio(scale);
            q.drawImage(QPointF(), mask);
            q.end();
            mask = glass;
        }
        m_blobMask = QPixmap::fromImage(mask);
        m_blobMask.setDevicePixelRatio(scale);
        m_blobMaskSegment = m_fan.segment;
    }
    p.save();
    if (progress != 1) {
        // Flowing out: the glass at rest grows from the rim toward the satellites.
        const QPointF rim = kC + RadialGeometry::point(m_state.geometry().angleOfSegment(*m_fan.segment),
                                                       m_state.geometry().outerRadius());
        p.translate(rim);
        p.scale(progress, progress);
        p.translate(-rim);
    }
    blit(p, area.topLeft(), m_blobMask);
    p.restore();
}

void RadialView::paintLabels(QPainter& p) {
    const RadialRing* ring = m_state.ring();
    if (!ring || ring->style == RadialRing::Style::music) return;
    const RadialGeometry g = m_state.geometry();
    const double s = m_state.scale();
    const double rotation = m_rotation.value();
    const std::optional<int> selected = m_state.selection().segment();
    const bool glass = m_state.style() == RadialStyle::glass;
    const bool shows = m_state.showsLabels() && !m_state.labelsOutside();
    const QString fired = m_state.firedID().value_or(QString());
    const double radius = (g.coreRadius() + g.outerRadius()) / 2 + 2 * s;
    for (std::size_t i = 0; i < ring->items.size() && i < m_labels.size(); ++i) {
        const RadialItem& item = ring->items[i];
        if (item.isPlaceholder) continue;
        const RadialShapes::Placement place = RadialShapes::orbit(rotation, g.angleOfSegment(int(i)), radius, kCenter);
        // A label, grown, glowing or flashing, stays within its bounds' size about its place.
        if (!reaches(around(place.center, 140 * s, 100 * s))) continue;
        const QPointF rest = m_labelRects[i].center();
        const bool isSelected = selected && *selected == int(i);
        const bool isFired = !fired.isEmpty() && fired == item.id;
        p.save();
        p.setOpacity(p.opacity() * place.opacity);
        p.translate(place.center);
        p.scale(place.scale, place.scale);
        p.translate(-rest);
        if (!isSelected && !isFired) {
            blit(p, corner(m_labelRects[i]), m_labels[i]);
            p.restore();
            continue;
        }
        // The selected or fired label grows, glows and takes the accent.
        const double full = isSelected && item.isEnabled ? 1.12 : 1;
        const double grow = isSelected && item.isEnabled ? 1 + 0.12 * std::clamp(m_grow.value(), 0.0, 1.2) : 1;
        const double icon = 30 * s;
        const double total = icon + (shows ? 5 * s + 13 * s : 0);
        const QPointF iconCentre(rest.x(), rest.y() - total / 2 + icon / 2);
        const auto draw = [&](QPainter& q, double g) {
            q.setOpacity(q.opacity() * (item.isEnabled ? 1 : disabledOpacity()));
            if (isFired) halo(q, iconCentre, 26 * s, withAlpha(m_state.accent(), 0.9));
            if (isSelected && item.isEnabled) halo(q, iconCentre, 20 * s * g, kit::white(0.22));
            q.save();
            q.translate(iconCentre);
            q.scale(g, g);
            q.translate(-iconCentre);
            itemIcon(q, item, iconCentre, icon, 11 * s, 19 * s, isSelected ? grey(0.97) : grey(0.92, 0.74), false);
            q.restore();
            if (shows) {
                const QColor accent = glass ? QColor(Qt::white) : m_state.accent();
                fittedText(q, item.title, kit::systemFont(10 * s, isSelected ? kit::Weight::semibold : kit::Weight::medium),
                           QRectF(rest.x() - 45 * s, iconCentre.y() + icon / 2 + 5 * s, 90 * s, 13 * s), 82 * s, 0.85,
                           Qt::ElideRight, isSelected && item.isEnabled ? accent : labelInk());
            }
        };
        if (isFired) {
            // A flash lasts a quarter of a second: drawn as it is.
            draw(p, grow);
            p.restore();
            continue;
        }
        // The selected look is drawn once per item at its full size; while it grows the picture is
        // scaled about the icon.
        m_selectedLabels.resize(ring->items.size());
        QPixmap& picture = m_selectedLabels[i];
        const QRectF area = QRectF(labelBounds(int(i)).toAlignedRect());
        if (picture.isNull()) picture = renderLayer(area, [&](QPainter& q) { draw(q, full); });
        if (grow != full) {
            p.translate(iconCentre);
            p.scale(grow / full, grow / full);
            p.translate(-iconCentre);
        }
        blit(p, area.topLeft(), picture);
        p.restore();
    }
}

void RadialView::paintCentre(QPainter& p) {
    const RadialRing* ring = m_state.ring();
    if (!ring) return;
    const bool face = ring->style == RadialRing::Style::music && ring->media;
    if (!face && !reaches(m_coreRect.adjusted(-2, -2, 2, 2))) return;
    const RadialShapes::Placement fade = RadialShapes::dialFade(m_rotation.value(), face);
    p.save();
    p.setOpacity(p.opacity() * fade.opacity);
    p.translate(kC);
    p.scale(fade.scale, fade.scale);
    p.rotate(fade.rotation);
    p.translate(-kC);
    if (face) {
        paintPlayer(p);
    } else {
        blit(p, corner(m_coreRect), m_core);
        // Its rim, brighter when nothing is selected: drawn once each way.
        const bool none = m_state.selection().kind == Sel::Kind::none;
        QPixmap& rim = m_coreRims[none ? 1 : 0];
        if (rim.isNull())
            rim = renderLayer(m_coreRect, [this, none](QPainter& q) {
                q.setPen(QPen(kit::white(none ? 0.16 : 0.08), 1));
                q.setBrush(Qt::NoBrush);
                q.drawEllipse(m_coreRect.adjusted(0.5, 0.5, -0.5, -0.5));
            });
        blit(p, corner(m_coreRect), rim);
    }
    p.restore();
}

void RadialView::paintPlayer(QPainter& p) {
    const RadialRing* ring = m_state.ring();
    const MediaInfo& media = *ring->media;
    const RadialGeometry g = m_state.geometry();
    const double s = g.outerRadius() / 160;
    const double c = kCenter;
    const std::optional<int> selected = m_state.selection().segment();
    const QDateTime now = m_clock.now();
    const QString fired = m_state.firedID().value_or(QString());
    const QRectF frame(0, 0, kSide, kSide);
    // Only what lies in the repainted part is drawn: a frame of the record alone draws the record.
    const QRectF dirty = p.hasClipping() ? p.clipBoundingRect() : frame;
    const auto shows = [&dirty](const QRectF& r) { return dirty.intersects(r); };

    // Title and artist.
    if (shows(around(QPointF(c, c - 128 * s), 190 * s, 40 * s))) {
        const double grow = selected == 0 ? 1.05 : 1;
        p.save();
        p.translate(c, c - 128 * s);
        p.scale(grow, grow);
        const bool artist = !media.artist.isEmpty();
        const double h = 15 * s + (artist ? 2 * s + 13 * s : 0);
        fittedText(p, media.title, kit::systemFont(12 * s, kit::Weight::semibold), QRectF(-85 * s, -h / 2, 170 * s, 15 * s), 170 * s,
                   1.0, Qt::ElideRight, Qt::white);
        if (artist)
            fittedText(p, media.artist, kit::systemFont(10 * s, kit::Weight::medium), QRectF(-85 * s, -h / 2 + 17 * s, 170 * s, 13 * s),
                       170 * s, 1.0, Qt::ElideRight, grey(0.92, 0.55));
        p.restore();
    }

    // The record: cached per artwork, turned while it plays and the menu shows.
    const qint64 key = (media.artwork ? media.artwork->cacheKey() : 0) ^ qint64(s * 1000);
    if (key != m_recordKey || m_record.isNull()) {
        m_recordKey = key;
        m_sheen = {};
        const QRectF rect = square(QPointF(c, c), 76 * s);
        m_record = renderLayer(rect, [&media, s, c](QPainter& q) {
            const QPointF o(c, c);
            const QColor nearBlack = kit::srgb(0.043, 0.043, 0.051);
            q.setPen(Qt::NoPen);
            q.setBrush(nearBlack);
            q.drawEllipse(square(o, 76 * s));
            q.setBrush(Qt::NoBrush);
            q.setPen(QPen(kit::srgb(0.082, 0.082, 0.09), 1.2 * s));
            for (int i = 0; i < 14; ++i) q.drawEllipse(square(o, (92 + 4.2 * i) * s / 2 - 0.6 * s));
            const QRectF label = square(o, 43 * s);
            QPainterPath clip;
            clip.addEllipse(label);
            q.save();
            q.setClipPath(clip);
            if (media.artwork) {
                q.drawImage(label, *media.artwork);
            } else {
                QLinearGradient orange(label.topLeft(), label.bottomRight());
                orange.setColorAt(0, kit::srgb(0.95, 0.65, 0.35));
                orange.setColorAt(1, kit::srgb(0.76, 0.25, 0.05));
                q.fillRect(label, orange);
            }
            QLinearGradient gloss(label.topLeft(), label.center());
            gloss.setColorAt(0, kit::white(0.26));
            gloss.setColorAt(1, kit::white(0));
            q.fillRect(label, gloss);
            q.restore();
            q.setPen(QPen(nearBlack, 2 * s));
            q.drawEllipse(label.adjusted(s, s, -s, -s));
            q.setPen(Qt::NoPen);
            q.setBrush(nearBlack);
            q.drawEllipse(square(o, 4 * s));
            q.setPen(QPen(kit::white(0.06), 1));
            q.setBrush(Qt::NoBrush);
            q.drawEllipse(square(o, 76 * s - 0.5));
        });
    }
    if (m_sheen.isNull()) {
        // Two still glints over the turning grooves, drawn once.
        m_sheen = renderLayer(square(QPointF(c, c), 76 * s), [s, c](QPainter& q) {
            QConicalGradient sheen(QPointF(c, c), 90 - 20);
            sheen.setColorAt(0, kit::white(0));
            sheen.setColorAt(0.083, kit::white(0.14));
            sheen.setColorAt(0.166, kit::white(0));
            sheen.setColorAt(0.5, kit::white(0));
            sheen.setColorAt(0.583, kit::white(0.10));
            sheen.setColorAt(0.666, kit::white(0));
            sheen.setColorAt(1, kit::white(0));
            QPainterPath band;
            band.addEllipse(square(QPointF(c, c), 76 * s));
            QPainterPath hole;
            hole.addEllipse(square(QPointF(c, c), 45 * s));
            q.setPen(Qt::NoPen);
            q.setBrush(sheen);
            q.drawPath(band.subtracted(hole));
        });
    }
    if (shows(recordRect())) {
        const bool spinning = media.isPlaying && m_state.isVisible();
        const double angle = PlayerFace::recordAngle(now, spinning);
        p.save();
        p.translate(c, c);
        p.rotate(angle);
        p.translate(-c, -c);
        blit(p, corner(square(QPointF(c, c), 76 * s)), m_record);
        p.restore();
        blit(p, corner(square(QPointF(c, c), 76 * s)), m_sheen);
    }

    // The arcs.
    const std::optional<double> pos = media.positionAt(now);
    const double progress = media.progressAt(now);
    const auto arc = [&](double start, double end, double fill, bool fromStart, bool highlighted) {
        const double w = (highlighted ? 3.5 : 2.5) * s;
        const QPainterPath track = RadialShapes::arc(frame, start, end, 132 * s);
        if (!shows(track.boundingRect().adjusted(-w - 4 * s, -w - 4 * s, w + 4 * s, w + 4 * s))) return;
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(kit::white(0.1), w, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(track);
        const double f = std::clamp(fill, 0.0, 1.0);
        if (f <= 0.005) return;
        const double a0 = fromStart ? start : end - (end - start) * f;
        const double a1 = fromStart ? start + (end - start) * f : end;
        p.setPen(QPen(kit::white(0.3), w + 4 * s, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(RadialShapes::arc(frame, a0, a1, 132 * s));
        p.setPen(QPen(Qt::white, w, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(RadialShapes::arc(frame, a0, a1, 132 * s));
    };
    arc(228, 312, progress, true, selected == 6);
    arc(48, 132, media.volume, false, selected == 2);

    // The times.
    if (shows(around(QPointF(c - 104 * s, c), 80 * s, 40 * s))) {
        const double grow = selected == 6 ? 1.12 : 1;
        p.save();
        p.translate(c - 104 * s, c);
        p.scale(grow, grow);
        QFont top = kit::systemFont(10 * s, kit::Weight::semibold, kit::Design::monospaced);
        QFont bottom = kit::systemFont(9 * s, kit::Weight::regular, kit::Design::monospaced);
        p.setFont(top);
        p.setPen(kit::white(0.9));
        p.drawText(QRectF(-30 * s, -13 * s, 60 * s, 13 * s), Qt::AlignCenter,
                   pos ? PlayerFace::format(*pos) : QStringLiteral("—"));
        p.setFont(bottom);
        p.setPen(grey(0.92, 0.45));
        p.drawText(QRectF(-30 * s, 1 * s, 60 * s, 12 * s), Qt::AlignCenter,
                   media.duration ? PlayerFace::format(*media.duration) : QString());
        p.restore();
    }
    // The speaker.
    if (shows(around(QPointF(c + 104 * s, c), 40 * s, 40 * s))) {
        const double grow = selected == 2 ? 1.15 : 1;
        const QPointF at(c + 104 * s, c);
        kit::drawSymbol(p, around(at, 30 * s * grow, 30 * s * grow),
                        media.volume == 0 ? u"speaker.slash.fill" : u"speaker.wave.2.fill", 13 * s * grow,
                        kit::white(selected == 2 ? 1 : 0.72));
    }
    // The transport buttons.
    const auto button = [&](int k, QPointF at, double size, bool filled) {
        const RadialItem* item = k < int(ring->items.size()) ? &ring->items[size_t(k)] : nullptr;
        const bool sel = selected == k;
        const bool enabled = item ? item->isEnabled : true;
        const double grow = sel && item && enabled ? 1.12 : 1;
        const double d = size * grow;
        const double pts = (filled ? 17 : 14) * s * grow;
        if (!shows(around(at, std::max(d, 2 * (pts + 8)) + 4, std::max(d, 2 * (pts + 8)) + 4))) return;
        p.setPen(Qt::NoPen);
        p.setBrush(kit::white(filled ? (sel ? 0.2 : 0.1) : (sel ? 0.12 : 0)));
        p.drawEllipse(around(at, d, d));
        if (item && !fired.isEmpty() && fired == item->id) halo(p, at, pts + 8, withAlpha(m_state.accent(), 0.9));
        kit::drawSymbol(p, around(at, d, d), item && item->symbol ? *item->symbol : QStringLiteral("circle"), pts,
                        kit::white(!enabled ? 0.3 : sel ? 1 : 0.75));
    };
    button(5, QPointF(c - 71 * s, c + 102 * s), 34 * s, false);
    button(4, QPointF(c, c + 124 * s), 44 * s, true);
    button(3, QPointF(c + 71 * s, c + 102 * s), 34 * s, false);
}

void RadialView::paintOutsideLabels(QPainter& p) {
    const RadialRing* ring = m_state.ring();
    if (!ring) return;
    const double s = m_state.scale();
    m_outsidePictures.resize(m_outside.size());
    for (std::size_t i = 0; i < m_outside.size() && i < ring->items.size(); ++i) {
        const double shown = std::clamp(m_outside[i]->value(), 0.0, 1.0);
        if (shown <= 0.001) continue;
        const QRectF r = outsideRect(int(i));
        if (r.isEmpty()) continue;
        const RadialItem& item = ring->items[i];
        // The chip is drawn once at its full size and on whole pixels, so at rest it blits as it is.
        const QRectF area = QRectF(r.adjusted(-8, -6, 8, 10).toAlignedRect());
        if (!reaches(area.adjusted(-8, -8, 8, 8))) continue;
        if (m_outsidePictures[i].isNull())
            m_outsidePictures[i] = renderLayer(area, [&](QPainter& q) {
                chip(q, r, 8 * s, 0.3, 7, 4);
                const double dot = 5 * s * 1.04;
                q.setPen(Qt::NoPen);
                q.setBrush(item.isEnabled ? m_state.accent() : kit::white(0.3));
                q.drawEllipse(QRectF(r.left() + 10 * s * 1.04, r.center().y() - dot / 2, dot, dot));
                q.setFont(kit::systemFont(11.5 * s * (item.isEnabled ? 1.04 : 1), kit::Weight::medium));
                q.setPen(kit::white(item.isEnabled ? 0.92 : 0.45));
                q.drawText(r.adjusted((10 + 5 + 6) * s * 1.04, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                           RadialLabels::shortened(outsideText(item)));
            });
        // It fades and grows in from nine tenths of its size as its item is selected.
        const double grow = 0.9 + 0.1 * m_outside[i]->value();
        p.save();
        p.setOpacity(p.opacity() * shown);
        if (grow != 1) {
            p.translate(r.center());
            p.scale(grow, grow);
            p.translate(-r.center());
        }
        blit(p, area.topLeft(), m_outsidePictures[i]);
        p.restore();
    }
}

void RadialView::paintTooltip(QPainter& p) {
    const QRectF shown = shownTooltipRect();
    if (shown.isEmpty()) return;
    // Drawn once per text, placed on whole points as it slides.
    const QRectF r(QPointF(), m_tip.size);
    const QRectF area = r.adjusted(-12, -8, 12, 14);
    if (!reaches(area.translated(shown.topLeft()).adjusted(-2, -2, 2, 2))) return;
    // Kept per text for the ring: the pointer going round comes back to the same items.
    const QString key = m_tip.text + QString::number(m_tip.disabled);
    QPixmap& picture = m_tipPictures[key];
    if (picture.isNull()) {
        picture = renderLayer(area, [&](QPainter& q) {
            chip(q, r, 8, 0.35, 9, 6);
            q.setPen(Qt::NoPen);
            q.setBrush(m_tip.disabled ? kit::white(0.3) : m_state.accent());
            q.drawEllipse(QRectF(r.left() + 10, r.center().y() - 2.5, 5, 5));
            q.setFont(kit::systemFont(11.5, kit::Weight::medium));
            q.setPen(kit::white(m_tip.disabled ? 0.6 : 0.92));
            q.drawText(r.adjusted(22, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, RadialLabels::shortened(m_tip.text));
        });
    }
    p.save();
    p.setOpacity(p.opacity() * std::clamp(m_tipShown.value(), 0.0, 1.0));
    blit(p, QPointF(std::round(shown.left()), std::round(shown.top())) + area.topLeft(), picture);
    p.restore();
}

void RadialView::paintSatellites(QPainter& p) {
    const RadialRing* ring = m_state.ring();
    if (!m_fan.segment || !ring || *m_fan.segment >= int(ring->items.size())) return;
    // Popping past their size or selected, the satellites stay a little beyond the fan's rest.
    if (!reaches(fanRect(*m_fan.segment).adjusted(-16, -16, 16, 16))) return;
    const RadialItem& parent = ring->items[size_t(*m_fan.segment)];
    const RadialGeometry g = m_state.geometry();
    const double s = m_state.scale();
    const bool glass = m_state.style() == RadialStyle::glass;
    const double D = (glass ? 50 : 40) * s;
    const std::vector<double> angles = g.satelliteAngles(*m_fan.segment, int(parent.children.size()));
    const Sel sel = m_state.selection();
    const QString fired = m_state.firedID().value_or(QString());
    const QColor accent = m_state.accent();
    for (std::size_t j = 0; j < parent.children.size() && j < angles.size(); ++j) {
        const RadialItem& child = parent.children[j];
        const bool selected = sel.kind == Sel::Kind::satellite && sel.segmentIndex == *m_fan.segment && sel.satelliteIndex == int(j);
        const double pop = j < m_fan.pops.size() ? m_fan.pops[j]->value() : 1;
        const double scale = 0.4 + 0.6 * pop;
        const QPointF at = kC + RadialGeometry::point(angles[j], g.satelliteRadius());
        p.save();
        p.setOpacity(p.opacity() * std::clamp(pop, 0.0, 1.0) * (child.isEnabled ? 1 : 0.35));
        p.translate(at);
        p.scale(scale, scale);
        p.translate(-at);
        const double grown = selected ? 1.12 : 1;
        if (!fired.isEmpty() && fired == child.id) {
            p.save();
            p.translate(at);
            p.scale(grown, grown);
            p.translate(-at);
            halo(p, at, D / 2 + 10, accent);
            p.restore();
        }
        // Each satellite's face is drawn once each way, selected a little larger; popping in, the
        // picture is scaled.
        QPixmap& picture = m_satellitePictures[{*m_fan.segment, int(j), selected}];
        const QRectF area = QRectF(square(at, (D / 2 + 10) * grown).toAlignedRect());
        if (picture.isNull())
            picture = renderLayer(area, [&](QPainter& q) {
                q.translate(at);
                q.scale(grown, grown);
                q.translate(-at);
                const QRectF face = around(at, D, D);
                if (glass) {
                    if (selected) {
                        QRadialGradient light(at, 0.6 * D);
                        light.setColorAt(0, kit::white(0.34));
                        light.setColorAt(1, kit::white(0));
                        q.setPen(Qt::NoPen);
                        q.setBrush(light);
                        q.drawEllipse(face);
                    }
                    q.setPen(QPen(kit::white(selected ? 0.3 : 0.07), 1));
                    q.setBrush(Qt::NoBrush);
                    q.drawEllipse(face.adjusted(0.5, 0.5, -0.5, -0.5));
                } else {
                    discShadow(q, at, D / 2, 0.35, 4, QPointF(0, 4));
                    q.setPen(Qt::NoPen);
                    q.setBrush(selected ? withAlpha(accent, 0.22) : grey(0.11, 0.92));
                    q.drawEllipse(face);
                    q.setPen(QPen(selected ? withAlpha(accent, 0.7) : kit::white(0.1), 1));
                    q.setBrush(Qt::NoBrush);
                    q.drawEllipse(face.adjusted(0.5, 0.5, -0.5, -0.5));
                }
                itemIcon(q, child, at, 24 * s, 10.5 * s, 15 * s, kit::white(selected ? 1 : 0.85), true);
            });
        blit(p, area.topLeft(), picture);
        p.restore();
    }
}

void RadialView::drawIndicator(QPainter& p, double at) const {
    const QRectF r = indicatorRect();
    if (r.isEmpty()) return;
    const double s = m_state.scale();
    QPainterPath pill;
    pill.addRoundedRect(r, r.height() / 2, r.height() / 2);
    softShadow(p, pill, 0.3, 4, QPointF(0, 3));
    p.setPen(Qt::NoPen);
    p.setBrush(grey(0.08, 0.35));
    p.drawPath(pill);
    p.setPen(QPen(kit::white(0.1), 0.5));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(r.adjusted(0.25, 0.25, -0.25, -0.25), r.height() / 2, r.height() / 2);
    double x = r.left() + 10 * s;
    p.setPen(Qt::NoPen);
    for (int k = 0; k < int(m_state.rings().size()); ++k) {
        // Between two rings the marks share the current mark's width and brightness.
        const double current = std::clamp(1 - std::abs(at - k), 0.0, 1.0);
        const double w = (7 + 11 * current) * s;
        p.setBrush(kit::white(0.3 + 0.7 * current));
        p.drawRoundedRect(QRectF(x, r.center().y() - 3.5 * s, w, 7 * s), 3.5 * s, 3.5 * s);
        x += w + 8 * s;
    }
}

void RadialView::paintIndicator(QPainter& p) {
    const QRectF area = indicatorArea();
    if (area.isEmpty() || !reaches(area)) return;
    if (m_indicatorAt.isRunning()) {
        // Gliding: drawn live, and cached again once at rest.
        m_indicator = {};
        drawIndicator(p, m_indicatorAt.value());
        return;
    }
    ensureIndicator(area);
    blit(p, area.topLeft(), m_indicator);
}

QRectF RadialView::indicatorArea() const {
    const QRectF r = indicatorRect();
    return r.isEmpty() ? QRectF() : QRectF(r.adjusted(-10, -8, 10, 14).toAlignedRect());
}

void RadialView::ensureIndicator(const QRectF& area) {
    // Kept while it shows the same ring among as many.
    const QPointF drawnFor(m_indicatorAt.value(), double(m_state.rings().size()));
    if (!m_indicator.isNull() && m_indicatorFor == drawnFor) return;
    m_indicator = renderLayer(area, [this](QPainter& q) { drawIndicator(q, m_indicatorAt.value()); });
    m_indicatorFor = drawnFor;
}

void RadialView::paintEvent(QPaintEvent* event) {
    ensureCaches();
    const qreal dpr = devicePixelRatioF();
    const QRect changed = event->region().boundingRect() & rect();
    // In bands, so that no fill (a turned picture, a gradient, a path) goes to Qt's threads.
    const auto paintBands = [&](QPainter& f) {
        const int bandPoints = std::max(1, int(kBandRows / dpr));
        for (int top = changed.top(); top <= changed.bottom(); top += bandPoints) {
            const QRect part(changed.left(), top, changed.width(), std::min(bandPoints, changed.bottom() + 1 - top));
            f.save();
            f.setClipRect(part);
            paintPart(f, part);
            f.restore();
        }
    };
    QPainter p(this);
    // One rectangle (a label growing, the record turning, an opening) is drawn in place when the
    // window's picture is of the frame's kind, which gives the same pixels without the copy.
    const QPaintDevice* target = p.paintEngine() ? p.paintEngine()->paintDevice() : nullptr;
    const bool inPlace = event->region().rectCount() == 1 && target && target->devType() == QInternal::Image &&
                         static_cast<const QImage*>(target)->format() == QImage::Format_ARGB32_Premultiplied;
    if (inPlace) {
        paintBands(p);
    } else {
        // Several rectangles: the dial is drawn into a picture of its own under a clip of one
        // rectangle, the bounds of what changed; then only what changed is copied to the window,
        // piece by piece. Under a clip of several rectangles the raster engine would send every
        // blit of a cached picture through its span fillers, which wake Qt's drawing threads
        // several times a frame; under one it copies.
        ensureFrame();
        {
            QPainter f(&m_frame);
            paintBands(f);
        }
        p.setCompositionMode(QPainter::CompositionMode_Source);
        for (const QRect& part : event->region()) {
            p.setClipRect(part);
            p.drawImage(QRectF(part), m_frame, QRectF(QPointF(part.topLeft()) * dpr, QSizeF(part.size()) * dpr));
        }
    }
    if (m_opening.isValid() && m_appear.value() > 0.001) {
        Log::debug(Log::input(), QStringLiteral("Radial Actions primeiro quadro em %1 ms").arg(m_opening.nsecsElapsed() / 1e6, 0, 'f', 2));
        m_opening.invalidate();
    }
}

void RadialView::ensureFrame() {
    const qreal dpr = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * dpr).toSize();
    if (m_frame.size() == pixels && m_frame.devicePixelRatio() == dpr) return;
    m_frame = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    m_frame.setDevicePixelRatio(dpr);
}

void RadialView::prepare(bool frame) {
    if (isVisible()) return;
    ensureCaches();
    if (const QRectF area = indicatorArea(); !area.isEmpty()) ensureIndicator(area);
    if (m_state.style() == RadialStyle::glass && m_light.glow.isNull()) {
        // The glass light's pictures are drawn by its first paint: one that lands nowhere.
        QImage nowhere(1, 1, QImage::Format_ARGB32_Premultiplied);
        QPainter p(&nowhere);
        p.setTransform(dialTransform());
        paintGlassLight(p);
    }
    if (!frame || (m_frame.size() == (QSizeF(size()) * devicePixelRatioF()).toSize() && m_frame.devicePixelRatio() == devicePixelRatioF()))
        return;
    ensureFrame();
    m_frame.fill(Qt::transparent);
}

std::vector<std::pair<QString, QPixmap>> RadialView::cachedPictures() const {
    std::vector<std::pair<QString, QPixmap>> out;
    const auto add = [&out](const QString& name, const QPixmap& picture) {
        if (!picture.isNull()) out.emplace_back(name, picture);
    };
    add(QStringLiteral("base"), m_base);
    add(QStringLiteral("separators"), m_separators);
    add(QStringLiteral("core"), m_core);
    for (std::size_t i = 0; i < m_labels.size(); ++i) add(QStringLiteral("label%1").arg(i), m_labels[i]);
    add(QStringLiteral("indicator"), m_indicator);
    add(QStringLiteral("light.glow"), m_light.glow);
    add(QStringLiteral("light.smoke"), m_light.smoke);
    add(QStringLiteral("light.both"), m_light.both);
    add(QStringLiteral("light.rim"), m_light.rim);
    add(QStringLiteral("light.arc"), m_light.arc);
    return out;
}

void RadialView::paintPart(QPainter& p, const QRect& part) {
    // Unblended, what lies under the translucent parts is the window's own black, never an
    // earlier frame: the window is cut to the dial anyway.
    const QColor empty = m_blended ? QColor(Qt::transparent) : QColor(Qt::black);
    const double appear = std::clamp(m_appear.value(), 0.0, 1.0);
    const RadialRing* ring = m_state.ring();
    const QTransform transform = dialTransform();
    p.setCompositionMode(QPainter::CompositionMode_Source);
    const QRectF base(transform.map(corner(m_baseRect)), m_base.deviceIndependentSize());
    const bool copied = appear >= 1 && ring && transform.type() <= QTransform::TxTranslate && base == QRectF(base.toAlignedRect());
    if (copied) {
        // At rest the base is the first layer: copied in, in place of an empty fill and a blend
        // over it, which give the same pixels (it already lies on the black when unblended).
        for (const QRect& around : QRegion(part) - QRegion(base.toAlignedRect())) p.fillRect(around, empty);
        p.setRenderHint(QPainter::SmoothPixmapTransform, false);
        p.drawPixmap(base.topLeft(), m_base);
    } else {
        p.fillRect(part, empty);
    }
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (appear <= 0.001) return;
    p.setOpacity(appear);
    p.setTransform(transform);
    if (!ring) return;
    const bool glass = m_state.style() == RadialStyle::glass;
    // Each band draws only the parts that reach it: the clip would drop the rest anyway, but only
    // after the painter's state and the picture's place have been worked out for each.
    m_band = transform.inverted().mapRect(QRectF(part)).adjusted(-1, -1, 1, 1);
    const struct EndBand {
        QRectF& band;
        ~EndBand() { band = QRectF(); }
    } endBand{m_band};

    if (!copied) blit(p, corner(m_baseRect), m_base);
    if (glass) {
        paintGlassBlobs(p);
        paintGlassLight(p);
    }
    const double rotation = m_rotation.value();
    if (ring->style != RadialRing::Style::music &&
        reaches(square(kC, m_state.geometry().outerRadius() * (rotation == 0 ? 1 : std::sqrt(2.0))))) {
        const QRectF sep = square(kC, m_state.geometry().outerRadius());
        p.save();
        p.translate(kC);
        p.rotate(rotation);
        p.translate(-kC);
        blit(p, corner(sep), m_separators);
        p.restore();
    }
    paintHighlight(p);
    paintCentre(p);
    paintLabels(p);
    paintOutsideLabels(p);
    paintSatellites(p);
    paintTooltip(p);
    paintIndicator(p);
}

}  // namespace velto
