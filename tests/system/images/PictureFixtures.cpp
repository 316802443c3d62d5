#include "PictureFixtures.h"

#include "ImageTestSupport.h"

#include "support/ToolRun.h"

#include <QBuffer>
#include <QImageWriter>

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace velto::test {

namespace {

QByteArray bytesOf(std::initializer_list<int> values) {
    QByteArray out;
    for (int v : values) out.append(char(v & 0xff));
    return out;
}
QByteArray le16(int v) { return bytesOf({v, v >> 8}); }
QByteArray le24(int v) { return bytesOf({v, v >> 8, v >> 16}); }
QByteArray le32(quint32 v) { return le16(int(v & 0xffff)) + le16(int(v >> 16)); }

// Bits of several pixels packed into bytes, the first pixel in the high bits.
QByteArray packed(const QList<quint32>& values, int bits) {
    QByteArray out;
    int acc = 0, filled = 0;
    for (quint32 v : values) {
        acc = (acc << bits) | int(v & ((1u << bits) - 1));
        filled += bits;
        if (filled == 8) {
            out.append(char(acc));
            acc = filled = 0;
        }
    }
    if (filled) out.append(char(acc << (8 - filled)));
    return out;
}

void padTo4(QByteArray& row) {
    while (row.size() % 4) row.append('\0');
}

QByteArray riffChunk(const QByteArray& fourcc, const QByteArray& data) {
    QByteArray out = fourcc + le32(quint32(data.size())) + data;
    if (data.size() % 2) out.append('\0');
    return out;
}

}  // namespace

QByteArray be16(int value) { return bytesOf({value >> 8, value}); }
QByteArray be32(quint32 value) { return be16(int(value >> 16)) + be16(int(value & 0xffff)); }

QByteArray pngFromChunks(const QList<PngChunk>& chunks) {
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    for (const PngChunk& c : chunks) {
        png += be32(quint32(c.data.size()));
        png += c.type + c.data;
        png += be32(crc32Of(c.type + c.data));
    }
    return png;
}

QList<PngChunk> pngChunks(const QByteArray& png) {
    QList<PngChunk> chunks;
    qsizetype at = 8;
    while (at + 12 <= png.size()) {
        const quint32 length = quint32(quint8(png[at])) << 24 | quint32(quint8(png[at + 1])) << 16 |
                               quint32(quint8(png[at + 2])) << 8 | quint8(png[at + 3]);
        chunks.append(PngChunk{png.mid(at + 4, 4), png.mid(at + 8, length)});
        at += 12 + length;
    }
    return chunks;
}

QByteArray pngFile(int width, int height, int depth, int colour, const QList<QByteArray>& rows,
                   const QList<PngChunk>& before, const QList<PngChunk>& after) {
    QByteArray header = be32(quint32(width)) + be32(quint32(height));
    header += char(depth);
    header += char(colour);
    header += QByteArray(3, '\0');  // deflate, adaptive filters, no interlace
    QByteArray raw;
    for (int y = 0; y < height; ++y) raw += '\0' + rows.value(y);
    QList<PngChunk> chunks{{"IHDR", header}};
    chunks += before;
    chunks.append(PngChunk{"IDAT", qCompress(raw).mid(4)});  // qCompress's zlib stream, after its length
    chunks += after;
    chunks.append(PngChunk{"IEND", {}});
    return pngFromChunks(chunks);
}

QByteArray exifOrientationBlock(int orientation, bool bigEndian) {
    const auto u16 = [&](int v) { return bigEndian ? be16(v) : le16(v); };
    const auto u32 = [&](quint32 v) { return bigEndian ? be32(v) : le32(v); };
    QByteArray tiff = bigEndian ? QByteArray("MM") : QByteArray("II");
    tiff += u16(42) + u32(8);
    tiff += u16(1);                                             // one entry
    tiff += u16(0x0112) + u16(3) + u32(1) + u16(orientation) + u16(0);  // SHORT, padded
    tiff += u32(0);                                             // no next IFD
    return tiff;
}

QByteArray bmpFile(const BmpLayout& l, int width, int height, const std::function<quint32(int, int)>& pixel) {
    QByteArray rows;
    for (int i = 0; i < height; ++i) {
        const int y = l.topDown ? i : height - 1 - i;
        QByteArray row;
        if (l.bits <= 8) {
            QList<quint32> values;
            for (int x = 0; x < width; ++x) values << pixel(x, y);
            row = packed(values, l.bits);
        } else {
            for (int x = 0; x < width; ++x) {
                const quint32 p = pixel(x, y);
                row += l.bits == 16 ? le16(int(p)) : l.bits == 24 ? le24(int(p)) : le32(p);
            }
        }
        padTo4(row);
        rows += row;
    }
    QByteArray header;
    QByteArray tables;
    const bool core = l.headerSize == 12;
    if (core) {
        header = le32(12) + le16(width) + le16(height) + le16(1) + le16(l.bits);
    } else {
        header = le32(quint32(l.headerSize)) + le32(quint32(width)) + le32(quint32(l.topDown ? -height : height)) +
                 le16(1) + le16(l.bits) + le32(quint32(l.compression)) + le32(quint32(rows.size())) + le32(2835) +
                 le32(2835) + le32(quint32(l.palette.size())) + le32(0);
        if (l.headerSize >= 52)
            for (int i = 0; i < 3; ++i) header += le32(l.masks[i]);
        if (l.headerSize >= 56) header += le32(l.masks[3]);
        if (l.headerSize >= 108) header += le32(0x73524742);  // 'sRGB'
        header = header.leftJustified(l.headerSize, '\0', true);
        if (l.headerSize == 40 && (l.compression == 3 || l.compression == 6))
            for (int i = 0; i < (l.compression == 6 ? 4 : 3); ++i) tables += le32(l.masks[i]);
    }
    for (QRgb c : l.palette) {
        tables += char(qBlue(c));
        tables += char(qGreen(c));
        tables += char(qRed(c));
        if (!core) tables += '\0';
    }
    return bmpRaw(header, tables, rows);
}

QByteArray bmpRaw(const QByteArray& header, const QByteArray& tables, const QByteArray& pixels) {
    const quint32 offset = quint32(14 + header.size() + tables.size());
    return QByteArray("BM") + le32(offset + quint32(pixels.size())) + le32(0) + le32(offset) + header + tables + pixels;
}

QByteArray icoFile(int size, int bits, const std::function<QRgb(int, int)>& colour,
                   const std::function<bool(int, int)>& masked) {
    QByteArray palette, rows, mask;
    QList<QRgb> colours;
    if (bits <= 8)
        for (int i = 0; i < (1 << bits); ++i) {
            const QRgb c = qRgb(i * 40 % 256, i * 80 % 256, i * 20 % 256);
            colours << c;
            palette += char(qBlue(c));
            palette += char(qGreen(c));
            palette += char(qRed(c));
            palette += '\0';
        }
    for (int y = size - 1; y >= 0; --y) {
        QByteArray row;
        if (bits <= 8) {
            QList<quint32> values;
            for (int x = 0; x < size; ++x) {
                // The palette entry nearest the wanted colour's red: enough for a fixture.
                const QRgb want = colour(x, y);
                int best = 0;
                for (int i = 1; i < colours.size(); ++i)
                    if (std::abs(qRed(colours[i]) - qRed(want)) < std::abs(qRed(colours[best]) - qRed(want))) best = i;
                values << quint32(best);
            }
            row = packed(values, bits);
        } else {
            for (int x = 0; x < size; ++x) {
                const QRgb c = colour(x, y);
                row += char(qBlue(c));
                row += char(qGreen(c));
                row += char(qRed(c));
                if (bits == 32) row += char(qAlpha(c));
            }
        }
        padTo4(row);
        rows += row;
        QList<quint32> bitsOfMask;
        for (int x = 0; x < size; ++x) bitsOfMask << (masked(x, y) ? 1u : 0u);
        QByteArray maskRow = packed(bitsOfMask, 1);
        padTo4(maskRow);
        mask += maskRow;
    }
    const QByteArray header = le32(40) + le32(quint32(size)) + le32(quint32(2 * size)) + le16(1) + le16(bits) + le32(0) +
                              le32(quint32(rows.size() + mask.size())) + le32(0) + le32(0) +
                              le32(bits <= 8 ? quint32(1 << bits) : 0) + le32(0);
    const QByteArray image = header + palette + rows + mask;
    QByteArray entry;
    entry += char(size % 256);
    entry += char(size % 256);
    entry += char(bits <= 8 ? (1 << bits) % 256 : 0);
    entry += '\0';
    entry += le16(1) + le16(bits) + le32(quint32(image.size())) + le32(6 + 16);
    return le16(0) + le16(1) + le16(1) + entry + image;
}

QByteArray gifFile(int screenWidth, int screenHeight, const QList<GifFrame>& frames) {
    QByteArray gif("GIF89a");
    gif += le16(screenWidth) + le16(screenHeight);
    gif += char(0x80);  // a global colour table of two entries
    gif += '\0';
    gif += '\0';
    gif += QByteArray("\x00\x00\x00\xff\xff\xff", 6);
    for (const GifFrame& f : frames) {
        if (frames.size() > 1) gif += QByteArray("\x21\xf9\x04\x00\x0a\x00\x00\x00", 8);  // 0.1 s a frame
        gif += '\x2c';
        gif += le16(f.x) + le16(f.y) + le16(f.width) + le16(f.height);
        gif += '\0';
        // LZW, minimum code size 2: clear, colour 1, end, in 3-bit codes.
        gif += QByteArray("\x02\x02\x4c\x01\x00", 5);
    }
    gif += '\x3b';
    return gif;
}

QByteArray webpFile(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "webp");
    writer.setQuality(90);
    writer.write(image.convertToFormat(QImage::Format_RGB32));
    return bytes;
}

