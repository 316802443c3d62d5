#include "system/fileprocessing/WebPEncoder.h"

#include "system/fileprocessing/ImageCodecs.h"

#include <QColorSpace>
#include <QPainter>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace velto::WebPEncoder {

bool isAvailable() {
    ImageCodecs* codecs = ImageCodecs::instance();
    return codecs && codecs->canEncodeWebp();
}

float qualityFactor(double quality) {
    if (!(quality > 0)) quality = 0;  // not-a-number too
    if (quality > 1) quality = 1;
    return static_cast<float>(quality * 100);
}

std::optional<StraightPixels> straightPixels(const QImage& source) {
    if (source.isNull()) return std::nullopt;
    const int w = source.width();
    const int h = source.height();
    if (w > INT_MAX / 4) return std::nullopt;
    QImage image = source;
    if (image.colorSpace().isValid() && image.colorSpace() != QColorSpace(QColorSpace::SRgb))
        image.convertToColorSpace(QColorSpace::SRgb);

    // Drawn once into the buffer handed to the library: sRGB, premultiplied, red-green-blue-alpha
    // in memory order; what the picture does not cover stays 0.
    StraightPixels pixels{w, h, 4 * w, {}};
    pixels.bytes.assign(std::size_t(pixels.stride) * std::size_t(h), 0);
    {
        QImage canvas(pixels.bytes.data(), w, h, pixels.stride, QImage::Format_RGBA8888_Premultiplied);
        if (canvas.isNull()) return std::nullopt;
        QPainter painter(&canvas);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(0, 0, image);
    }
    // Undone in place with integer division (rounding down): the library takes straight alpha.
    std::uint8_t* p = pixels.bytes.data();
    const std::uint8_t* end = p + pixels.bytes.size();
    for (; p != end; p += 4) {
        const unsigned a = p[3];
        if (a == 255) continue;
        pixels.opaque = false;
        if (a == 0) continue;
        for (int c = 0; c < 3; ++c) p[c] = static_cast<std::uint8_t>(std::min(255u, p[c] * 255u / a));
    }
    return pixels;
}

std::expected<QByteArray, WebPEncodeError> encode(QImage image, double quality) {
    ImageCodecs* codecs = ImageCodecs::instance();
    if (image.isNull() || !codecs) return std::unexpected(WebPEncodeError::failed);
    std::optional<QByteArray> bytes;
    const bool srgb = !image.colorSpace().isValid() || image.colorSpace() == QColorSpace(QColorSpace::SRgb);
    if (srgb && image.format() == QImage::Format_RGB32 && image.bytesPerLine() <= INT_MAX) {
        // Straight from Qt's own layout.
        static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "RGB32 is blue, green, red, unused in memory");
        bytes = codecs->encodeWebp(image.constBits(), image.width(), image.height(), int(image.bytesPerLine()),
                                   ImageCodecs::WebPPixels::bgrx, qualityFactor(quality));
    } else {
        auto pixels = straightPixels(image);
        if (!pixels) return std::unexpected(WebPEncodeError::failed);
        image = QImage();
        bytes = codecs->encodeWebp(pixels->bytes.data(), pixels->width, pixels->height, pixels->stride,
                                   pixels->opaque ? ImageCodecs::WebPPixels::rgbx : ImageCodecs::WebPPixels::rgba,
                                   qualityFactor(quality));
    }
    if (!bytes || bytes->isEmpty()) return std::unexpected(WebPEncodeError::failed);
    return std::move(*bytes);
}

}  // namespace velto::WebPEncoder
