#pragma once

#include "platform/FixedSpace.h"

#include <optional>

namespace velto {

// EWMH: a window whose _NET_WM_DESKTOP is 0xFFFFFFFF is shown on every desktop, when the window
// manager lists _NET_WM_DESKTOP in _NET_SUPPORTED. The answer is read once per instance; the
// application keeps one instance.
class X11FixedSpace final : public FixedSpace {
public:
    bool isAvailable() override;
    void place(QWindow* window) override;

private:
    std::optional<bool> m_available;
};

}  // namespace velto
