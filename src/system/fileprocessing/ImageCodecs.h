#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <cstdint>
#include <expected>
#include <optional>

namespace velto {

struct ModuleUnavailable;

// What the image engine asks of libheif, exiv2, libwebp, libpng and libtiff. Mapping those libraries (and the
// codecs they pull in) costs megabytes, so they live in a module loaded on the first image job,
// never at start-up. Every call may run on any thread; none throws.
class ImageCodecs {
public:
    virtual ~ImageCodecs() = default;

    // The module, loaded on first use; none when it cannot be loaded (then HEIC is neither read
    // nor written and metadata is not carried over).
    static ImageCodecs* instance();
    // The same, or why the module cannot be had.
    static std::expected<ImageCodecs*, ModuleUnavailable> loaded();

    // The EXIF orientation (1…8) the file names, from any metadata exiv2 can read; none without.
    virtual std::optional<int> orientation(const QString& path) = 0;

    // The encoded JPEG, PNG or TIFF bytes with metadata: unless `strip`, the source's EXIF (with its
    // TIFF and GPS tags, without the old thumbnail) and IPTC; always orientation 1 and, where the
    // EXIF block names a pixel size, `pixelSize`. None when the bytes cannot be rewritten.
    virtual std::optional<QByteArray> withMetadata(const QByteArray& encoded, const QString& source, bool strip,
                                                   QSize pixelSize) = 0;

    // Whether the file is a HEIF container (HEIC or AVIF brands) by its first bytes.
    virtual bool isHeif(const QString& path) = 0;
    // The primary image's size as shown (the file's rotation and mirroring applied); none when
    // the file cannot be opened.
    virtual std::optional<QSize> heifSize(const QString& path) = 0;
    // The primary image, upright, as RGB or RGBA; a null image when it cannot be decoded or
    // declares more than `maxPixels`.
    virtual QImage decodeHeif(const QString& path, std::int64_t maxPixels) = 0;

    // Pictures in layouts Qt's readers get wrong, read by the format's own library: a PNG through
    // libpng (straight RGBA, 16-bit when the file is, every transparency as alpha), a TIFF's first
    // page through libtiff's RGBA interface (premultiplied 8-bit RGBA, as stored: the orientation is
    // left to the caller). Both with the file's colour space. A null image when the file does not
    // decode or declares more than `maxPixels`.
    virtual QImage decodePng(const QString& path, std::int64_t maxPixels) = 0;
    virtual QImage decodeTiff(const QString& path, std::int64_t maxPixels) = 0;

    // Whether libheif has an HEVC encoder.
    virtual bool canEncodeHeic() = 0;
    // HEIC bytes at `quality` (0…100) carrying, unless `strip`, the source's EXIF (orientation 1)
    // and its IPTC as XMP. None when encoding fails.
    // The picture is taken by value: a caller that moves it in lets its bitmap go before the
    // encoder's working set is made.
    virtual std::optional<QByteArray> encodeHeic(QImage image, int quality, const QString& source,
                                                 bool strip) = 0;

    // The byte orders of the pixels handed to the WebP encoder: blue, green, red, unused (Qt's
    // 32-bit RGB); red, green, blue, unused; red, green, blue, straight alpha.
    enum class WebPPixels { bgrx, rgbx, rgba };
    // Whether libwebp reports an encoder version above 0.
    virtual bool canEncodeWebp() = 0;
    // A lossy WebP file, without metadata or colour profile, of `height` rows of `stride` bytes at
    // `pixels`, at libwebp's quality factor (0…100). None when encoding fails.
    virtual std::optional<QByteArray> encodeWebp(const std::uint8_t* pixels, int width, int height, int stride,
                                                 WebPPixels order, float quality) = 0;
};

}  // namespace velto

// The one symbol the module exports.
extern "C" velto::ImageCodecs* velto_image_codecs();
