#pragma once

#include "platform/ScreenGrabber.h"

#include <vector>

namespace velto {

// Cuts from a picture of the whole root window that the test sets; refuses while `refuse` is set
// or before a picture is given. Notes every rectangle asked for.
class MemoryScreenGrabber final : public ScreenGrabber {
public:
    using ScreenGrabber::grab;

    std::optional<QImage> grab(const QRect& rootRect) override {
        requests.push_back(rootRect);
        if (refuse || root.isNull()) return std::nullopt;
        const QRect clipped = rootRect.intersected(root.rect());
        if (clipped.isEmpty()) return std::nullopt;
        return root.copy(clipped).convertToFormat(QImage::Format_RGB32);
    }

    QImage root;
    bool refuse = false;
    std::vector<QRect> requests;
};

}  // namespace velto
