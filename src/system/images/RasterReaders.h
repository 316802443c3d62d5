#pragma once

// Readers of our own for the plain raster formats whose Qt readers return wrong pixels for valid
// files: BMP (bit-field layouts with more than 8 bits a channel, OS/2 version 2 palettes, the
// unused byte of a version 4 or 5 header read as alpha), icons (a 24-bit icon's AND mask left
// unapplied) and TGA (the image ID field read as pixels; Qt reads only TGA 2.0 files). Each returns
// a null image for a layout it does not read rather than a guess: compressions other than RLE and
// bit fields, a palette index without a palette, data cut short, or more than `maxPixels` pixels.
// The result is ARGB32 (straight alpha) when the file carries transparency, else RGB32. Any thread.
//
//   QImage picture = RasterReaders::readFile(path, PictureHeader::Kind::bmp, kMaxPixels);

#include "system/images/PictureHeader.h"

#include <QByteArrayView>
#include <QImage>

#include <cstdint>

namespace velto::RasterReaders {

// A BMP file, from its "BM" header on.
QImage readBmp(QByteArrayView file, std::int64_t maxPixels);
// The first picture of an icon or cursor file: a bitmap with its AND mask applied, or a PNG.
QImage readIcon(QByteArrayView file, std::int64_t maxPixels);
// A TGA file: colour-mapped, true-colour or grey, raw or run-length encoded.
QImage readTga(QByteArrayView file, std::int64_t maxPixels);

// Whether these readers, not Qt's, read pictures of that kind.
bool reads(PictureHeader::Kind kind);
// The file read (mapped, not copied) by the reader of its kind; a null image for other kinds.
QImage readFile(const QString& path, PictureHeader::Kind kind, std::int64_t maxPixels);

}  // namespace velto::RasterReaders
