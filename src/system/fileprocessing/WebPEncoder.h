#pragma once

#include "system/fileprocessing/ImageProcessorError.h"

#include <QByteArray>
#include <QImage>

#include <cstdint>
#include <expected>
#include <optional>
#include <vector>

// WebP writing: the pixels are prepared here, libwebp encodes them in the image module
// (ImageCodecs), loaded on first use like the other codecs.
namespace velto::WebPEncoder {

// Whether the image module loads and its libwebp reports an encoder version above 0; what makes
// webp writable.
bool isAvailable();

// The bytes of a lossy WebP file of the image at `quality` (0…1, clamped), without metadata or
// colour profile. Touches no file. Any thread. A caller that moves the image in lets its bitmap go
// once the library's buffer is made from it.
std::expected<QByteArray, WebPEncodeError> encode(QImage image, double quality);

// The quality factor handed to the library: quality clamped to 0…1, times 100.
float qualityFactor(double quality);

// The pixels as the library receives them: rows of 4·width bytes, top row first, red, green,
// blue, alpha with straight alpha in sRGB. The image is drawn premultiplied and then divided back
// with integer arithmetic (value·255 / alpha, rounded down, at most 255) for alpha 1…254, so
// alpha 128 with premultiplied red 64 gives red 127. None when the buffer cannot be made.
struct StraightPixels {
    int width = 0;
    int height = 0;
    int stride = 0;
    std::vector<std::uint8_t> bytes;
    bool opaque = true;  // every alpha is 255
};
std::optional<StraightPixels> straightPixels(const QImage& image);

}  // namespace velto::WebPEncoder
