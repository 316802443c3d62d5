#include "ui/radial/RadialState.h"

#include <algorithm>

namespace velto {

namespace {
template <class T, class Signal>
void assign(RadialState* state, T& field, T value, Signal signal) {
    if (field == value) return;
    field = std::move(value);
    Q_EMIT(state->*signal)();
}
}  // namespace

void RadialState::setRings(std::vector<RadialRing> rings) {
    m_rings = std::move(rings);
    Q_EMIT ringsChanged();
}
void RadialState::setRingIndex(int index) { assign(this, m_ringIndex, index, &RadialState::ringIndexChanged); }
void RadialState::setSelection(RadialGeometry::Selection selection) {
    assign(this, m_selection, selection, &RadialState::selectionChanged);
}
void RadialState::setMode(Mode mode) { assign(this, m_mode, mode, &RadialState::modeChanged); }
void RadialState::setFiredID(std::optional<QString> id) {
    assign(this, m_firedID, std::move(id), &RadialState::firedIDChanged);
}
void RadialState::setVisible(bool visible) { assign(this, m_visible, visible, &RadialState::visibleChanged); }
void RadialState::setScale(double scale) { assign(this, m_scale, scale, &RadialState::appearanceChanged); }
void RadialState::setShowsLabels(bool shows) {
    assign(this, m_showsLabels, shows, &RadialState::appearanceChanged);
}
void RadialState::setLabelsOutside(bool outside) {
    assign(this, m_labelsOutside, outside, &RadialState::appearanceChanged);
}
void RadialState::setStyle(RadialStyle style) { assign(this, m_style, style, &RadialState::appearanceChanged); }
void RadialState::setDialRotation(double degrees) {
    assign(this, m_dialRotation, degrees, &RadialState::dialRotationChanged);
}
void RadialState::setAccent(const QColor& accent) {
    assign(this, m_accent, accent, &RadialState::appearanceChanged);
}
void RadialState::setReduceMotion(bool reduce) {
    assign(this, m_reduceMotion, reduce, &RadialState::appearanceChanged);
}

const RadialRing* RadialState::ring() const {
    if (m_ringIndex < 0 || m_ringIndex >= int(m_rings.size())) return nullptr;
    return &m_rings[size_t(m_ringIndex)];
}

void RadialState::pointAt(QPointF vector) {
    setSelection(geometry().selection(vector, m_selection, [this](int segment) { return satellites(segment); }));
}

RadialGeometry RadialState::geometry() const {
    const RadialRing* current = ring();
    const int count = current ? std::max(4, int(current->items.size())) : 8;
    const double satellite = m_style == RadialStyle::glass ? 214 : 206;
    return RadialGeometry(count, 50 * m_scale, 160 * m_scale, satellite * m_scale, 19, 6);
}

int RadialState::satellites(int segment) const {
    const RadialRing* current = ring();
    if (!current || segment < 0 || segment >= int(current->items.size())) return 0;
    const RadialItem& item = current->items[size_t(segment)];
    return item.isEnabled ? int(item.children.size()) : 0;
}

const RadialItem* RadialState::item(const RadialGeometry::Selection& selection) const {
    const RadialRing* current = ring();
    if (!current) return nullptr;
    const int s = selection.segmentIndex;
    switch (selection.kind) {
    case RadialGeometry::Selection::Kind::none: return nullptr;
    case RadialGeometry::Selection::Kind::segment:
        if (s < 0 || s >= int(current->items.size()) || current->items[size_t(s)].isPlaceholder) return nullptr;
        return &current->items[size_t(s)];
    case RadialGeometry::Selection::Kind::satellite: {
        if (s < 0 || s >= int(current->items.size())) return nullptr;
        const auto& children = current->items[size_t(s)].children;
        const int k = selection.satelliteIndex;
        if (k < 0 || k >= int(children.size())) return nullptr;
        return &children[size_t(k)];
    }
    }
    return nullptr;
}

}  // namespace velto
