#pragma once

#include "platform/ScreenGrabber.h"

#include <memory>

namespace velto {

class XcbConnection;

// Reads the root window through MIT-SHM (one shared segment per grab, gone when it returns), or
// through a plain GetImage when the server shares no memory with us (a remote display).
class XcbScreenGrabber final : public ScreenGrabber {
public:
    using ScreenGrabber::grab;

    XcbScreenGrabber();
    ~XcbScreenGrabber() override;

    std::optional<QImage> grab(const QRect& rootRect) override;

private:
    std::shared_ptr<XcbConnection> m_x;
};

}  // namespace velto
