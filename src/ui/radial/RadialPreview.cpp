#include "ui/radial/RadialPreview.h"

namespace velto::RadialPreview {

std::optional<QPointF> dialVector(QPointF at) {
    if (at.x() < 0 || at.y() < 0 || at.x() > kSide || at.y() > kSide) return std::nullopt;
    return QPointF((at.x() - kSide / 2) * 2, (at.y() - kSide / 2) * 2);
}

void hover(RadialState& state, std::optional<QPointF> at) {
    const std::optional<QPointF> vector = at ? dialVector(*at) : std::nullopt;
    if (!vector) {
        state.setSelection(RadialGeometry::Selection::none());
        return;
    }
    state.pointAt(*vector);
}

}  // namespace velto::RadialPreview
