#include "system/fileprocessing/ImageProcessor.h"

#include "core/files/FileNaming.h"
#include "core/files/JobProgress.h"
#include "core/files/OutputFile.h"
#include "core/logging/Log.h"
#include "core/persistence/OpenedFile.h"
#include "system/fileprocessing/CodecModule.h"
#include "system/fileprocessing/ImageCodecs.h"
#include "system/fileprocessing/ImageHelperProtocol.h"
#include "system/fileprocessing/WebPEncoder.h"
#include "system/images/PictureHeader.h"
#include "system/images/RasterReaders.h"
#include "system/images/Upright.h"
#include "system/process/ToolProcess.h"

#include <QBuffer>
#include <QColorSpace>
#include <QFile>
#include <QFileInfo>
#include <QImageIOHandler>
#include <QImageReader>
#include <QImageWriter>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>

namespace velto::ImageProcessor {
namespace {

const QString kSuffix = QStringLiteral("(otimizada)");

// Who reads a source: Qt's readers where they read its layout correctly, else the format's own
// library in the image module, or our own readers of the plain raster formats.
enum class Reader { qt, heif, raster, libpng, libtiff };

// A source as opened: where it is, who reads it, how it is stored and how it must be turned to
// stand upright.
struct Source {
    std::shared_ptr<const OpenedFile> file;  // held open while the source is read
    QString path;                            // the judged file's own address (OpenedFile::path)
    Reader reader = Reader::qt;
    PictureHeader::Kind kind = PictureHeader::Kind::unknown;
    QSize stored;  // as stored, before the orientation is applied
    int orientation = 1;
    bool animated = false;
    int bytesPerPixel = 4;  // of the picture as decoded
    std::int64_t mappedBytes = 0;  // a file our raster readers map whole while they decode it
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

// Why a source could not be opened: nothing reads it, it declares more pixels than kMaxPixels
// (it reads, but is too large to decode here), or only the image module reads it and that cannot
// be had.
enum class Refusal { unreadable, tooLarge, needsModule };

// A HEIF container (HEIC or AVIF) by the brand its first box names; what the image module reads.
bool heifBrand(const OpenedFile& file) {
    const QByteArray head = file.head(12);
    if (head.size() < 12 || head.mid(4, 4) != "ftyp") return false;
    static const QByteArrayList brands{"heic", "heix", "hevc", "hevx", "heim", "heis", "hevm",
                                       "hevs", "mif1", "msf1", "avif", "avis"};
    return brands.contains(head.mid(8, 4));
}

// `readFrom`: where the file is read when not at `file` (the image helper gets it open).
std::expected<Source, Refusal> open(const QString& file, const std::optional<QString>& readFrom = std::nullopt) {
    raiseAllocationLimit();
    const auto unreadable = std::unexpected(Refusal::unreadable);
    const auto refusedForSize = std::unexpected(Refusal::tooLarge);
    // Every reader below, the module's libraries among them, reads the file judged a regular
    // file: a pipe or a device named like a picture is never opened, also one put there later.
    auto judged = OpenedFile::open(readFrom.value_or(file));
    if (!judged) return unreadable;
    Source source;
    source.file = std::make_shared<const OpenedFile>(std::move(*judged));
    source.path = source.file->path();
    const QString& path = source.path;
    ImageCodecs* codecs = ImageCodecs::instance();
    if (!codecs && heifBrand(*source.file)) return std::unexpected(Refusal::needsModule);
    if (codecs && codecs->isHeif(path)) {
        auto size = codecs->heifSize(path);
        if (!size) return unreadable;
        if (tooLarge(*size)) return refusedForSize;
        source.reader = Reader::heif;
        source.stored = *size;  // libheif applies the file's own rotation and mirroring
        return source;
    }
    // The judged file, with its own name, which tells a TGA apart.
    const PictureHeader header = PictureHeader::readFile(file, *source.file);
    source.kind = header.kind;
    source.animated = header.animated;
    // A GIF's logical screen is what its reader allocates, whatever the size of its first frame.
    if (header.canvas && tooLarge(*header.canvas)) return refusedForSize;
    if (RasterReaders::reads(header.kind)) {
        if (!header.canvas || header.canvas->isEmpty()) return unreadable;
        source.reader = Reader::raster;
        source.stored = *header.canvas;
        source.mappedBytes = source.file->size();
        return source;
    }
    if (header.pngDeepTransparentColour) source.reader = Reader::libpng;
    if (header.tiffSeparateDeepPlanes) source.reader = Reader::libtiff;
    // Qt's reading of these layouts is never used, even without the module.
    if ((source.reader == Reader::libpng || source.reader == Reader::libtiff) && !codecs)
        return std::unexpected(Refusal::needsModule);

    QImageReader reader(path);
    prepare(reader);
    if (!reader.canRead()) return unreadable;
    source.stored = reader.size();
    if (header.kind == PictureHeader::Kind::gif && header.canvas)
        source.stored = source.stored.isValid() ? source.stored.expandedTo(*header.canvas) : *header.canvas;
    if (source.stored.isValid() && tooLarge(source.stored)) return refusedForSize;
    if (source.reader == Reader::libpng) source.bytesPerPixel = 8;
    if (source.reader == Reader::qt && reader.imageFormat() != QImage::Format_Invalid)
        source.bytesPerPixel = std::max(4, QImage::toPixelFormat(reader.imageFormat()).bitsPerPixel() / 8);
    const auto named = codecs ? codecs->orientation(path) : std::nullopt;
    source.orientation = named ? *named : exifOrientation(reader.transformation());
    if (!source.stored.isValid() || source.stored.isEmpty()) {
        // A reader that cannot tell the size first: decode whole (within the allocation limit).
        if (!reader.read(&source.decoded) || source.decoded.isNull()) return unreadable;
        source.stored = source.decoded.size();
    }
    return source;
}

// What each encoder holds beside the picture it is given, per output pixel in sixteenths of a byte:
// its own copies and working set, the encoded bytes and the copies the metadata step makes of
// them. Measured with the image helper's peak on 16-megapixel noise, RGB and RGBA (which no encoder
// shrinks), rounded up: a photograph needs less. What goes beyond still meets the helper's limit.
constexpr std::int64_t kJpegWorkingSet = 16 * 4;
constexpr std::int64_t kPngWorkingSet = 16 * 8;
constexpr std::int64_t kTiffWorkingSet = 16 * 14;
constexpr std::int64_t kWebpWorkingSet = 16 * 24;
constexpr std::int64_t kHeicWorkingSet = 16 * 26;

QImage scaledTo(const QImage& image, QSize size) {
    if (image.size() == size) return image;
    return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// The picture as stored, decoded at about `storedTarget` where the format allows.
QImage decodeStored(const Source& source, QSize storedTarget) {
    ImageCodecs* codecs = ImageCodecs::instance();
    switch (source.reader) {
    case Reader::raster: return RasterReaders::readFile(source.path, source.kind, kMaxPixels);
    case Reader::libpng: return codecs ? codecs->decodePng(source.path, kMaxPixels) : QImage();
    case Reader::libtiff: return codecs ? codecs->decodeTiff(source.path, kMaxPixels) : QImage();
    case Reader::heif: return codecs ? codecs->decodeHeif(source.path, kMaxPixels) : QImage();
    case Reader::qt: break;
    }
    if (!source.decoded.isNull()) return source.decoded;
    QImageReader reader(source.path);
    prepare(reader);
    if (storedTarget != source.stored) reader.setScaledSize(storedTarget);
    QImage image;
    if (!reader.read(&image)) return {};
    return image;
}

// The upright picture at exactly `target`.
QImage decode(const Source& source, QSize target) {
    if (source.reader == Reader::heif) {
        const QImage image = decodeStored(source, target);
        return image.isNull() ? image : scaledTo(image, target);
    }
    const QSize storedTarget = source.swapsSides() ? target.transposed() : target;
    QImage image = decodeStored(source, storedTarget);
    if (image.isNull()) return {};
    image = scaledTo(image, storedTarget);
    return images::upright(std::move(image), source.orientation);
}

// The most one conversion holds at once, counted generously: the decoded picture beside its scaled
// copy, the scaled one beside its turned copy, then the picture beside the encoder's working set and
// output. What each encoder needs was measured on photographs and on noise (bench/run-images).
std::int64_t peakBytes(const Source& source, QSize target, ImageFormat format) {
    const std::int64_t stored = std::int64_t(source.stored.width()) * source.stored.height();
    const std::int64_t out = std::int64_t(target.width()) * target.height();
    const std::int64_t depth = source.bytesPerPixel;
    const bool resized = target != source.upright();
    const std::int64_t decoding = source.mappedBytes + stored * depth + (resized ? out * depth : 0);
    const std::int64_t turning = source.orientation != 1 ? 2 * out * depth : 0;
    std::int64_t encoder = 0;  // per output pixel, in sixteenths of a byte
    switch (format) {
    case ImageFormat::jpeg: encoder = kJpegWorkingSet; break;
    case ImageFormat::png: encoder = kPngWorkingSet; break;
    case ImageFormat::tiff: encoder = kTiffWorkingSet; break;
    case ImageFormat::webp: encoder = kWebpWorkingSet; break;
    case ImageFormat::heic: encoder = kHeicWorkingSet; break;
    }
    const std::int64_t encoding = out * depth + out * encoder / 16;
    return std::max({decoding, turning, encoding});
}

// JPEG keeps no alpha: transparent areas become white. Laid over white in place (source-over on
// premultiplied pixels), so that the picture is not held twice.
QImage flattenedOnWhite(QImage image) {
    image.convertTo(QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return image;
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = row[x];
            const int under = 255 - qAlpha(p);
            row[x] = qRgb(qRed(p) + under, qGreen(p) + under, qBlue(p) + under);
        }
    }
    image.reinterpretAsFormat(QImage::Format_RGB32);
    return image;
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

// Qt's TIFF writer keeps palette and 1-bit pictures as they are and writes them wrong (a palette's
// transparency dropped, colours of a 1-bit palette lost, a 1-bit picture with a transparent colour
// inverted): those reach it as true colour, with alpha where they have transparency, as the other
// writers receive them in effect.
QImage forTiff(QImage image) {
    switch (image.format()) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
    case QImage::Format_Indexed8:
    case QImage::Format_Alpha8:
        return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    default: return image;
    }
}

// Writes the bytes at the planned path or the next free name (never replacing a file) and
// returns where; a partial file is removed. `created` hears of the file as soon as it exists.
std::expected<QString, FileError> writeOutput(const QString& planned, const QByteArray& bytes,
                                              const std::function<void(const QString&)>& created = {}) {
    auto claimed = OutputFile::create(planned);
    if (!claimed) return std::unexpected(claimed.error());
    if (created) created(*claimed);
    const auto* path = &*claimed;
    QFile file(*path);
    const bool ok = file.open(QIODevice::WriteOnly | QIODevice::ExistingOnly) &&
                    file.write(bytes) == bytes.size() && file.flush();
    const QString reason = file.errorString();
    file.close();
    if (!ok) {
        QFile::remove(*path);
        return std::unexpected(FileError{*path + QStringLiteral(": ") + reason, 0, {}});
    }
    return *path;
}

// The format the job writes: the options' own, else the source's, else PNG; when compressing a
// lossless source without a format, JPEG for an opaque picture and HEIC (else PNG) for one with
// transparency.
ImageFormat chosenFormat(const QString& file, const ImageJobOptions& options, const QList<ImageFormat>& writable) {
    const auto ownFormat = ImageFormats::from(file);
    ImageFormat format = options.format.value_or(ownFormat.value_or(ImageFormat::png));
    if (!options.format && options.compress && (format == ImageFormat::png || format == ImageFormat::tiff)) {
        if (!hasTransparency(file)) format = ImageFormat::jpeg;
        else format = writable.contains(ImageFormat::heic) ? ImageFormat::heic : ImageFormat::png;
    }
    return format;
}

// The formats the job may end up writing, known before the source's transparency is looked at.
QList<ImageFormat> possibleFormats(const QString& file, const ImageJobOptions& options) {
    const auto ownFormat = ImageFormats::from(file);
    const ImageFormat format = options.format.value_or(ownFormat.value_or(ImageFormat::png));
    if (!options.format && options.compress && (format == ImageFormat::png || format == ImageFormat::tiff))
        return {ImageFormat::jpeg, ImageFormat::heic, ImageFormat::png};
    return {format};
}

QSize targetOf(const Source& source, const ImageJobOptions& options) {
    const QSize upright = source.upright();
    return targetSize(upright.width(), upright.height(), options.resize);
}

// The conversion itself, in this process.
std::expected<ImageOutput, ImageJobError> convert(const Source& source, const QString& file,
                                                  const ImageJobOptions& options,
                                                  const std::function<void(const QString&)>& created) {
    const QString name = FileNaming::fileNameOf(file);
    const QList<ImageFormat> writable = ImageFormats::writable();
    const ImageFormat format = chosenFormat(file, options, writable);
    if (!writable.contains(format)) {
        // Not this computer's fault when the module that writes it is what is missing.
        if (ImageFormats::byModule(format))
            if (const auto module = ImageCodecs::loaded(); !module) return std::unexpected(module.error());
        return std::unexpected(ImageProcessorError::unsupportedFormat(title(format)));
    }

    const QSize target = targetOf(source, options);
    if (peakBytes(source, target, format) > kConversionBytes)
        return std::unexpected(ImageProcessorError::tooLarge(name, title(format)));
    QImage image = decode(source, target);
    if (image.isNull()) return std::unexpected(ImageProcessorError::unreadable(name));
    if (format == ImageFormat::jpeg && image.hasAlphaChannel()) {
        image = flattenedOnWhite(std::move(image));
        if (image.isNull()) return std::unexpected(ImageProcessorError::writeFailed(QStringLiteral("imagem")));
    }
    if (format == ImageFormat::tiff) {
        image = forTiff(std::move(image));
        if (image.isNull()) return std::unexpected(ImageProcessorError::writeFailed(QStringLiteral("imagem")));
    }

    const auto ownFormat = ImageFormats::from(file);
    const bool suffixed = !options.keepName && (!options.format || options.compress || options.format == ownFormat);
    const QString planned = FileNaming::output(file, options.destination,
                                               suffixed ? std::optional(kSuffix) : std::nullopt, fileExtension(format));
    const QString plannedName = FileNaming::fileNameOf(planned);
    const auto done = [&](const QString& path) { return ImageOutput{path, source.animated}; };

    if (format == ImageFormat::webp) {
        // WebP carries no metadata and is kept whatever its size.
        auto bytes = WebPEncoder::encode(std::move(image), options.quality);
        if (!bytes) return std::unexpected(bytes.error());
        auto written = writeOutput(planned, *bytes, created);
        if (!written) return std::unexpected(written.error());
        return done(*written);
    }

    const auto module = ImageCodecs::loaded();
    ImageCodecs* codecs = module.value_or(nullptr);
    QString metadataLost;
    std::optional<QByteArray> bytes;
    if (format == ImageFormat::heic) {
        if (codecs) bytes = codecs->encodeHeic(std::move(image), qtQuality(options.quality), source.path, options.stripMetadata);
    } else {
        bytes = encodeWithQt(image, format, options.quality);
        const QSize size = image.size();
        image = QImage();  // not needed beside the copies the metadata step makes
        if (bytes) {
            bytes->squeeze();
            auto withMetadata = codecs ? codecs->withMetadata(*bytes, source.path, options.stripMetadata, size) : std::nullopt;
            if (withMetadata) {
                bytes = std::move(withMetadata);
            } else {
                Log::error(Log::app(), QStringLiteral("Metadados não copiados para %1").arg(plannedName));
                // Stripping wanted none anyway.
                if (!module && !options.stripMetadata) metadataLost = module.error().description();
            }
        }
    }
    image = QImage();
    if (!bytes) return std::unexpected(ImageProcessorError::writeFailed(plannedName));

    if (options.compress) {
        // Judged before anything is written, so a refused output never appears on disk.
        const qint64 sourceSize = source.file->size();
        if (sourceSize > 0 && bytes->size() >= sourceSize)
            return std::unexpected(ImageProcessorError::notSmaller(name));
    }
    auto written = writeOutput(planned, *bytes, created);
    if (!written) return std::unexpected(ImageProcessorError::writeFailed(plannedName));
    ImageOutput output = done(*written);
    output.metadataLost = metadataLost;
    return output;
}

// The image helper's time: far beyond any picture the estimate admits, short of for ever.
constexpr int kHelperCpuSeconds = 900;
constexpr double kHelperWallSeconds = 600;

// The conversion in the image helper, under the address-space limit of kConversionBytes. A helper
// that ends outside its protocol ran out of that limit (or its time): the picture is too large.
// `judged`: the file the estimate was made of, which the helper gets open, never a pipe put at the path.
std::expected<ImageOutput, ImageJobError> convertInHelper(const QString& file, const OpenedFile& judged,
                                                          const ImageJobOptions& options, JobProgress* progress) {
    const QString name = FileNaming::fileNameOf(file);
    const auto helper = CodecModule::helper(QStringLiteral("image"));
    if (!helper) {
        Log::error(Log::app(), QStringLiteral("%1 não foi convertida: %2").arg(name, helper.error().description()));
        return std::unexpected(helper.error());
    }
    const QStringList arguments = QStringList{QStringLiteral("--memory=%1").arg(kConversionBytes),
                                              QStringLiteral("--cpu=%1").arg(kHelperCpuSeconds)} +
                                  ImageHelperProtocol::arguments(file, options, ToolProcess::passedFile(0));
    bool cancelled = false;
    ToolProcess::Options run;
    run.files = {&judged};
    run.terminateGrace = 0;  // nothing the helper does is worth waiting for once stopped
    run.wallSeconds = kHelperWallSeconds;
    run.watch = [&](qint64) {
        cancelled = progress && progress->isCancelled();
        return !cancelled;
    };
    auto ran = ToolProcess::run(*helper, arguments, run);
    if (!ran) return std::unexpected(ran.error());
    const ImageHelperProtocol::Report report = ImageHelperProtocol::read(ran->standardOutput);
    if (ran->status == ImageHelperProtocol::exitDone && report.done) return *report.done;
    if (report.created) QFile::remove(*report.created);  // cut short: what it began is no picture
    if (cancelled) return std::unexpected(ImageJobError::Cancelled{});
    if (ran->status == ImageHelperProtocol::exitFailed && report.failed) return std::unexpected(*report.failed);
    Log::error(Log::app(), QStringLiteral("velto-image terminou com %1 em %2").arg(ran->status).arg(name));
    return std::unexpected(ImageProcessorError::tooLarge(name));
}

// The engine's error for a source that could not be opened. One beyond the pixel cap reads, but no
// format can take it: too large, in the job's format when it names one this computer writes.
ImageJobError refused(Refusal refusal, const QString& file, const ImageJobOptions& options) {
    const QString name = FileNaming::fileNameOf(file);
    if (refusal == Refusal::needsModule) {
        if (const auto module = ImageCodecs::loaded(); !module) return module.error();
        return ImageProcessorError::unreadable(name);
    }
    if (refusal == Refusal::unreadable) return ImageProcessorError::unreadable(name);
    const bool named = options.format && ImageFormats::writable().contains(*options.format);
    return ImageProcessorError::tooLarge(name, named ? title(*options.format) : QString());
}

std::expected<ImageOutput, ImageJobError> processOne(const QString& file, const ImageJobOptions& options,
                                                     JobProgress* progress) {
    const QString name = FileNaming::fileNameOf(file);
    auto source = open(file);
    if (!source) return std::unexpected(refused(source.error(), file, options));
    const QSize target = targetOf(*source, options);
    std::int64_t peak = 0;
    for (ImageFormat format : possibleFormats(file, options)) peak = std::max(peak, peakBytes(*source, target, format));
    if (options.format && peak > kConversionBytes && ImageFormats::writable().contains(*options.format))
        return std::unexpected(ImageProcessorError::tooLarge(name, title(*options.format)));
    if (peak > kInProcessBytes) return convertInHelper(file, *source->file, options, progress);
    return convert(*source, file, options, {});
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
    constexpr int kPreview = 256;
    const auto source = open(file);
    if (!source) return false;
    QImage image;
    if (source->reader == Reader::qt && source->decoded.isNull()) {
        QImageReader reader(source->path);
        prepare(reader);
        const QSize size = source->stored;
        if (size.width() > kPreview || size.height() > kPreview)
            reader.setScaledSize(size.scaled(kPreview, kPreview, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
        if (!reader.read(&image)) return false;
    } else {
        image = decodeStored(*source, source->stored);
        if (!image.isNull() && (image.width() > kPreview || image.height() > kPreview))
            image = image.scaled(kPreview, kPreview, Qt::KeepAspectRatio, Qt::FastTransformation);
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

QString firstFrameNote() { return QStringLiteral(" · só o primeiro quadro"); }

QString metadataNote(const QString& why) { return QStringLiteral(" · metadados não copiados: ") + why; }

std::optional<ModuleUnavailable> missingReader(const QString& file) {
    const auto source = open(file);
    if (source || source.error() != Refusal::needsModule) return std::nullopt;
    const auto module = ImageCodecs::loaded();
    if (module) return std::nullopt;
    return module.error();
}

std::expected<ImageOutput, ImageJobError> process(const QString& file, const ImageJobOptions& options) {
    return processOne(file, options, nullptr);
}

std::expected<ImageOutput, ImageJobError> processHere(const QString& file, const ImageJobOptions& options,
                                                      const std::function<void(const QString&)>& created,
                                                      const std::optional<QString>& readFrom) {
    auto source = open(file, readFrom);
    if (!source) return std::unexpected(refused(source.error(), file, options));
    return convert(*source, file, options, created);
}

std::expected<ImageOutputs, ImageJobError> process(const QStringList& files, const ImageJobOptions& options,
                                                   JobProgress& progress) {
    if (files.isEmpty()) {
        progress.update(1.0, std::nullopt, true);
        return ImageOutputs{};
    }
    const qsizetype n = files.size();
    ImageOutputs outputs;
    std::optional<ImageJobError> skipped;
    for (qsizetype i = 0; i < n; ++i) {
        if (progress.isCancelled()) return std::unexpected(ImageJobError::Cancelled{});
        progress.update(double(i) / double(n), FileNaming::fileNameOf(files[i]));
        auto output = processOne(files[i], options, &progress);
        if (output) {
            outputs.paths.append(output->path);
            if (output->firstFrameOnly) ++outputs.firstFrameOnly;
            if (outputs.metadataLost.isEmpty()) outputs.metadataLost = output->metadataLost;
            continue;
        }
        if (n > 1 && output.error().is(ImageProcessorError::Kind::notSmaller)) {
            skipped = output.error();
            continue;
        }
        return std::unexpected(output.error());
    }
    if (outputs.paths.isEmpty() && skipped) return std::unexpected(*skipped);
    progress.update(1.0, std::nullopt, true);
    return outputs;
}

}  // namespace velto::ImageProcessor
