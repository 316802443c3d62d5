#include "platform/ScreenGrabber.h"

#include "platform/ScreenList.h"

namespace velto {

std::optional<QImage> ScreenGrabber::grab(const ScreenInfo& screen) { return grab(screen.nativeGeometry); }

}  // namespace velto
