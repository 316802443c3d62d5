#pragma once

#include "system/fileprocessing/DocumentCodecs.h"

#include <QByteArray>
#include <QImageIOHandler>
#include <QSizeF>

#include <array>
#include <optional>

namespace velto::PdfImagePages {

// The page an image file becomes: a baseline JPEG is embedded byte for byte and turned upright by
// the page's placement; any other picture is decoded upright. The page measures the picture at the
// resolution the file names, 72 dpi when it names none. None when the file is not a readable
// image, or declares more pixels than the image engine decodes.
std::optional<PdfImagePage> fromFile(const QString& path);

// The matrix that shows a picture stored as it is on a page of `pageSize` points after the
// orientation `transformation` (Qt's reading of the EXIF orientation).
std::array<double, 6> placement(QImageIOHandler::Transformations transformation, QSizeF pageSize);

// What the start of a JPEG file tells. Only baseline and extended sequential 8-bit JPEGs count.
struct JpegHeader {
    int width = 0;
    int height = 0;
    int components = 0;
    bool adobe = false;             // an Adobe marker: CMYK samples are stored inverted
    std::optional<double> dpi;      // from the JFIF density
};
std::optional<JpegHeader> jpegHeader(const QByteArray& bytes);

// The resolution a PNG's pHYs chunk names, in dots per inch.
std::optional<double> pngDpi(const QByteArray& bytes);

// PDF pages may not exceed 14400 points on a side.
inline constexpr double kMaxPageSide = 14400;

}  // namespace velto::PdfImagePages
