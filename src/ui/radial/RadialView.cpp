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

#include <QConicalGradient>
#include <QEvent>
#include <QFontMetricsF>
#include <QLinearGradient>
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
QColor black(double a) { return kit::black(a); }
QColor withAlpha(QColor c, double alpha) {
    c.setAlphaF(float(std::clamp(alpha, 0.0, 1.0) * c.alphaF()));
    return c;
}
QRectF around(QPointF c, double w, double h) { return QRectF(c.x() - w / 2, c.y() - h / 2, w, h); }
QRectF square(QPointF c, double r) { return around(c, 2 * r, 2 * r); }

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
      m_pull(QPointF(), [this] { updateAll(); }), m_rotation(0.0, [this] { updateAll(); }),
      m_grow(0.0, [this] { updateDial(selectionBounds(m_shown)); }),
      m_lightAngle(0.0, [this] { updateDial(m_baseRect); }), m_lightOn(0.0, [this] { updateDial(m_baseRect); }),
      m_blobs(0.0, [this] {
          // The blobs and the necks joining them to the rim.
          if (m_fan.segment) updateDial(fanRect(*m_fan.segment).adjusted(-60, -60, 60, 60));
      }) {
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
}

RadialView::~RadialView() = default;

QSize RadialView::sizeHint() const { return QSize(int(kSide), int(kSide)); }

double RadialView::factor() const { return std::min(width(), height()) / kSide; }

QTransform RadialView::dialTransform(std::optional<double> appearing) const {
    const double f = factor();
    const double appear = appearing.value_or(m_appear.value());
    const double grow = m_state.reduceMotion() ? 1.0 : 0.86 + 0.14 * std::clamp(appear, 0.0, 1.2);
    QTransform t;
    t.translate(width() / 2.0, height() / 2.0);
    t.scale(f * grow, f * grow);
    t.translate(-kCenter, -kCenter);
    t.translate(m_pull.value().x(), m_pull.value().y());
    return t;
}

QPointF RadialView::pullTarget() const { return RadialDial::pull(m_state); }

void RadialView::updateDial(const QRectF& dialRect) {
    if (dialRect.isEmpty()) return;
    update(dialTransform().mapRect(dialRect).toAlignedRect().adjusted(-2, -2, 2, 2));
}

void RadialView::updateAll() { update(); }

void RadialView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    invalidateCaches();
}

void RadialView::invalidateCaches() {
    m_cachesValid = false;
    m_recordKey = -1;
    m_blobMaskProgress = -1;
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
    m_pull.setImmediately(pullTarget());
    invalidateCaches();
    syncMusicTimers();
    Q_EMIT shapeChanged();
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
    if (m_state.style() == RadialStyle::glass) {
        m_blobs.setImmediately(0);
        if (segment) m_blobs.animateTo(1, kit::Animation::spring(0.42, 0.68));
    }
    if (!segment) return;
    const int count = m_state.satellites(*segment);
    for (int k = 0; k < count; ++k) {
        auto pop = std::make_unique<kit::Animated<double>>(0.0, [this] {
            if (m_fan.segment) updateDial(fanRect(*m_fan.segment));
        });
        // Each satellite pops in a little after the one before.
        pop->animateTo(1, kit::Animation::spring(0.28, 0.72).delayed(k * 0.025));
        m_fan.pops.push_back(std::move(pop));
    }
    updateDial(fanRect(*segment));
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
    const QSizeF size = tooltipSize(tooltipText(*item));
    return QRectF(RadialLabels::anchored(angle, distance, kCenter, size), size);
}

QRectF RadialView::outsideRect(const Sel& selection) const {
    const RadialRing* ring = m_state.ring();
    const std::optional<int> seg = selection.segment();
    if (!ring || !seg || *seg >= int(ring->items.size()) || !m_state.showsLabels() || !m_state.labelsOutside() ||
        ring->style == RadialRing::Style::music || m_state.satellites(*seg) > 0)
        return {};
    const RadialGeometry g = m_state.geometry();
    const double s = m_state.scale();
    const double angle = g.angleOfSegment(*seg);
    const QSizeF size = outsideSize(outsideText(ring->items[size_t(*seg)]), true, s) * 1.04;
    return QRectF(RadialLabels::anchored(angle, g.outerRadius() + RadialDial::outsideDistance(angle, int(m_state.rings().size()), s),
                                         kCenter, size),
                  size);
}

