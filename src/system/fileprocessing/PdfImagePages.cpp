#include "system/fileprocessing/PdfImagePages.h"

#include "core/persistence/OpenedFile.h"
#include "system/fileprocessing/ImageCodecs.h"
#include "system/fileprocessing/ImageProcessor.h"
#include "system/images/PictureHeader.h"
#include "system/images/RasterReaders.h"

#include <QBuffer>
#include <QImageReader>
#include <QtEndian>

#include <algorithm>
#include <cmath>

namespace velto::PdfImagePages {

namespace {

// Larger files are not read whole for a page.
constexpr qint64 kMaxFileBytes = 512LL * 1024 * 1024;

quint16 be16(const QByteArray& b, qsizetype at) { return quint16(quint8(b[at]) << 8 | quint8(b[at + 1])); }

QSizeF pageSizeFor(QSize pixels, double dpi) {
    QSizeF size(pixels.width() * 72.0 / dpi, pixels.height() * 72.0 / dpi);
    const double longer = std::max(size.width(), size.height());
    if (longer > kMaxPageSide) size *= kMaxPageSide / longer;
    return size;
}

// A usable resolution; whole numbers that a file can only store approximately (72 dpi is 2835
// pixels a metre in a PNG) are taken as meant.
double sane(std::optional<double> dpi) {
    if (!dpi || !(*dpi >= 1 && *dpi <= 100000)) return 72.0;
    const double whole = std::round(*dpi);
    return std::fabs(*dpi - whole) < 0.05 ? whole : *dpi;
}

// Whether Qt turned the picture's sides: a quarter turn in either direction.
bool turnsSides(QImageIOHandler::Transformations t) { return t.testFlag(QImageIOHandler::TransformationRotate90); }

// `channels` bytes of each pixel of an 8-bit picture, from `first` on in pixels of `pixelBytes`,
// rows without padding, zlib-compressed as a Flate stream holds them.
QByteArray zlibSamples(const QImage& image, int channels, int first, int pixelBytes) {
    QByteArray samples;
    samples.reserve(qsizetype(image.width()) * image.height() * channels);
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const char*>(image.constScanLine(y));
        if (channels == pixelBytes) {
            samples.append(line, qsizetype(image.width()) * channels);
            continue;
        }
        for (int x = 0; x < image.width(); ++x) samples.append(line + x * pixelBytes + first, channels);
    }
    // qCompress puts the length in front of the zlib stream.
    const QByteArray packed = qCompress(samples, 6);
    return packed.size() > 4 ? packed.mid(4) : QByteArray();
}

std::optional<PdfImagePage> embeddedJpeg(const QByteArray& bytes) {
    const auto header = jpegHeader(bytes);
    if (!header || (header->components != 1 && header->components != 3 && header->components != 4)) return std::nullopt;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "jpeg");
    const QImageIOHandler::Transformations turn = reader.transformation();
    PdfImagePage page;
    page.encoding = PdfImagePage::Encoding::jpeg;
    page.data = bytes;
    page.components = header->components;
    page.inverted = header->components == 4 && header->adobe;
    page.pixelSize = QSize(header->width, header->height);
    const QSize upright = turnsSides(turn) ? page.pixelSize.transposed() : page.pixelSize;
    page.pageSize = pageSizeFor(upright, sane(header->dpi));
    page.placement = placement(turn, page.pageSize);
    return page;
}

// A decoded picture as a page of Flate-compressed samples, its alpha as a soft mask.
std::optional<PdfImagePage> pageOf(const QImage& image, std::optional<double> dpi) {
    if (image.isNull()) return std::nullopt;
    PdfImagePage page;
    page.encoding = PdfImagePage::Encoding::flate;
    if (image.hasAlphaChannel()) {
        const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
        if (rgba.isNull()) return std::nullopt;
        page.data = zlibSamples(rgba, 3, 0, 4);
        page.softMask = zlibSamples(rgba, 1, 3, 4);
        page.components = 3;
    } else if (image.isGrayscale()) {
        const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
        if (gray.isNull()) return std::nullopt;
        page.data = zlibSamples(gray, 1, 0, 1);
        page.components = 1;
    } else {
        const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
        if (rgb.isNull()) return std::nullopt;
        page.data = zlibSamples(rgb, 3, 0, 3);
        page.components = 3;
    }
    if (page.data.isEmpty()) return std::nullopt;
    page.pixelSize = image.size();
    page.pageSize = pageSizeFor(page.pixelSize, sane(dpi));
    page.placement = placement({}, page.pageSize);
    return page;
}

std::optional<PdfImagePage> decoded(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    reader.setAllocationLimit(int(ImageProcessor::kMaxPixels * 4 / (1024 * 1024)));
    const QSize declared = reader.size();
    if (declared.isValid() && qint64(declared.width()) * declared.height() > ImageProcessor::kMaxPixels)
        return std::nullopt;
    const QByteArray format = reader.format();
    const QImage image = reader.read();
    if (image.isNull()) return std::nullopt;
    std::optional<double> dpi;
    if (format == "png") {
        dpi = pngDpi(bytes);
    } else if (format == "tiff" && image.dotsPerMeterX() != QImage(1, 1, QImage::Format_RGB32).dotsPerMeterX()) {
        // Qt's TIFF reader sets the resolution only when the file names one.
        dpi = image.dotsPerMeterX() * 0.0254;
    }
    return pageOf(image, dpi);
}

}  // namespace

