#pragma once

// The encoder's import of an opaque picture (RGB to the YUV 4:2:0 planes it encodes), spread over
// threads: the library converts two rows at a time with nothing carried between pairs, so bands
// that start on even rows and are imported apart make the very planes one import makes.

#include <webp/encode.h>

#include <cstdint>

namespace velto::imagecodec {

enum class OpaqueOrder { bgrx, rgbx };

// `picture` has its width and height set and nothing allocated; on success it holds the planes.
bool importOpaque(WebPPicture& picture, const std::uint8_t* pixels, int stride, OpaqueOrder order);

}  // namespace velto::imagecodec
