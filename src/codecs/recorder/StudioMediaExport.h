#pragma once

// The studio's export over FFmpeg: the plan's pictures and mixed sound encoded as H.264 and AAC.
// Private to the recorder module.

#include "system/studio/StudioMedia.h"

namespace velto::studiomedia {

std::expected<void, StudioMedia::ExportFailure> exportMovie(const StudioMedia::ExportPlan& plan,
                                                            const StudioMedia::ExportCallbacks& callbacks);

}  // namespace velto::studiomedia
