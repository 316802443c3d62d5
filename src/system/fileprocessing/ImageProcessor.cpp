#include "system/fileprocessing/ImageProcessor.h"

#include "core/files/FileNaming.h"
#include "core/files/JobProgress.h"
#include "core/files/OutputFile.h"
#include "core/logging/Log.h"
#include "system/fileprocessing/ImageCodecs.h"
#include "system/fileprocessing/WebPEncoder.h"

#include <QBuffer>
#include <QColorSpace>
#include <QFile>
#include <QFileInfo>
#include <QImageIOHandler>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace velto::ImageProcessor {
namespace {

const QString kSuffix = QStringLiteral("(otimizada)");

// A source as opened: where it is, how it is stored and how it must be turned to stand upright.
struct Source {
    QString path;
    bool heif = false;
    QSize stored;  // as stored, before the orientation is applied
    int orientation = 1;
    QImage decoded;  // only when the reader could not tell the size without decoding

    bool swapsSides() const { return orientation >= 5 && orientation <= 8; }
    QSize upright() const { return swapsSides() ? stored.transposed() : stored; }
};

bool tooLarge(QSize size) { return std::int64_t(size.width()) * std::int64_t(size.height()) > kMaxPixels; }

// Qt's reader refuses to allocate more than its limit (128 MB by default, about a 32-megapixel
// picture); raised once to what kMaxPixels takes, so large photos decode and bombs still fail.
void raiseAllocationLimit() {
    static std::once_flag once;
    std::call_once(once, [] {
        const int megabytes = int(kMaxPixels * 4 / (1024 * 1024));
        if (QImageReader::allocationLimit() < megabytes) QImageReader::setAllocationLimit(megabytes);
    });
}

void prepare(QImageReader& reader) {
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(false);  // the orientation is applied here, from the file's metadata
}

int exifOrientation(QImageIOHandler::Transformations t) {
    switch (int(t)) {
    case QImageIOHandler::TransformationMirror: return 2;
    case QImageIOHandler::TransformationRotate180: return 3;
    case QImageIOHandler::TransformationFlip: return 4;
    case QImageIOHandler::TransformationFlipAndRotate90: return 5;
    case QImageIOHandler::TransformationRotate90: return 6;
    case QImageIOHandler::TransformationMirrorAndRotate90: return 7;
    case QImageIOHandler::TransformationRotate270: return 8;
    default: return 1;
    }
}

// Mirror or flip first, then a quarter turn clockwise: the eight EXIF orientations.
QImage upright(QImage image, int orientation) {
    const bool mirror = orientation == 2 || orientation == 3 || orientation == 7 || orientation == 8;
    const bool flip = orientation == 3 || orientation == 4 || orientation == 5 || orientation == 8;
    const bool quarter = orientation >= 5 && orientation <= 8;
    if (mirror || flip) image = image.mirrored(mirror, flip);
    if (quarter) image = image.transformed(QTransform().rotate(90));
    return image;
}

std::optional<Source> open(const QString& path) {
    raiseAllocationLimit();
    Source source;
    source.path = path;
    ImageCodecs* codecs = ImageCodecs::instance();
    if (codecs && codecs->isHeif(path)) {
        auto size = codecs->heifSize(path);
        if (!size || tooLarge(*size)) return std::nullopt;
        source.heif = true;
        source.stored = *size;  // libheif applies the file's own rotation and mirroring
        return source;
    }
    QImageReader reader(path);
    prepare(reader);
    if (!reader.canRead()) return std::nullopt;
    source.stored = reader.size();
    if (source.stored.isValid() && tooLarge(source.stored)) return std::nullopt;
    const auto named = codecs ? codecs->orientation(path) : std::nullopt;
    source.orientation = named ? *named : exifOrientation(reader.transformation());
    if (!source.stored.isValid() || source.stored.isEmpty()) {
        // A reader that cannot tell the size first: decode whole (within the allocation limit).
        if (!reader.read(&source.decoded) || source.decoded.isNull()) return std::nullopt;
        source.stored = source.decoded.size();
    }
    return source;
}

QImage scaledTo(const QImage& image, QSize size) {
    if (image.size() == size) return image;
    return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// The upright picture at exactly `target`, decoded at about that size where the format allows.
QImage decode(const Source& source, QSize target) {
    if (source.heif) {
        ImageCodecs* codecs = ImageCodecs::instance();
        const QImage image = codecs ? codecs->decodeHeif(source.path, kMaxPixels) : QImage();
        return image.isNull() ? image : scaledTo(image, target);
    }
    const QSize storedTarget = source.swapsSides() ? target.transposed() : target;
    QImage image = source.decoded;
    if (image.isNull()) {
        QImageReader reader(source.path);
        prepare(reader);
        if (storedTarget != source.stored) reader.setScaledSize(storedTarget);
        if (!reader.read(&image) || image.isNull()) return {};
    }
    image = scaledTo(image, storedTarget);
    return upright(std::move(image), source.orientation);
}

// JPEG keeps no alpha: transparent areas become white.
QImage flattenedOnWhite(const QImage& image) {
    QImage flat(image.size(), QImage::Format_RGB32);
    if (flat.isNull()) return flat;
    flat.fill(Qt::white);
    flat.setColorSpace(image.colorSpace());
    QPainter painter(&flat);
    painter.drawImage(0, 0, image);
    return flat;
}

int qtQuality(double quality) { return int(std::lround(std::clamp(quality, 0.0, 1.0) * 100)); }

std::optional<QByteArray> encodeWithQt(const QImage& image, ImageFormat format, double quality) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format == ImageFormat::jpeg ? "jpeg" : format == ImageFormat::tiff ? "tiff" : "png");
    if (format == ImageFormat::jpeg) {
        writer.setQuality(qtQuality(quality));
        writer.setOptimizedWrite(true);
    }
    if (format == ImageFormat::tiff) writer.setCompression(1);  // LZW: lossless and much smaller than raw
    if (!writer.write(image)) return std::nullopt;
    return bytes;
}