QRectF RadialView::selectionBounds(const Sel& selection) const {
    if (selection.kind == Sel::Kind::none) return {};
    const RadialGeometry g = m_state.geometry();
    const double s = m_state.scale();
    const int seg = selection.segmentIndex;
    const auto [start, end] = RadialDial::highlight(seg, g.sweep());
    QRectF r = RadialShapes::sector(QRectF(0, 0, kSide, kSide), start - 1, end + 1, g.coreRadius() - 2, g.outerRadius() + 2)
                   .boundingRect();
    // The label grows and glows a little past its sector.
    const QPointF label = kC + RadialGeometry::point(g.angleOfSegment(seg), (g.coreRadius() + g.outerRadius()) / 2 + 2 * s);
    r = r.united(around(label, 110 * s, 80 * s));
    // The core's rim brightens when nothing is selected.
    r = r.united(square(kC, g.coreRadius() + 2));
    if (fanSegment(selection)) r = r.united(fanRect(seg));
    r = r.united(tooltipRect(selection).adjusted(-12, -8, 12, 14));
    r = r.united(outsideRect(selection).adjusted(-8, -6, 8, 10));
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
    // At rest: the region is what the dial covers once it has grown in.
    const QTransform t = dialTransform(1.0);
    const RadialGeometry g = m_state.geometry();
    // The disc with room for its nudge toward the pointer.
    QRegion region(t.mapRect(square(kC - m_pull.value(), g.outerRadius() + 12)).toAlignedRect(), QRegion::Ellipse);
    const auto add = [&](const QRectF& r) {
        if (!r.isEmpty()) region += t.mapRect(r).toAlignedRect().adjusted(-1, -1, 1, 1);
    };
    add(indicatorRect());
    if (m_fan.segment) {
        const double d = (m_state.style() == RadialStyle::glass ? 50 : 40) * m_state.scale();
        const std::vector<double> angles = g.satelliteAngles(*m_fan.segment, m_state.satellites(*m_fan.segment));
        if (m_state.style() == RadialStyle::glass && !angles.empty()) {
            // The glass flows out to its blobs between the rim and the satellites.
            const QPainterPath neck = RadialShapes::sector(QRectF(0, 0, kSide, kSide), angles.front() - 8, angles.back() + 8,
                                                           g.outerRadius() - 4, g.satelliteRadius());
            region += QRegion(t.map(neck.toFillPolygon()).toPolygon());
        }
        for (double a : angles)
            region += QRegion(t.mapRect(square(kC + RadialGeometry::point(a, g.satelliteRadius()), d * 0.56 + 1)).toAlignedRect(),
                              QRegion::Ellipse);
    }
    add(tooltipRect(m_state.selection()));
    add(outsideRect(m_state.selection()));
    return region;
}

// ----- caches -----

QPixmap RadialView::renderLayer(const QRectF& dialRect, const std::function<void(QPainter&)>& paint) const {
    // Device pixels of the dial at its resting size, so that the cache blits one to one.
    // Never below one pixel per point: a pixmap denser than its device is scaled down when drawn.
    const double scale = std::max(1.0, factor() * devicePixelRatioF());
    QPixmap pix((dialRect.size() * scale).toSize() + QSize(2, 2));
    pix.setDevicePixelRatio(scale);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.translate(-dialRect.topLeft());
    paint(p);
    return pix;
}

void RadialView::ensureCaches() {
    // A move to a screen of another density redraws the caches for it.
    if (m_cachesValid && m_cacheDpr == devicePixelRatioF()) return;
    m_cacheDpr = devicePixelRatioF();
    m_cachesValid = true;
    const RadialGeometry g = m_state.geometry();
    const double s = m_state.scale();
    m_baseRect = square(kC, g.outerRadius() + 40 * s).adjusted(0, 0, 0, 16 * s);
    m_base = renderLayer(m_baseRect, [this](QPainter& p) { paintBase(p); });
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
            p.setOpacity(item.isEnabled ? 1 : 0.32);
            const double icon = 30 * s;
            const double total = icon + (shows ? 5 * s + 13 * s : 0);
            const QPointF iconCentre(at.x(), at.y() - total / 2 + icon / 2);
            itemIcon(p, item, iconCentre, icon, 11 * s, 19 * s, grey(0.92, 0.74), false);
            if (shows)
                fittedText(p, item.title, kit::systemFont(10 * s, kit::Weight::medium),
                           QRectF(at.x() - 45 * s, iconCentre.y() + icon / 2 + 5 * s, 90 * s, 13 * s), 82 * s, 0.85,
                           Qt::ElideRight, grey(0.92, 0.55));
            Q_UNUSED(accent);
        }));
    }
}

