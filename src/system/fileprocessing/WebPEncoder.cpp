#include "system/fileprocessing/WebPEncoder.h"

#include <QColorSpace>
#include <QPainter>

#include <webp/encode.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace velto::WebPEncoder {

bool isAvailable() { return WebPGetEncoderVersion() > 0; }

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

std::expected<QByteArray, WebPEncodeError> encode(const QImage& image, double quality) {
    // What WebPEncodeRGBA does, except that an opaque picture is imported without its alpha (the
    // file is byte for byte the same, and the library skips its alpha analysis), straight from
    // Qt's own 32-bit layout when it has it.
    WebPConfig config;
    WebPPicture picture;
    if (image.isNull() || !WebPConfigPreset(&config, WEBP_PRESET_DEFAULT, qualityFactor(quality)) ||
        !WebPPictureInit(&picture))
        return std::unexpected(WebPEncodeError::failed);
    picture.width = image.width();
    picture.height = image.height();
    bool imported = false;
    const bool srgb = !image.colorSpace().isValid() || image.colorSpace() == QColorSpace(QColorSpace::SRgb);
    if (srgb && image.format() == QImage::Format_RGB32 && image.bytesPerLine() <= INT_MAX) {
        static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "RGB32 is blue, green, red, unused in memory");
        imported = WebPPictureImportBGRX(&picture, image.constBits(), int(image.bytesPerLine()));
    } else {
        auto pixels = straightPixels(image);
        if (!pixels) return std::unexpected(WebPEncodeError::failed);
        imported = pixels->opaque ? WebPPictureImportRGBX(&picture, pixels->bytes.data(), pixels->stride)
                                  : WebPPictureImportRGBA(&picture, pixels->bytes.data(), pixels->stride);
    }
    WebPMemoryWriter writer;
    WebPMemoryWriterInit(&writer);
    picture.writer = WebPMemoryWrite;
    picture.custom_ptr = &writer;
    const bool encoded = imported && WebPEncode(&config, &picture);
    WebPPictureFree(&picture);
    if (!encoded || writer.size < 1 || !writer.mem) {
        WebPMemoryWriterClear(&writer);
        return std::unexpected(WebPEncodeError::failed);
    }
    QByteArray bytes(reinterpret_cast<const char*>(writer.mem), qsizetype(writer.size));
    WebPMemoryWriterClear(&writer);
    return bytes;
}

}  // namespace velto::WebPEncoder
