#include "system/images/PictureReader.h"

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

QImage decode(QImageReader& reader, const Limits& limits) {
    ensureAllocationLimit();
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty() || qint64(size.width()) * size.height() > limits.maxPixels) return {};
    if (std::max(size.width(), size.height()) > limits.maxSide)
        reader.setScaledSize(size.scaled(limits.maxSide, limits.maxSide, Qt::KeepAspectRatio));
    QImage image = reader.read();
    if (image.isNull()) return {};
    // Some formats ignore the scaled size.
    if (std::max(image.width(), image.height()) > limits.maxSide)
        image = image.scaled(limits.maxSide, limits.maxSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

}  // namespace

QImage read(QIODevice& device, const Limits& limits) {
    QImageReader reader(&device);
    reader.setDecideFormatFromContent(true);
    return decode(reader, limits);
}

QImage readFile(const QString& path, const Limits& limits) {
    QImageReader reader(path);
    return decode(reader, limits);
}

}  // namespace velto::PictureReader
