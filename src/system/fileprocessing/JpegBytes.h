#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>

#include <algorithm>
#include <cmath>

namespace velto {

// The picture as a JPEG file at `quality` (0…1), Huffman tables optimised; empty when it cannot be
// encoded. Gray pictures give one-component JPEGs.
inline QByteArray jpegBytes(const QImage& image, double quality) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(std::clamp(int(std::lround(quality * 100)), 0, 100));
    writer.setOptimizedWrite(true);
    if (!writer.write(image)) return {};
    return bytes;
}

}  // namespace velto
