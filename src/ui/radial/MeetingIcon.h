#pragma once

#include "core/context/WebMeeting.h"

#include <QColor>
#include <QImage>

namespace velto::MeetingIcon {

inline constexpr int kSize = 64;

// The badge colour of a meeting service.
QColor color(WebMeeting::Service service);

// The picture of a meeting service for the centre of the meeting ring: a 64 × 64 rounded badge in
// the service's colour with a white camera. Drawn once per service and kept for the process (no
// logo artwork of the services is carried, so meet gets its green badge too). Main thread.
QImage image(WebMeeting::Service service);

}  // namespace velto::MeetingIcon