// Writes the bytes at the planned path or the next free name (never replacing a file) and
// returns where; a partial file is removed.
std::expected<QString, FileError> writeOutput(const QString& planned, const QByteArray& bytes) {
    auto created = OutputFile::create(planned);
    if (!created) return std::unexpected(created.error());
    QFile file(*created);
    const bool ok = file.open(QIODevice::WriteOnly | QIODevice::ExistingOnly) &&
                    file.write(bytes) == bytes.size() && file.flush();
    const QString reason = file.errorString();
    file.close();
    if (!ok) {
        QFile::remove(*created);
        return std::unexpected(FileError{*created + QStringLiteral(": ") + reason, 0, {}});
    }
    return *created;
}

}  // namespace

QSize targetSize(int width, int height, const ImageJobOptions::Resize& resize) {
    const auto rounded = [](double v) { return std::max(1, int(std::lround(v))); };
    if (const auto* p = std::get_if<ImageJobOptions::Percent>(&resize)) {
        const double s = std::max(p->value / 100.0, 0.01);
        return {rounded(width * s), rounded(height * s)};
    }
    if (const auto* f = std::get_if<ImageJobOptions::Fit>(&resize)) {
        if (!f->keepAspect) return {std::max(1, f->width), std::max(1, f->height)};
        const double s = std::min(double(f->width) / std::max(width, 1), double(f->height) / std::max(height, 1));
        return {rounded(width * s), rounded(height * s)};
    }
    return {width, height};
}