void RadialView::paintBase(QPainter& p) const {
    const RadialGeometry g = m_state.geometry();
    const double R = g.outerRadius();
    const QRectF disc = square(kC, R);
    if (m_state.style() == RadialStyle::glass) {
        discShadow(p, kC, R, 0.4, 22, QPointF(0, 14));
        discShadow(p, kC, R, 0.3, 3, QPointF(0, 1));
        // No blur behind windows here: the glass is a smoked tint over its own dark fill.
        p.setPen(Qt::NoPen);
        p.setBrush(grey(0.09, 0.9));
        p.drawEllipse(disc);
        p.setBrush(grey(0.07, 0.62));
        p.drawEllipse(disc);
        QLinearGradient sheen(disc.left() + 0.28 * disc.width(), disc.top() + 0.05 * disc.height(),
                              disc.left() + 0.72 * disc.width(), disc.top() + 0.95 * disc.height());
        sheen.setColorAt(0, kit::white(0.10));
        sheen.setColorAt(0.5, kit::white(0.02));
        sheen.setColorAt(1, kit::white(0));
        p.setBrush(sheen);
        p.drawEllipse(disc);
        return;
    }
    discShadow(p, kC, R, 0.42, 24, QPointF(0, 12));
    discShadow(p, kC, R, 0.3, 4, QPointF(0, 1));
    p.setPen(Qt::NoPen);
    // The desktop's blur is not available behind a window here: the disc is the tinted fill alone.
    p.setBrush(grey(0.11, 0.92));
    p.drawEllipse(disc);
    p.setBrush(grey(0.07, 0.62));
    p.drawEllipse(disc);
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

void RadialView::paintHighlight(QPainter& p) const {
    const RadialRing* ring = m_state.ring();
    const std::optional<int> seg = m_state.selection().segment();
    if (!ring || !seg || *seg >= int(ring->items.size()) || ring->style == RadialRing::Style::music ||
        m_state.style() == RadialStyle::glass)
        return;
    const bool enabled = ring->items[size_t(*seg)].isEnabled;
    const RadialGeometry g = m_state.geometry();
    const double s = m_state.scale();
    const auto [start, end] = RadialDial::highlight(*seg, g.sweep());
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

void RadialView::paintGlassLight(QPainter& p) const {
    const RadialGeometry g = m_state.geometry();
    const double R = g.outerRadius();
    const double s = m_state.scale();
    const double on = std::clamp(m_lightOn.value(), 0.0, 1.0);
    const double angle = m_lightAngle.value();
    QPainterPath disc;
    disc.addEllipse(square(kC, R));
    if (on > 0.001) {
        p.save();
        p.setClipPath(disc);
        const QPointF c = kC + RadialGeometry::point(angle, 0.62 * R);
        QRadialGradient glow(c, 105 * s + 30 * s);
        const QColor accent = m_state.accent();
        glow.setColorAt(0, kit::white(0.85 * 0.55 * on));
        glow.setColorAt(0.3, withAlpha(accent, 0.6 * 0.55 * on));
        glow.setColorAt(0.62, withAlpha(accent, 0.18 * 0.55 * on));
        glow.setColorAt(1, withAlpha(accent, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(glow);
        p.drawEllipse(square(c, 135 * s));
        // The smoked glass lies over the glow.
        p.setBrush(grey(0.07, 0.62 * 0.5));
        p.drawEllipse(square(c, 135 * s));
        p.restore();
    }
    const double e = 0.08 + (0.5 - 0.08) * on;
    QConicalGradient rim(kC, 90 - angle);
    rim.setColorAt(0, kit::white(e));
    rim.setColorAt(0.16, kit::white(0.07));
    rim.setColorAt(0.84, kit::white(0.07));
    rim.setColorAt(1, kit::white(e));
    p.setPen(QPen(QBrush(rim), 1));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(square(kC, R - 0.5));
}

void RadialView::paintGlassBlobs(QPainter& p) {
    if (!m_fan.segment) return;
    const RadialGeometry g = m_state.geometry();
    const double s = m_state.scale();
    const double progress = m_blobs.value();
    const QRectF area = fanRect(*m_fan.segment).united(square(kC, g.outerRadius()).intersected(fanRect(*m_fan.segment).adjusted(-60, -60, 60, 60)));
    if (progress != m_blobMaskProgress || m_blobMask.isNull()) {
        // The metaball mask at half resolution: an analytic field of the disc and the blobs, cut at 1.
        const std::vector<RadialShapes::Circle> circles =
            RadialShapes::gooeyCircles(g, m_fan.segment, m_state.satellites(*m_fan.segment), s, progress, kC);
        const double half = factor() * devicePixelRatioF() / 2;
        const QSize size = (area.size() * half).toSize() + QSize(1, 1);
        m_blobMask = QImage(size, QImage::Format_ARGB32_Premultiplied);
        m_blobMask.fill(Qt::transparent);
        const QColor fill = grey(0.085, 0.95);
        const QRgb rgb = qPremultiply(fill.rgba());
        const double soft = RadialShapes::gooeyBlur(s);
        for (int y = 0; y < size.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(m_blobMask.scanLine(y));
            const double py = area.top() + (y + 0.5) / half;
            for (int x = 0; x < size.width(); ++x) {
                const double px = area.left() + (x + 0.5) / half;
                const QPointF v(px - kC.x(), py - kC.y());
                // Inside the disc the disc itself is drawn; only what flows out of it is masked here.
                if (std::hypot(v.x(), v.y()) <= g.outerRadius() - 1) continue;
                double field = 0;
                for (std::size_t i = 0; i < circles.size(); ++i) {
                    const double d = std::hypot(px - circles[i].center.x(), py - circles[i].center.y());
                    const double r = circles[i].radius + (i == 0 ? 0 : soft * 0.5);
                    field += std::exp(-std::max(0.0, d - r) / soft * 2.2);
                }
                if (field >= 0.5) line[x] = rgb;
            }
        }
        m_blobMaskProgress = progress;
    }
    // Nearest scaling: a part repainted alone samples the mask exactly as a whole repaint does.
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.drawImage(area, m_blobMask);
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
        const QPointF rest = m_labelRects[i].center();
        const bool isSelected = selected && *selected == int(i);
        const bool isFired = !fired.isEmpty() && fired == item.id;
        p.save();
        p.setOpacity(p.opacity() * place.opacity);
        p.translate(place.center);
        p.scale(place.scale, place.scale);
        p.translate(-rest);
        if (!isSelected && !isFired) {
            p.drawPixmap(m_labelRects[i].topLeft(), m_labels[i]);
            p.restore();
            continue;
        }
        // The selected or fired label is drawn live: it grows, glows and takes the accent.
        const double grow = isSelected && item.isEnabled ? 1 + 0.12 * std::clamp(m_grow.value(), 0.0, 1.2) : 1;
        p.setOpacity(p.opacity() * (item.isEnabled ? 1 : 0.32));
        const double icon = 30 * s;
        const double total = icon + (shows ? 5 * s + 13 * s : 0);
        const QPointF iconCentre(rest.x(), rest.y() - total / 2 + icon / 2);
        if (isFired) halo(p, iconCentre, 26 * s, withAlpha(m_state.accent(), 0.9));
        if (isSelected && item.isEnabled) halo(p, iconCentre, 20 * s * grow, kit::white(0.22));
        p.save();
        p.translate(iconCentre);
        p.scale(grow, grow);
        p.translate(-iconCentre);
        itemIcon(p, item, iconCentre, icon, 11 * s, 19 * s, isSelected ? grey(0.97) : grey(0.92, 0.74), false);
        p.restore();
        if (shows) {
            const QColor accent = glass ? QColor(Qt::white) : m_state.accent();
            fittedText(p, item.title, kit::systemFont(10 * s, isSelected ? kit::Weight::semibold : kit::Weight::medium),
                       QRectF(rest.x() - 45 * s, iconCentre.y() + icon / 2 + 5 * s, 90 * s, 13 * s), 82 * s, 0.85, Qt::ElideRight,
                       isSelected && item.isEnabled ? accent : grey(0.92, 0.55));
        }
        p.restore();
    }
}

void RadialView::paintCentre(QPainter& p) {
    const RadialRing* ring = m_state.ring();
    if (!ring) return;
    const bool face = ring->style == RadialRing::Style::music && ring->media;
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
        p.drawPixmap(m_coreRect.topLeft(), m_core);
        const bool none = m_state.selection().kind == Sel::Kind::none;
        p.setPen(QPen(kit::white(none ? 0.16 : 0.08), 1));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(m_coreRect.adjusted(0.5, 0.5, -0.5, -0.5));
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

    // Title and artist.
    {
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
    const bool spinning = media.isPlaying && m_state.isVisible();
    const double angle = PlayerFace::recordAngle(now, spinning);
    p.save();
    p.translate(c, c);
    p.rotate(angle);
    p.translate(-c, -c);
    p.drawPixmap(square(QPointF(c, c), 76 * s).topLeft(), m_record);
    p.restore();
    {
        // Two still glints over the turning grooves.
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
        p.setPen(Qt::NoPen);
        p.setBrush(sheen);
        p.drawPath(band.subtracted(hole));
    }

    // The arcs.
    const std::optional<double> pos = media.positionAt(now);
    const double progress = media.progressAt(now);
    const auto arc = [&](double start, double end, double fill, bool fromStart, bool highlighted) {
        const double w = (highlighted ? 3.5 : 2.5) * s;
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(kit::white(0.1), w, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(RadialShapes::arc(frame, start, end, 132 * s));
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
    {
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
    {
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
        p.setPen(Qt::NoPen);
        p.setBrush(kit::white(filled ? (sel ? 0.2 : 0.1) : (sel ? 0.12 : 0)));
        p.drawEllipse(around(at, d, d));
        const double pts = (filled ? 17 : 14) * s * grow;
        if (item && !fired.isEmpty() && fired == item->id) halo(p, at, pts + 8, withAlpha(m_state.accent(), 0.9));
        kit::drawSymbol(p, around(at, d, d), item && item->symbol ? *item->symbol : QStringLiteral("circle"), pts,
                        kit::white(!enabled ? 0.3 : sel ? 1 : 0.75));
    };
    button(5, QPointF(c - 71 * s, c + 102 * s), 34 * s, false);
    button(4, QPointF(c, c + 124 * s), 44 * s, true);
    button(3, QPointF(c + 71 * s, c + 102 * s), 34 * s, false);
}

void RadialView::paintOutsideLabel(QPainter& p) const {
    const Sel sel = m_state.selection();
    const QRectF rect = outsideRect(sel);
    if (rect.isEmpty()) return;
    const RadialItem& item = m_state.ring()->items[size_t(sel.segmentIndex)];
    const double s = m_state.scale();
    const double grow = item.isEnabled ? 1.04 : 1;
    const QRectF r = around(rect.center(), rect.width() / 1.04 * grow, rect.height() / 1.04 * grow);
    chip(p, r, 8 * s, 0.3, 7, 4);
    const double dot = 5 * s;
    p.setPen(Qt::NoPen);
    p.setBrush(item.isEnabled ? m_state.accent() : kit::white(0.3));
    p.drawEllipse(QRectF(r.left() + 10 * s, r.center().y() - dot / 2, dot, dot));
    p.setFont(kit::systemFont(11.5 * s * grow, kit::Weight::medium));
    p.setPen(kit::white(item.isEnabled ? 0.92 : 0.45));
    p.drawText(r.adjusted(10 * s + dot + 6 * s, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
               RadialLabels::shortened(outsideText(item)));
}

void RadialView::paintTooltip(QPainter& p) const {
    const Sel sel = m_state.selection();
    const QRectF r = tooltipRect(sel);
    if (r.isEmpty()) return;
    const RadialItem* item = m_state.item(sel);
    const bool disabled = !item->isEnabled;
    chip(p, r, 8, 0.35, 9, 6);
    p.setPen(Qt::NoPen);
    p.setBrush(disabled ? kit::white(0.3) : m_state.accent());
    p.drawEllipse(QRectF(r.left() + 10, r.center().y() - 2.5, 5, 5));
    p.setFont(kit::systemFont(11.5, kit::Weight::medium));
    p.setPen(kit::white(disabled ? 0.6 : 0.92));
    p.drawText(r.adjusted(22, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, RadialLabels::shortened(tooltipText(*item)));
}

void RadialView::paintSatellites(QPainter& p) const {
    const RadialRing* ring = m_state.ring();
    if (!m_fan.segment || !ring || *m_fan.segment >= int(ring->items.size())) return;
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
        const double scale = (0.4 + 0.6 * pop) * (selected ? 1.12 : 1);
        const QPointF at = kC + RadialGeometry::point(angles[j], g.satelliteRadius());
        p.save();
        p.setOpacity(p.opacity() * std::clamp(pop, 0.0, 1.0) * (child.isEnabled ? 1 : 0.35));
        p.translate(at);
        p.scale(scale, scale);
        p.translate(-at);
        const QRectF face = around(at, D, D);
        if (!fired.isEmpty() && fired == child.id) halo(p, at, D / 2 + 10, accent);
        if (glass) {
            if (selected) {
                QRadialGradient light(at, 0.6 * D);
                light.setColorAt(0, kit::white(0.34));
                light.setColorAt(1, kit::white(0));
                p.setPen(Qt::NoPen);
                p.setBrush(light);
                p.drawEllipse(face);
            }
            p.setPen(QPen(kit::white(selected ? 0.3 : 0.07), 1));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(face.adjusted(0.5, 0.5, -0.5, -0.5));
        } else {
            QPainterPath circle;
            circle.addEllipse(face);
            softShadow(p, circle, 0.35, 4, QPointF(0, 4));
            p.setPen(Qt::NoPen);
            p.setBrush(selected ? withAlpha(accent, 0.22) : grey(0.11, 0.92));
            p.drawEllipse(face);
            p.setPen(QPen(selected ? withAlpha(accent, 0.7) : kit::white(0.1), 1));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(face.adjusted(0.5, 0.5, -0.5, -0.5));
        }
        itemIcon(p, child, at, 24 * s, 10.5 * s, 15 * s, kit::white(selected ? 1 : 0.85), true);
        p.restore();
    }
}

void RadialView::paintIndicator(QPainter& p) const {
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
        const bool current = k == m_state.ringIndex();
        const double w = (current ? 18 : 7) * s;
        p.setBrush(current ? QColor(Qt::white) : kit::white(0.3));
        p.drawRoundedRect(QRectF(x, r.center().y() - 3.5 * s, w, 7 * s), 3.5 * s, 3.5 * s);
        x += w + 8 * s;
    }
}

void RadialView::paintEvent(QPaintEvent* event) {
    ensureCaches();
    QPainter p(this);
    // Unblended, what lies under the translucent parts is the window's own black, never an
    // earlier frame: the window is cut to the dial anyway.
    if (!m_blended) p.fillRect(event->rect(), Qt::black);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const double appear = std::clamp(m_appear.value(), 0.0, 1.0);
    if (appear <= 0.001) return;
    p.setOpacity(appear);
    p.setTransform(dialTransform());
    const RadialRing* ring = m_state.ring();
    if (!ring) return;
    const bool glass = m_state.style() == RadialStyle::glass;

    p.drawPixmap(m_baseRect.topLeft(), m_base);
    if (glass) {
        paintGlassBlobs(p);
        paintGlassLight(p);
    }
    const double rotation = m_rotation.value();
    if (ring->style != RadialRing::Style::music) {
        const QRectF sep = square(kC, m_state.geometry().outerRadius());
        p.save();
        p.translate(kC);
        p.rotate(rotation);
        p.translate(-kC);
        p.drawPixmap(sep.topLeft(), m_separators);
        p.restore();
    }
    paintHighlight(p);
    paintCentre(p);
    paintLabels(p);
    paintOutsideLabel(p);
    paintSatellites(p);
    paintTooltip(p);
    paintIndicator(p);
    if (m_opening.isValid()) {
        Log::debug(Log::input(), QStringLiteral("Radial Actions primeiro quadro em %1 ms").arg(m_opening.nsecsElapsed() / 1e6, 0, 'f', 2));
        m_opening.invalidate();
    }
}

}  // namespace velto
