#pragma once

#include "ui/kit/Transition.h"

namespace velto::test {

// A look of a transition about the top centre, as the notch's content uses.
inline kit::TransitionLook lookAboutTheTop(double opacity, double blur, double scale, QPointF offset) {
    kit::TransitionLook l;
    l.opacity = opacity;
    l.blur = blur;
    l.scale = scale;
    l.anchor = {0.5, 0};
    l.offset = offset;
    return l;
}

}  // namespace velto::test