QByteArray webpChunk(const QByteArray& webp, const QByteArray& fourcc) {
    qsizetype at = 12;
    while (at + 8 <= webp.size()) {
        const quint32 length = quint32(quint8(webp[at + 4])) | quint32(quint8(webp[at + 5])) << 8 |
                               quint32(quint8(webp[at + 6])) << 16 | quint32(quint8(webp[at + 7])) << 24;
        if (webp.mid(at, 4) == fourcc) return webp.mid(at + 8, length);
        at += 8 + length + (length % 2);
    }
    return {};
}

QByteArray extendedWebp(QSize canvas, const QList<QByteArray>& vp8Frames, const QByteArray& exif) {
    const bool animated = vp8Frames.size() > 1;
    QByteArray vp8x;
    vp8x += char((animated ? 0x02 : 0) | (exif.isEmpty() ? 0 : 0x08));
    vp8x += QByteArray(3, '\0');
    vp8x += le24(canvas.width() - 1) + le24(canvas.height() - 1);
    QByteArray body = "WEBP" + riffChunk("VP8X", vp8x);
    if (animated) {
        body += riffChunk("ANIM", le32(0xffffffff) + le16(0));
        for (const QByteArray& frame : vp8Frames) {
            const QByteArray header = le24(0) + le24(0) + le24(canvas.width() - 1) + le24(canvas.height() - 1) +
                                      le24(100) + QByteArray(1, '\0');
            body += riffChunk("ANMF", header + riffChunk("VP8 ", frame));
        }
    } else {
        body += riffChunk("VP8 ", vp8Frames.value(0));
    }
    if (!exif.isEmpty()) body += riffChunk("EXIF", exif);
    return "RIFF" + le32(quint32(body.size())) + body;
}

