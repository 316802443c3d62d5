#pragma once

// Small picture files written byte by byte, in the layouts the image engine must read: PNG chunks,
// BMP headers of every version, icons with AND masks, TGA with image ID fields, GIF screens and
// frames, WebP containers, EXIF blocks; and ImageMagick's decoding of a file, the reference the
// engine is compared with.

#include "support/TgaFiles.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

#include <array>
#include <cstdint>

namespace velto::test {

// ---- PNG
struct PngChunk {
    QByteArray type;
    QByteArray data;
};
// A PNG of `width` × `height` at `depth` bits of colour type `colour`, whose rows (without their
// filter byte) are `rows`; `before` go between IHDR and IDAT, `after` between IDAT and IEND.
QByteArray pngFile(int width, int height, int depth, int colour, const QList<QByteArray>& rows,
                   const QList<PngChunk>& before = {}, const QList<PngChunk>& after = {});
// The chunks of a PNG (its signature dropped), and a PNG made again from chunks.
QList<PngChunk> pngChunks(const QByteArray& png);
QByteArray pngFromChunks(const QList<PngChunk>& chunks);
QByteArray be16(int value);
QByteArray be32(quint32 value);

// ---- EXIF: a TIFF structure holding only the orientation tag.
QByteArray exifOrientationBlock(int orientation, bool bigEndian = false);

// ---- BMP
struct BmpLayout {
    int headerSize = 40;  // 12, 16…64 (OS/2 2.x), 40, 52, 56, 108, 124
    int bits = 24;
    int compression = 0;
    std::array<quint32, 4> masks{};  // written where the header version keeps them
    QList<QRgb> palette;
    bool topDown = false;
};
// A BMP whose pixels are `pixel(x, y)` packed as the layout says (palette indexes for 8 bits and
// fewer); OS/2 1.x palettes take 3 bytes an entry, every other 4.
QByteArray bmpFile(const BmpLayout& layout, int width, int height, const std::function<quint32(int, int)>& pixel);
// A BMP of arbitrary header bytes and pixel bytes (for layouts no reader should accept).
QByteArray bmpRaw(const QByteArray& header, const QByteArray& tables, const QByteArray& pixels);

// ---- Icons
// An icon whose one entry is a bitmap of `bits` (1, 4, 8, 24 or 32) with the AND mask `masked`.
QByteArray icoFile(int size, int bits, const std::function<QRgb(int, int)>& colour,
                   const std::function<bool(int, int)>& masked);

// ---- GIF: a two-colour GIF with a logical screen and frames at (x, y) of one pixel of colour 1
// (their width and height only declared), 0.1 s each when there are several.
struct GifFrame {
    int x = 0, y = 0, width = 1, height = 1;
};
QByteArray gifFile(int screenWidth, int screenHeight, const QList<GifFrame>& frames);

// ---- WebP
// A simple lossy WebP of `image` (written by Qt), its VP8 chunk, and an extended file made of it.
QByteArray webpFile(const QImage& image);
QByteArray webpChunk(const QByteArray& webp, const QByteArray& fourcc);
// A VP8X file of one or more frames: with `exif` attached, or animated when there are two frames.
QByteArray extendedWebp(QSize canvas, const QList<QByteArray>& vp8Frames, const QByteArray& exif = {});

// ---- References
// ImageMagick's decoding of the file's first picture, turned upright, as RGBA8888.
QImage magickPixels(const QString& path);
// The largest difference of two pictures of one size, colour channels compared premultiplied by
// their alpha (a transparent pixel's colour is no difference); 255 when the sizes differ.
int worstDifference(const QImage& a, const QImage& b);

}  // namespace velto::test
