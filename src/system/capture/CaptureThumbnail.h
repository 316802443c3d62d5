#pragma once

// The picture a capture's card shows: a screenshot's own picture, a recording's frame shown one
// second in (its last for a shorter movie), read with the recorder's codec module, which is
// loaded by the first recording asked for. At most `side` pixels on the longer side, never
// enlarged; a null image when the file cannot be read (a picture declaring more than
// PictureReader::kMaxPixels is refused undecoded). Blocking: a worker's.
//
//   QImage shown = CaptureThumbnail::read(item, 760);

#include "core/files/CaptureItem.h"

#include <QImage>

namespace velto::CaptureThumbnail {

// Where in a recording its frame is taken, in seconds.
inline constexpr double kRecordingFrameTime = 1.0;

QImage read(const CaptureItem& item, int side);

}  // namespace velto::CaptureThumbnail
