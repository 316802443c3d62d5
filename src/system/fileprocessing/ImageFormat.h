#pragma once

#include "core/persistence/JsonCoding.h"

#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace velto {

// The output formats of the image engine; every list shown to the user follows allImageFormats.
enum class ImageFormat { png, jpeg, heic, tiff, webp };

inline constexpr std::array<ImageFormat, 5> allImageFormats{ImageFormat::png, ImageFormat::jpeg, ImageFormat::heic,
                                                            ImageFormat::tiff, ImageFormat::webp};

template <>
struct json::EnumTable<ImageFormat> {
    static constexpr std::array<std::pair<ImageFormat, std::string_view>, 5> entries{
        {{ImageFormat::png, "png"},
         {ImageFormat::jpeg, "jpeg"},
         {ImageFormat::heic, "heic"},
         {ImageFormat::tiff, "tiff"},
         {ImageFormat::webp, "webp"}}};
};

// The raw value, which is also the format's id: "png", "jpeg", "heic", "tiff", "webp".
inline QString rawValue(ImageFormat format) { return json::toRawQString(format); }
// Only an exact raw value gives a format.
inline std::optional<ImageFormat> imageFormat(const QString& raw) {
    return json::fromRaw<ImageFormat>(raw.toStdString());
}

// "JPG" for jpeg, else the raw value in upper case.
QString title(ImageFormat format);
// Without the dot: "jpg" for jpeg, else the raw value.
QString fileExtension(ImageFormat format);
// The format's MIME type, the type identifier of this system ("image/jpeg", ...).
QString typeIdentifier(ImageFormat format);
// Whether the quality option means anything: the lossy encoders (jpeg, heic, webp).
bool supportsQuality(ImageFormat format);
// Whether the format keeps an alpha channel (all but jpeg).
bool supportsTransparency(ImageFormat format);

namespace ImageFormats {

// The formats this system can write, in allImageFormats order, asked anew at every call: png,
// jpeg and tiff when Qt's image writers offer them, heic when libheif has an HEVC encoder, webp
// when libwebp reports an encoder version. Any thread.
QList<ImageFormat> writable();

// Whether the image module writes the format (heic, webp) rather than Qt.
bool byModule(ImageFormat format);

// The format named by a path's extension, in any case: png; jpg, jpeg; heic, heif; tif, tiff; webp.
// Any other extension, or none, gives none.
std::optional<ImageFormat> from(const QString& path);

}  // namespace ImageFormats
}  // namespace velto
