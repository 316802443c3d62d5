#pragma once

// The coverage to which a widget clips what its children draw, published by the clip so that an
// effect drawing one of its children (a transition) masks its own picture with it where the
// coverage is partial. The clip then need not compose that child again over the edge each frame.
//
//   kit::publishChildrenMask(body, &m_mask);        // the clip, while it clips
//   if (const kit::ChildrenMask* m = kit::childrenMask(widget->parentWidget())) ...   // the effect

#include <QHash>
#include <QImage>
#include <QRect>
#include <QWidget>

#include <vector>

namespace velto::kit {

struct ChildrenMask {
    // The coverage in device pixels, its top left at the widget's (it may be larger than the widget).
    const QImage* coverage = nullptr;
    // Rectangles over the pixels the coverage leaves in part or wholly uncovered (the widget's
    // coordinates); everywhere else it covers wholly.
    std::vector<QRect> boxes;
    // True while the clip itself composes the children over the edge: an effect then draws as is.
    bool composing = false;
};

namespace detail {
inline QHash<const QWidget*, const ChildrenMask*>& childrenMasks() {
    static QHash<const QWidget*, const ChildrenMask*> masks;
    return masks;
}
}  // namespace detail

// `mask` (kept by the caller) for `widget`'s children from now on; null takes it away.
inline void publishChildrenMask(const QWidget* widget, const ChildrenMask* mask) {
    if (mask) detail::childrenMasks().insert(widget, mask);
    else detail::childrenMasks().remove(widget);
}

// The mask an effect on one of `widget`'s children applies now (none while the clip composes).
inline const ChildrenMask* childrenMask(const QWidget* widget) {
    const ChildrenMask* mask = widget ? detail::childrenMasks().value(widget, nullptr) : nullptr;
    return mask && !mask->composing && mask->coverage && !mask->coverage->isNull() ? mask : nullptr;
}

}  // namespace velto::kit
