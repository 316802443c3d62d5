#pragma once

#include "platform/SyntheticInput.h"

#include <memory>

namespace velto {

class XcbConnection;

// XTest's fake input on the X server: the events reach applications as the user's own.
class X11SyntheticInput final : public SyntheticInput {
public:
    X11SyntheticInput();
    ~X11SyntheticInput() override;

    bool isAvailable() const override { return m_available; }
    void key(quint32 keycode, bool down) override;
    void movePointer(QPoint to) override;
    void button(int button, bool down) override;
    void warpPointer(QPoint to) override;
    std::optional<QPoint> pointer() const override;

private:
    void fake(uint8_t type, uint8_t detail, QPoint at = {});

    std::shared_ptr<XcbConnection> m_x;
    bool m_available = false;
};

}  // namespace velto
