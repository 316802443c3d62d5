#pragma once

// Pictures read with the format's own library where Qt's reader gets the layout wrong: a PNG
// through libpng, a TIFF through libtiff's RGBA interface. Part of the image module.

#include <QImage>
#include <QString>

#include <cstdint>

namespace velto::imagecodec {

// Straight RGBA at the file's depth (RGBA64 for 16 bits), every transparency of the file (a
// palette's, a transparent colour) as alpha, the file's colour space attached. Interlaced files too.
QImage readPng(const QString& path, std::int64_t maxPixels);

// The first page as stored (the file's orientation left for the caller), premultiplied 8-bit
// RGBA, whatever its planes, depth or photometric interpretation; the file's ICC profile attached.
QImage readTiff(const QString& path, std::int64_t maxPixels);

}  // namespace velto::imagecodec