QImage magickPixels(const QString& path) {
    const QByteArray upright =
        runTool("convert", {path + "[0]", "-auto-orient", "-format", "%w %h", "info:"}).trimmed();
    const QList<QByteArray> wh = upright.split(' ');
    if (wh.size() != 2) return {};
    const int w = wh[0].toInt(), h = wh[1].toInt();
    const QByteArray rgba = runTool("convert", {path + "[0]", "-auto-orient", "-depth", "8", "rgba:-"});
    if (rgba.size() != qsizetype(w) * h * 4) return {};
    QImage image(w, h, QImage::Format_RGBA8888);
    for (int y = 0; y < h; ++y) std::copy_n(rgba.constData() + qsizetype(y) * w * 4, w * 4, image.scanLine(y));
    return image;
}

int worstDifference(const QImage& a, const QImage& b) {
    if (a.size() != b.size() || a.isNull()) return 255;
    const QImage x = a.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    const QImage y = b.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    int worst = 0;
    for (int row = 0; row < x.height(); ++row) {
        const uchar* p = x.constScanLine(row);
        const uchar* q = y.constScanLine(row);
        for (int i = 0; i < x.width() * 4; ++i) worst = std::max(worst, std::abs(int(p[i]) - int(q[i])));
    }
    return worst;
}

}  // namespace velto::test
