#include "ui/radial/RadialView.h"

// The dial widget: its state reactions, geometry of what it draws, and the frame it composes.

#include "ui/radial/RadialViewDrawing.h"

#include "core/logging/Log.h"
#include "core/support/Clock.h"
#include "ui/radial/RadialDial.h"
#include "ui/radial/RadialShapes.h"

#include <QBitmap>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace velto {

using namespace radialdraw;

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

void RadialView::setDrawnOverParent(bool over) {
    if (over == m_overParent) return;
    m_overParent = over;
    update();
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
    // window's picture is of the frame's kind, which gives the same pixels without the copy. Over
    // a parent's ground never: each band begins by clearing its part.
    const QPaintDevice* target = p.paintEngine() ? p.paintEngine()->paintDevice() : nullptr;
    const bool inPlace = !m_overParent && event->region().rectCount() == 1 && target &&
                         target->devType() == QInternal::Image &&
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
        p.setCompositionMode(m_overParent ? QPainter::CompositionMode_SourceOver : QPainter::CompositionMode_Source);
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
