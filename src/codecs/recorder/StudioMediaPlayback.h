#pragma once

// A recording read forward for the studio's playback. Private to the recorder module.

#include "system/studio/StudioMedia.h"

#include <memory>

namespace velto::studiomedia {

// The reader at the recording's start, or why the file could not be opened.
std::expected<std::unique_ptr<StudioMedia::Reader>, QString> openPlayback(const QString& path);

}  // namespace velto::studiomedia
