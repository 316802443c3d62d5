#pragma once

// How far a video stream's pictures must be turned clockwise to stand upright: its display
// matrix, else its "rotate" tag (files written before the matrix was read), in quarter turns.

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/display.h>
}

#include <cmath>
#include <cstdlib>

namespace velto {

inline int clockwiseTurnOf(const AVStream* stream) {
    double degrees = 0;
    if (const uint8_t* matrix = av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, nullptr))
        degrees = -av_display_rotation_get(reinterpret_cast<const int32_t*>(matrix));
    else if (const AVDictionaryEntry* tag = av_dict_get(stream->metadata, "rotate", nullptr, 0))
        degrees = std::strtod(tag->value, nullptr);
    if (!std::isfinite(degrees)) return 0;
    const long quarter = std::lround(degrees / 90);
    return int(((quarter % 4) + 4) % 4) * 90;
}

}  // namespace velto
