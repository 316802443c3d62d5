#pragma once

// What a picture file says about itself before any pixel is decoded: its kind by signature, the
// canvas it declares where a reader would size its bitmap otherwise than by the first frame (a
// GIF's logical screen), whether it moves, the EXIF orientation of formats Qt's readers leave
// unapplied (a PNG's eXIf chunk, a WebP's EXIF chunk), and the layouts that Qt's readers get wrong
// and must be read otherwise. Reads headers and chunk lists only, seeking past pixel data; any
// thread.
//
//   const PictureHeader header = PictureHeader::readFile(path);
//   if (header.canvas && tooLarge(*header.canvas)) refuse();

#include <QSize>
#include <QString>

#include <optional>

class QIODevice;

namespace velto {

class OpenedFile;

struct PictureHeader {
    enum class Kind { unknown, png, jpeg, gif, webp, tiff, bmp, ico, cur, tga };
    Kind kind = Kind::unknown;

    // The size the whole picture takes when decoded, where the header tells it: a GIF's logical
    // screen (grown to hold its first frame), a BMP's, icon's or TGA's size. None for the other kinds.
    std::optional<QSize> canvas;

    // More than one frame: a GIF with a second image, a WebP with the animation flag, a PNG whose
    // acTL chunk counts more than one frame.
    bool animated = false;

    // The EXIF orientation (1…8) named in a PNG's eXIf or a WebP's EXIF chunk.
    std::optional<int> orientation;

    // A 16-bit RGB PNG with a transparent colour (tRNS): Qt's reader scrambles its pixels.
    bool pngDeepTransparentColour = false;
    // A TIFF whose samples lie in separate planes at more than 8 bits: Qt's reader scrambles them.
    bool tiffSeparateDeepPlanes = false;

    // The device is read from its current position, which is restored afterwards. A TGA, which
    // has no signature, is known by its version 2 footer, or in a file by its ".tga" name.
    static PictureHeader read(QIODevice& device);
    static PictureHeader readFile(const QString& path);
    // The header of a file already opened, known by the name it had (its path() has none).
    static PictureHeader readFile(const QString& name, const OpenedFile& file);
};

// The orientation tag (1…8) of an EXIF block (a TIFF structure, with or without the "Exif\0\0"
// prefix); none when it has none or cannot be read.
std::optional<int> exifOrientation(const QByteArray& exif);

}  // namespace velto
