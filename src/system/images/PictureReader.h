#pragma once

// Decodes pictures that other applications hand over (a dropped file, a copied image) without
// letting one exhaust the process: the declared pixel size is checked before any pixel is read,
// large pictures are decoded scaled where the format allows it, Qt's allocation limit stands behind
// both, and the picture comes out upright (its orientation applied). Any thread.
//
//   QImage thumb = PictureReader::readFile(path, {160, PictureReader::kDropPixels});
//   QBuffer buffer(&bytes); buffer.open(QIODevice::ReadOnly);
//   QImage copy = PictureReader::read(buffer, {2400, PictureReader::kMaxPixels});

#include <QImage>
#include <QString>

class QIODevice;

namespace velto {
class OpenedFile;
}

namespace velto::PictureReader {

// Qt's allocation limit for any decode, in MB, and the largest picture it admits (RGBA).
inline constexpr int kAllocationLimitMB = 256;
inline constexpr qint64 kMaxPixels = qint64(kAllocationLimitMB) * 1024 * 1024 / 4;

struct Limits {
    int maxSide;        // the longer side of the result, at most
    qint64 maxPixels;   // a larger declared picture is refused undecoded
};

// The picture scaled to fit maxSide × maxSide (never enlarged); a null image when it is no picture,
// declares no size or more than maxPixels, or does not decode.
QImage read(QIODevice& device, const Limits& limits);
QImage readFile(const QString& path, const Limits& limits);
// A file already opened, known by the name it had: a TGA, which has no signature, may be known
// only by its name.
QImage readFile(const QString& name, const OpenedFile& file, const Limits& limits);

}  // namespace velto::PictureReader
