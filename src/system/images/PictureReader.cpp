#include "system/images/PictureReader.h"

#include "core/persistence/OpenedFile.h"
#include "system/images/PictureHeader.h"
#include "system/images/RasterReaders.h"
#include "system/images/Upright.h"

#include <QImageReader>

#include <algorithm>
#include <mutex>

namespace velto::PictureReader {

namespace {

// Raised once, never lowered: the file engines may have set a higher one.
void ensureAllocationLimit() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (QImageReader::allocationLimit() < kAllocationLimitMB) QImageReader::setAllocationLimit(kAllocationLimitMB);
    });
}

QImage decode(QImageReader& reader, const Limits& limits, const PictureHeader& header) {
    ensureAllocationLimit();
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty() || qint64(size.width()) * size.height() > limits.maxPixels) return {};
    // A GIF's reader allocates its logical screen, which a one-pixel frame does not tell.
    if (header.canvas && qint64(header.canvas->width()) * header.canvas->height() > limits.maxPixels) return {};
    if (std::max(size.width(), size.height()) > limits.maxSide)
        reader.setScaledSize(size.scaled(limits.maxSide, limits.maxSide, Qt::KeepAspectRatio));
    QImage image = reader.read();
    if (image.isNull()) return {};
    // Some formats ignore the scaled size.
    if (std::max(image.width(), image.height()) > limits.maxSide)
        image = image.scaled(limits.maxSide, limits.maxSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // Qt's PNG and WebP readers leave the orientation in those files' EXIF unapplied.
    const bool exifUnread = header.kind == PictureHeader::Kind::png || header.kind == PictureHeader::Kind::webp;
    if (exifUnread && header.orientation && reader.transformation() == QImageIOHandler::TransformationNone)
        image = images::upright(std::move(image), *header.orientation);
    return image;
}

// A picture our own readers decoded whole (they refuse more than maxPixels), fitted to maxSide.
QImage fitted(QImage image, const Limits& limits) {
    if (std::max(image.width(), image.height()) > limits.maxSide)
        image = image.scaled(limits.maxSide, limits.maxSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

}  // namespace

QImage read(QIODevice& device, const Limits& limits) {
    const PictureHeader header = PictureHeader::read(device);
    // Qt reads only some TGAs, and those garbled where an image ID precedes the pixels.
    if (header.kind == PictureHeader::Kind::tga) return fitted(RasterReaders::readTga(device.readAll(), limits.maxPixels), limits);
    QImageReader reader(&device);
    reader.setDecideFormatFromContent(true);
    return decode(reader, limits, header);
}

QImage readFile(const QString& path, const Limits& limits) {
    // QImageReader opens a pipe and waits for a writer: it reads the file judged a regular file,
    // by its content (its name is that of the descriptor).
    const auto judged = OpenedFile::open(path);
    if (!judged) return {};
    return readFile(path, *judged, limits);
}

QImage readFile(const QString& name, const OpenedFile& file, const Limits& limits) {
    const PictureHeader header = PictureHeader::readFile(name, file);
    // Qt tells a TGA only by a name ending in ".tga", which the judged file's address lacks, and
    // garbles those whose image ID precedes the pixels: the image engine's reader reads them.
    if (header.kind == PictureHeader::Kind::tga)
        return fitted(RasterReaders::readFile(file.path(), header.kind, limits.maxPixels), limits);
    QImageReader reader(file.path());
    return decode(reader, limits, header);
}

}  // namespace velto::PictureReader