std::array<double, 6> placement(QImageIOHandler::Transformations t, QSizeF pageSize) {
    // Where a point of the stored picture (x right, y down, both 0…1) shows in the upright one:
    // Qt mirrors and flips first, then turns a quarter clockwise; 270 is its own case.
    const auto upright = [t](double x, double y) -> std::pair<double, double> {
        if (t == QImageIOHandler::TransformationRotate270) return {y, 1 - x};
        if (t.testFlag(QImageIOHandler::TransformationMirror)) x = 1 - x;
        if (t.testFlag(QImageIOHandler::TransformationFlip)) y = 1 - y;
        if (t.testFlag(QImageIOHandler::TransformationRotate90)) return {1 - y, x};
        return {x, y};
    };
    // The image space's unit square holds the stored picture with its first row at the top.
    const auto onPage = [&](double u, double v) -> std::pair<double, double> {
        const auto [x, y] = upright(u, 1 - v);
        return {x * pageSize.width(), (1 - y) * pageSize.height()};
    };
    const auto [e, f] = onPage(0, 0);
    const auto [ux, uy] = onPage(1, 0);
    const auto [vx, vy] = onPage(0, 1);
    return {ux - e, uy - f, vx - e, vy - f, e, f};
}

std::optional<JpegHeader> jpegHeader(const QByteArray& bytes) {
    if (bytes.size() < 4 || quint8(bytes[0]) != 0xFF || quint8(bytes[1]) != 0xD8) return std::nullopt;
    JpegHeader header;
    qsizetype at = 2;
    while (at + 4 <= bytes.size()) {
        if (quint8(bytes[at]) != 0xFF) return std::nullopt;
        const quint8 marker = quint8(bytes[at + 1]);
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            at += 2;
            continue;
        }
        const qsizetype length = be16(bytes, at + 2);
        const qsizetype body = at + 4;
        if (length < 2 || at + 2 + length > bytes.size()) return std::nullopt;
        if (marker == 0xE0 && length >= 16 && bytes.mid(body, 5) == QByteArray("JFIF\0", 5)) {
            const quint8 units = quint8(bytes[body + 7]);
            const double density = be16(bytes, body + 8);
            if (units == 1 && density > 0) header.dpi = density;
            else if (units == 2 && density > 0) header.dpi = density * 2.54;
        } else if (marker == 0xEE && length >= 7 && bytes.mid(body, 5) == "Adobe") {
            header.adobe = true;
        } else if (marker == 0xC0 || marker == 0xC1 || marker == 0xC2) {
            if (length < 8 || quint8(bytes[body]) != 8) return std::nullopt;
            header.height = be16(bytes, body + 1);
            header.width = be16(bytes, body + 3);
            header.components = quint8(bytes[body + 5]);
            if (header.width == 0 || header.height == 0) return std::nullopt;
            return header;
        } else if ((marker >= 0xC3 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) ||
                   marker == 0xDA || marker == 0xD9) {
            // Lossless, hierarchical or arithmetic coding, or no frame before the scan.
            return std::nullopt;
        }
        at += 2 + length;
    }
    return std::nullopt;
}

std::optional<double> pngDpi(const QByteArray& bytes) {
    if (!bytes.startsWith("\x89PNG\r\n\x1a\n")) return std::nullopt;
    qsizetype at = 8;
    while (at + 12 <= bytes.size()) {
        const quint32 length = qFromBigEndian<quint32>(bytes.constData() + at);
        const QByteArray type = bytes.mid(at + 4, 4);
        if (length > quint32(bytes.size())) return std::nullopt;
        if (type == "pHYs" && length >= 9 && at + 8 + 9 <= bytes.size()) {
            const quint32 perUnit = qFromBigEndian<quint32>(bytes.constData() + at + 8);
            const quint8 unit = quint8(bytes[at + 16]);
            if (unit == 1 && perUnit > 0) return perUnit * 0.0254;  // pixels per metre
            return std::nullopt;
        }
        if (type == "IDAT" || type == "IEND") return std::nullopt;
        at += 12 + qsizetype(length);
    }
    return std::nullopt;
}

std::optional<PdfImagePage> fromFile(const QString& path) {
    // A pipe or a device named like a picture would block the read or never end: the file is
    // opened once without blocking, judged by what was opened, and only that is read.
    auto file = OpenedFile::open(path);
    if (!file) return std::nullopt;
    auto read = file->read(kMaxFileBytes);
    if (!read) return std::nullopt;
    const QByteArray bytes = *read;
    // A TGA has no signature Qt's readers know (they know it by its name, which the judged file's
    // address lacks): known by its name or footer, it is read as the image engine reads it.
    if (PictureHeader::readFile(path, *file).kind == PictureHeader::Kind::tga)
        return pageOf(RasterReaders::readTga(bytes, ImageProcessor::kMaxPixels), std::nullopt);
    if (auto page = embeddedJpeg(bytes)) return page;
    if (auto page = decoded(bytes)) return page;
    // HEIC photos through the image module, upright.
    ImageCodecs* codecs = ImageCodecs::instance();
    if (codecs && codecs->isHeif(file->path()))
        return pageOf(codecs->decodeHeif(file->path(), ImageProcessor::kMaxPixels), std::nullopt);
    return std::nullopt;
}

}  // namespace velto::PdfImagePages