bool hasTransparency(const QString& file) {
    raiseAllocationLimit();
    constexpr int kPreview = 256;
    QImage image;
    ImageCodecs* codecs = ImageCodecs::instance();
    if (codecs && codecs->isHeif(file)) {
        image = codecs->decodeHeif(file, kMaxPixels);
        if (!image.isNull() && (image.width() > kPreview || image.height() > kPreview))
            image = image.scaled(kPreview, kPreview, Qt::KeepAspectRatio, Qt::FastTransformation);
    } else {
        QImageReader reader(file);
        prepare(reader);
        const QSize size = reader.size();
        if (size.isValid() && tooLarge(size)) return false;
        if (size.isValid() && (size.width() > kPreview || size.height() > kPreview))
            reader.setScaledSize(size.scaled(kPreview, kPreview, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
        if (!reader.read(&image)) return false;
    }
    if (image.isNull() || !image.hasAlphaChannel()) return false;
    image.convertTo(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(row[x]) < 250) return true;
    }
    return false;
}

std::optional<QSize> pixelSize(const QString& file) {
    auto source = open(file);
    if (!source) return std::nullopt;
    return source->upright();
}

std::expected<QString, ImageJobError> process(const QString& file, const ImageJobOptions& options) {
    const QString name = FileNaming::fileNameOf(file);
    auto source = open(file);
    if (!source) return std::unexpected(ImageProcessorError::unreadable(name));
    const QSize uprightSize = source->upright();

    const auto ownFormat = ImageFormats::from(file);
    ImageFormat format = options.format.value_or(ownFormat.value_or(ImageFormat::png));
    const QList<ImageFormat> writable = ImageFormats::writable();
    if (!options.format && options.compress && (format == ImageFormat::png || format == ImageFormat::tiff)) {
        if (!hasTransparency(file)) format = ImageFormat::jpeg;
        else format = writable.contains(ImageFormat::heic) ? ImageFormat::heic : ImageFormat::png;
    }
    if (!writable.contains(format)) return std::unexpected(ImageProcessorError::unsupportedFormat(title(format)));

    const QSize target = targetSize(uprightSize.width(), uprightSize.height(), options.resize);
    QImage image = decode(*source, target);
    if (image.isNull()) return std::unexpected(ImageProcessorError::unreadable(name));
    if (format == ImageFormat::jpeg && image.hasAlphaChannel()) {
        image = flattenedOnWhite(image);
        if (image.isNull()) return std::unexpected(ImageProcessorError::writeFailed(QStringLiteral("imagem")));
    }

    const bool suffixed = !options.keepName && (!options.format || options.compress || options.format == ownFormat);
    const QString planned = FileNaming::output(file, options.destination,
                                               suffixed ? std::optional(kSuffix) : std::nullopt, fileExtension(format));
    const QString plannedName = FileNaming::fileNameOf(planned);

    if (format == ImageFormat::webp) {
        // WebP carries no metadata and is kept whatever its size.
        auto bytes = WebPEncoder::encode(image, options.quality);
        if (!bytes) return std::unexpected(bytes.error());
        auto written = writeOutput(planned, *bytes);
        if (!written) return std::unexpected(written.error());
        return *written;
    }

    ImageCodecs* codecs = ImageCodecs::instance();
    std::optional<QByteArray> bytes;
    if (format == ImageFormat::heic) {
        if (codecs) bytes = codecs->encodeHeic(image, qtQuality(options.quality), file, options.stripMetadata);
    } else {
        bytes = encodeWithQt(image, format, options.quality);
        if (bytes) {
            auto withMetadata = codecs ? codecs->withMetadata(*bytes, file, options.stripMetadata, image.size())
                                       : std::nullopt;
            if (withMetadata) bytes = std::move(withMetadata);
            else Log::error(Log::app(), QStringLiteral("Metadados não copiados para %1").arg(plannedName));
        }
    }
    if (!bytes) return std::unexpected(ImageProcessorError::writeFailed(plannedName));

    if (options.compress) {
        // Judged before anything is written, so a refused output never appears on disk.
        const qint64 sourceSize = QFileInfo(file).size();
        if (sourceSize > 0 && bytes->size() >= sourceSize)
            return std::unexpected(ImageProcessorError::notSmaller(name));
    }
    auto written = writeOutput(planned, *bytes);
    if (!written) return std::unexpected(ImageProcessorError::writeFailed(plannedName));
    return *written;
}

std::expected<QStringList, ImageJobError> process(const QStringList& files, const ImageJobOptions& options,
                                                  JobProgress& progress) {
    if (files.isEmpty()) {
        progress.update(1.0, std::nullopt, true);
        return QStringList{};
    }
    const qsizetype n = files.size();
    QStringList outputs;
    std::optional<ImageJobError> skipped;
    for (qsizetype i = 0; i < n; ++i) {
        if (progress.isCancelled()) return std::unexpected(ImageJobError::Cancelled{});
        progress.update(double(i) / double(n), FileNaming::fileNameOf(files[i]));
        auto output = process(files[i], options);
        if (output) {
            outputs.append(*output);
            continue;
        }
        if (n > 1 && output.error().is(ImageProcessorError::Kind::notSmaller)) {
            skipped = output.error();
            continue;
        }
        return std::unexpected(output.error());
    }
    if (outputs.isEmpty() && skipped) return std::unexpected(*skipped);
    progress.update(1.0, std::nullopt, true);
    return outputs;
}

}  // namespace velto::ImageProcessor
