#pragma once

#include "platform/ScreenList.h"

#include <memory>

class QScreen;

namespace velto {

class XcbConnection;

// Screens from Qt, named and matched with the RandR monitors and outputs behind them.
class X11ScreenList final : public ScreenList {
    Q_OBJECT
public:
    explicit X11ScreenList(QObject* parent = nullptr);
    ~X11ScreenList() override;

    std::vector<ScreenInfo> screens() const override;
    std::optional<QPointF> pointerLocation() const override;

    // The window system's screens before conversion (also used by the window list).
    std::vector<NativeScreen> nativeScreens() const;

private:
    void watch(QScreen* screen);
    void changed();

    std::shared_ptr<XcbConnection> m_x;
    bool m_pending = false;
};

}  // namespace velto
