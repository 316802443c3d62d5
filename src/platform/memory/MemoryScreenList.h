#pragma once

#include "platform/ScreenList.h"

namespace velto {

// Screens and pointer set by a test or a probe.
class MemoryScreenList final : public ScreenList {
    Q_OBJECT
public:
    using ScreenList::ScreenList;

    std::vector<ScreenInfo> screens() const override { return m_screens; }
    std::optional<QPointF> pointerLocation() const override { return m_pointer; }

    // Signals a change only when the list differs.
    void setScreens(std::vector<ScreenInfo> screens);
    void setPointerLocation(std::optional<QPointF> location) { m_pointer = location; }

private:
    std::vector<ScreenInfo> m_screens;
    std::optional<QPointF> m_pointer;
};

}  // namespace velto
