#include "platform/memory/MemoryScreenList.h"

namespace velto {

void MemoryScreenList::setScreens(std::vector<ScreenInfo> screens) {
    if (screens == m_screens) return;
    m_screens = std::move(screens);
    Q_EMIT screensChanged();
}

}  // namespace velto
