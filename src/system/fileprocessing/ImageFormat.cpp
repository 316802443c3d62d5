#include "system/fileprocessing/ImageFormat.h"

#include "system/fileprocessing/ImageCodecs.h"
#include "system/fileprocessing/WebPEncoder.h"

#include <QImageWriter>

namespace velto {

QString title(ImageFormat format) {
    return format == ImageFormat::jpeg ? QStringLiteral("JPG") : rawValue(format).toUpper();
}

QString fileExtension(ImageFormat format) {
    return format == ImageFormat::jpeg ? QStringLiteral("jpg") : rawValue(format);
}

QString typeIdentifier(ImageFormat format) {
    switch (format) {
    case ImageFormat::png: return QStringLiteral("image/png");
    case ImageFormat::jpeg: return QStringLiteral("image/jpeg");
    case ImageFormat::heic: return QStringLiteral("image/heic");
    case ImageFormat::tiff: return QStringLiteral("image/tiff");
    case ImageFormat::webp: return QStringLiteral("image/webp");
    }
    return {};
}

bool supportsQuality(ImageFormat format) {
    return format == ImageFormat::jpeg || format == ImageFormat::heic || format == ImageFormat::webp;
}

bool supportsTransparency(ImageFormat format) { return format != ImageFormat::jpeg; }

namespace ImageFormats {

QList<ImageFormat> writable() {
    const QList<QByteArray> qtTypes = QImageWriter::supportedMimeTypes();
    QList<ImageFormat> result;
    for (ImageFormat format : allImageFormats) {
        bool ok = false;
        switch (format) {
        case ImageFormat::heic: {
            auto* codecs = ImageCodecs::instance();
            ok = codecs && codecs->canEncodeHeic();
            break;
        }
        case ImageFormat::webp: ok = WebPEncoder::isAvailable(); break;
        default: ok = qtTypes.contains(typeIdentifier(format).toLatin1()); break;
        }
        if (ok) result.append(format);
    }
    return result;
}

bool byModule(ImageFormat format) { return format == ImageFormat::heic || format == ImageFormat::webp; }

std::optional<ImageFormat> from(const QString& path) {
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot <= slash + 1) return std::nullopt;  // no extension, or a name that only begins with "."
    const QString ext = path.mid(dot + 1).toLower();
    if (ext == u"png") return ImageFormat::png;
    if (ext == u"jpg" || ext == u"jpeg") return ImageFormat::jpeg;
    if (ext == u"heic" || ext == u"heif") return ImageFormat::heic;
    if (ext == u"tif" || ext == u"tiff") return ImageFormat::tiff;
    if (ext == u"webp") return ImageFormat::webp;
    return std::nullopt;
}

}  // namespace ImageFormats
}  // namespace velto
