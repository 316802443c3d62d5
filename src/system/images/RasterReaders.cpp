#include "system/images/RasterReaders.h"

#include "core/persistence/OpenedFile.h"

#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <optional>
#include <vector>

namespace velto::RasterReaders {

namespace {

// Little-endian numbers at offsets of a byte range; reads past its end answer 0 (callers check
// `has` for what they need whole).
struct Bytes {
    QByteArrayView v;

    bool has(qint64 at, qint64 n) const { return at >= 0 && n >= 0 && at <= v.size() && n <= v.size() - at; }
    std::uint8_t u8(qint64 at) const { return has(at, 1) ? std::uint8_t(v[at]) : 0; }
    std::uint16_t u16(qint64 at) const { return std::uint16_t(u8(at) | u8(at + 1) << 8); }
    std::uint32_t u32(qint64 at) const { return std::uint32_t(u16(at)) | std::uint32_t(u16(at + 2)) << 16; }
    std::int32_t i32(qint64 at) const { return std::int32_t(u32(at)); }
};

bool admitted(qint64 width, qint64 height, std::int64_t maxPixels) {
    // QImage also needs its rows' bytes to fit an int.
    return width > 0 && height > 0 && width <= INT_MAX / 4 && height <= INT_MAX / 4 && width * height <= maxPixels;
}

QImage canvas(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32);
    if (!image.isNull()) image.fill(0xff000000u);
    return image;
}

// Drops the alpha channel of a picture whose every pixel came out opaque, so that writers treat it
// as the opaque picture it is.
QImage settled(QImage image) {
    if (image.isNull()) return image;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(row[x]) != 255) return image;
    }
    image.reinterpretAsFormat(QImage::Format_RGB32);
    return image;
}

// A writer that fills an alpha channel with zeros meant "no alpha": such a picture is opaque.
void opaqueIfAllClear(QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(row[x]) != 0) return;
    }
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) row[x] |= 0xff000000u;
    }
}

// One channel of a bit-field pixel, scaled from its own width to 8 bits.
struct Channel {
    std::uint32_t mask = 0;
    int shift = 0;
    std::uint64_t max = 0;

    static Channel of(std::uint32_t mask) {
        if (!mask) return {};
        const int shift = std::countr_zero(mask);
        return {mask, shift, std::uint64_t(mask >> shift)};
    }
    int value(std::uint32_t pixel) const {
        const std::uint64_t v = (pixel & mask) >> shift;
        return int(std::min<std::uint64_t>(255, (v * 255 + max / 2) / max));
    }
};

// A device-independent bitmap as a BMP file or an icon holds it.
struct Dib {
    int width = 0;
    int height = 0;  // the picture's, without an icon's mask
    bool topDown = false;
    int bits = 0;
    int compression = 0;  // 0 none, 1 RLE8, 2 RLE4, 3 bit fields, 6 bit fields with alpha
    std::array<std::uint32_t, 4> masks{};
    bool alphaFromHighByte = false;  // a 32-bit BI_RGB pixel's unused byte is read as alpha
    std::vector<QRgb> palette;
    qint64 afterTables = 0;  // where the pixels follow the header, masks and palette
};

// The header at `at`. An icon's bitmap declares the height of its picture and mask together.
std::optional<Dib> readDib(const Bytes& b, qint64 at, bool icon) {
    const std::uint32_t size = b.u32(at);
    Dib dib;
    int entryBytes = 4;
    std::uint32_t colours = 0;
    bool os2 = false;
    qint64 height = 0;
    if (size == 12) {  // OS/2 version 1: 16-bit sizes, 3-byte palette entries
        if (!b.has(at, 12)) return std::nullopt;
        dib.width = b.u16(at + 4);
        height = b.u16(at + 6);
        dib.bits = b.u16(at + 10);
        entryBytes = 3;
    } else if (size >= 16 && size <= 124 + 1024) {
        if (!b.has(at, std::min<qint64>(size, 64))) return std::nullopt;
        dib.width = b.i32(at + 4);
        height = b.i32(at + 8);
        dib.bits = b.u16(at + 14);
        dib.compression = size >= 20 ? int(b.u32(at + 16)) : 0;
        colours = size >= 36 ? b.u32(at + 32) : 0;
        // Every size but Windows' own is OS/2 version 2, whose codes 3 and 4 are Huffman and RLE24.
        os2 = size != 40 && size != 52 && size != 56 && size != 108 && size != 124;
    } else {
        return std::nullopt;
    }
    if (os2 && dib.compression > 2) return std::nullopt;
    if (height < 0) {
        dib.topDown = true;
        height = -height;
    }
    if (icon) height /= 2;
    if (dib.width <= 0 || height <= 0 || height > INT_MAX) return std::nullopt;
    dib.height = int(height);

    qint64 next = at + size;
    switch (dib.compression) {
    case 0:
        if (dib.bits == 16) dib.masks = {0x7c00, 0x3e0, 0x1f, 0};
        if (dib.bits == 32) {
            dib.masks = {0xff0000, 0xff00, 0xff, 0};
            // Writers of the short header (and icons) keep alpha there; from version 2 on the
            // header says what the byte is, and plain RGB says it is unused.
            dib.alphaFromHighByte = size == 40 || os2;
        }
        if (dib.bits != 1 && dib.bits != 2 && dib.bits != 4 && dib.bits != 8 && dib.bits != 16 && dib.bits != 24 &&
            dib.bits != 32)
            return std::nullopt;
        break;
    case 1:
        if (dib.bits != 8 || dib.topDown) return std::nullopt;
        break;
    case 2:
        if (dib.bits != 4 || dib.topDown) return std::nullopt;
        break;
    case 3:
    case 6: {
        if (dib.bits != 16 && dib.bits != 32) return std::nullopt;
        const int count = dib.compression == 6 ? 4 : 3;
        if (size >= 52) {
            for (int i = 0; i < 3; ++i) dib.masks[i] = b.u32(at + 40 + 4 * i);
            if (size >= 56) dib.masks[3] = b.u32(at + 52);
        } else {
            if (!b.has(next, 4 * count)) return std::nullopt;
            for (int i = 0; i < count; ++i) dib.masks[i] = b.u32(next + 4 * i);
            next += 4 * count;
        }
        break;
    }
    default: return std::nullopt;  // JPEG or PNG inside, or unknown
    }

    if (dib.bits <= 8) {
        const std::uint32_t entries = colours ? colours : 1u << dib.bits;
        const std::uint32_t read = std::min<std::uint32_t>(entries, 256);
        if (!b.has(next, qint64(read) * entryBytes)) return std::nullopt;
        for (std::uint32_t i = 0; i < read; ++i) {
            const qint64 e = next + qint64(i) * entryBytes;
            dib.palette.push_back(qRgb(b.u8(e + 2), b.u8(e + 1), b.u8(e)));
        }
        next += qint64(entries) * entryBytes;
    } else {
        next += qint64(colours) * entryBytes;  // an optimisation palette, unused here
    }
    dib.afterTables = next;
    return dib;
}

QRgb paletteColour(const Dib& dib, std::uint32_t index) {
    return index < dib.palette.size() ? dib.palette[index] : qRgb(0, 0, 0);
}

qint64 rowBytes(const Dib& dib) { return (qint64(dib.width) * dib.bits + 31) / 32 * 4; }

// Uncompressed pixels from `at`; false when they are cut short.
bool readRows(const Bytes& b, const Dib& dib, qint64 at, QImage& image) {
    const qint64 stride = rowBytes(dib);
    const qint64 lastRow = (qint64(dib.width) * dib.bits + 7) / 8;
    if (!b.has(at, stride * (dib.height - 1) + lastRow)) return false;
    const Channel channels[4] = {Channel::of(dib.masks[0]), Channel::of(dib.masks[1]), Channel::of(dib.masks[2]),
                                 Channel::of(dib.alphaFromHighByte ? 0xff000000u : dib.masks[3])};
    for (int y = 0; y < dib.height; ++y) {
        const qint64 row = at + stride * (dib.topDown ? y : dib.height - 1 - y);
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < dib.width; ++x) {
            switch (dib.bits) {
            case 24: out[x] = qRgb(b.u8(row + 3 * x + 2), b.u8(row + 3 * x + 1), b.u8(row + 3 * x)); break;
            case 16:
            case 32: {
                const std::uint32_t p = dib.bits == 16 ? b.u16(row + 2 * x) : b.u32(row + 4 * x);
                const int a = channels[3].mask ? channels[3].value(p) : 255;
                out[x] = qRgba(channels[0].value(p), channels[1].value(p), channels[2].value(p), a);
                break;
            }
            default: {  // 1, 2, 4 or 8 bits of palette index, the leftmost pixel in the high bits
                const qint64 bit = qint64(x) * dib.bits;
                const int shift = 8 - dib.bits - int(bit % 8);
                out[x] = paletteColour(dib, (b.u8(row + bit / 8) >> shift) & ((1u << dib.bits) - 1));
            }
            }
        }
    }
    if (channels[3].mask) opaqueIfAllClear(image);
    return true;
}

// RLE8 or RLE4 from `at`. Pixels the data skips stay transparent.
bool readRunLengths(const Bytes& b, const Dib& dib, qint64 at, QImage& image) {
    image.fill(0u);
    const bool four = dib.compression == 2;
    int x = 0, y = 0;
    const auto put = [&](std::uint32_t index) {
        if (x < dib.width && y < dib.height)
            reinterpret_cast<QRgb*>(image.scanLine(dib.height - 1 - y))[x] = paletteColour(dib, index);
        ++x;
    };
    qint64 p = at;
    while (b.has(p, 2) && y < dib.height) {
        const int count = b.u8(p), value = b.u8(p + 1);
        p += 2;
        if (count > 0) {
            for (int i = 0; i < count; ++i) put(four ? (i % 2 ? value & 0x0f : value >> 4) : std::uint32_t(value));
            continue;
        }
        if (value == 0) {
            x = 0;
            ++y;
        } else if (value == 1) {
            return true;
        } else if (value == 2) {
            if (!b.has(p, 2)) return false;
            x += b.u8(p);
            y += b.u8(p + 1);
            p += 2;
        } else {
            const qint64 bytes = four ? (value + 1) / 2 : value;
            if (!b.has(p, bytes)) return false;
            for (int i = 0; i < value; ++i) {
                const int byte = b.u8(p + (four ? i / 2 : i));
                put(four ? (i % 2 ? byte & 0x0f : byte >> 4) : std::uint32_t(byte));
            }
            p += bytes + (bytes & 1);  // absolute runs end on a 16-bit boundary
        }
    }
    return true;  // the data ended without its end mark: what it drew stands
}

QImage readDibPixels(const Bytes& b, const Dib& dib, qint64 at, std::int64_t maxPixels) {
    if (!admitted(dib.width, dib.height, maxPixels)) return {};
    QImage image = canvas(dib.width, dib.height);
    if (image.isNull()) return {};
    const bool ok = dib.compression == 1 || dib.compression == 2 ? readRunLengths(b, dib, at, image)
                                                                  : readRows(b, dib, at, image);
    return ok ? image : QImage();
}

// TGA pixels of `bytes` bytes each, as colours.
struct TgaPixels {
    int type = 0;
    int bits = 0;
    int alphaBits = 0;
    std::vector<QRgb> map;
    int mapFirst = 0;

    QRgb colour(const Bytes& b, qint64 at) const {
        switch (type) {
        case 1: {
            const int index = (bits == 8 ? b.u8(at) : b.u16(at)) - mapFirst;
            return index >= 0 && std::size_t(index) < map.size() ? map[index] : qRgb(0, 0, 0);
        }
        case 3:
            return bits == 16 ? qRgba(b.u8(at), b.u8(at), b.u8(at), b.u8(at + 1)) : qRgb(b.u8(at), b.u8(at), b.u8(at));
        default: return trueColour(b, at, bits, alphaBits);
        }
    }

    static QRgb trueColour(const Bytes& b, qint64 at, int bits, int alphaBits) {
        if (bits == 15 || bits == 16) {
            const std::uint16_t v = b.u16(at);
            const auto five = [](int c) { return (c * 255 + 15) / 31; };
            const int a = bits == 16 && alphaBits > 0 && !(v & 0x8000) ? 0 : 255;
            return qRgba(five(v >> 10 & 31), five(v >> 5 & 31), five(v & 31), a);
        }
        const int a = bits == 32 && alphaBits > 0 ? b.u8(at + 3) : 255;
        return qRgba(b.u8(at + 2), b.u8(at + 1), b.u8(at), a);
    }
};

}  // namespace

QImage readBmp(QByteArrayView file, std::int64_t maxPixels) {
    const Bytes b{file};
    if (!b.has(0, 18) || file.first(2) != "BM") return {};
    const auto dib = readDib(b, 14, false);
    if (!dib) return {};
    // The file header says where the pixels begin; a writer that left it 0 means after the tables.
    const qint64 stated = b.u32(10);
    const qint64 at = stated >= 26 && stated < file.size() ? stated : dib->afterTables;
    return settled(readDibPixels(b, *dib, at, maxPixels));
}

QImage readIcon(QByteArrayView file, std::int64_t maxPixels) {
    const Bytes b{file};
    if (!b.has(0, 22) || b.u16(0) != 0 || (b.u16(2) != 1 && b.u16(2) != 2) || b.u16(4) < 1) return {};
    const qint64 length = b.u32(6 + 8), at = b.u32(6 + 12);
    if (!b.has(at, 16)) return {};
    const QByteArrayView entry = file.sliced(at, std::min<qint64>(length ? length : file.size() - at, file.size() - at));
    const Bytes e{entry};
    if (entry.startsWith("\x89PNG\r\n\x1a\n")) {
        const auto be32 = [&](qint64 i) { return qint64(qFromBigEndian<quint32>(entry.data() + i)); };
        if (!e.has(16, 8) || !admitted(be32(16), be32(20), maxPixels)) return {};
        QImage png;
        png.loadFromData(entry, "png");
        return png;
    }
    const auto dib = readDib(e, 0, true);
    if (!dib || dib->compression != 0) return {};
    QImage image = readDibPixels(e, *dib, dib->afterTables, maxPixels);
    if (image.isNull()) return {};
    // The AND mask follows the colours: one bit a pixel, set where the icon is transparent. A
    // 32-bit icon carries its own alpha, unless every alpha is 0.
    bool ownAlpha = false;
    if (dib->bits == 32)
        for (int y = 0; y < image.height() && !ownAlpha; ++y)
            for (int x = 0; x < image.width() && !ownAlpha; ++x) ownAlpha = qAlpha(image.pixel(x, y)) != 255;
    const qint64 maskAt = dib->afterTables + rowBytes(*dib) * dib->height;
    const qint64 maskStride = (qint64(dib->width) + 31) / 32 * 4;
    if (!ownAlpha && e.has(maskAt, maskStride * dib->height)) {
        for (int y = 0; y < dib->height; ++y) {
            const qint64 row = maskAt + maskStride * (dib->topDown ? y : dib->height - 1 - y);
            auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < dib->width; ++x)
                if (e.u8(row + x / 8) >> (7 - x % 8) & 1) out[x] &= 0x00ffffffu;
        }
    }
    return settled(image);
}

QImage readTga(QByteArrayView file, std::int64_t maxPixels) {
    const Bytes b{file};
    if (!b.has(0, 18)) return {};
    const int idLength = b.u8(0), mapType = b.u8(1), type = b.u8(2);
    const int mapFirst = b.u16(3), mapLength = b.u16(5), mapBits = b.u8(7);
    const int width = b.u16(12), height = b.u16(14), bits = b.u8(16), descriptor = b.u8(17);
    const bool runs = type >= 9;
    TgaPixels pixels{runs ? type - 8 : type, bits, descriptor & 0x0f, {}, mapFirst};
    switch (pixels.type) {
    case 1:
        if (mapType != 1 || (bits != 8 && bits != 16)) return {};
        break;
    case 2:
        if (bits != 15 && bits != 16 && bits != 24 && bits != 32) return {};
        break;
    case 3:
        if (bits != 8 && bits != 16) return {};
        break;
    default: return {};
    }
    if (!admitted(width, height, maxPixels)) return {};

    // The image ID comes first, then the colour map (present even where unused), then the pixels.
    qint64 at = 18 + idLength;
    if (mapType == 1) {
        if (mapBits != 15 && mapBits != 16 && mapBits != 24 && mapBits != 32) return {};
        const int entryBytes = (mapBits + 7) / 8;
        if (!b.has(at, qint64(mapLength) * entryBytes)) return {};
        if (pixels.type == 1)
            for (int i = 0; i < mapLength; ++i)
                pixels.map.push_back(TgaPixels::trueColour(b, at + qint64(i) * entryBytes, mapBits, mapBits == 32 ? 8 : 0));
        at += qint64(mapLength) * entryBytes;
    }

    QImage image = canvas(width, height);
    if (image.isNull()) return {};
    const int pixelBytes = (bits + 7) / 8;
    const bool fromTop = descriptor & 0x20, fromRight = descriptor & 0x10;
    const qint64 total = qint64(width) * height;
    qint64 done = 0;
    const auto put = [&](QRgb colour) {
        const int y = int(done / width), x = int(done % width);
        reinterpret_cast<QRgb*>(image.scanLine(fromTop ? y : height - 1 - y))[fromRight ? width - 1 - x : x] = colour;
        ++done;
    };
    if (!runs) {
        if (!b.has(at, total * pixelBytes)) return {};
        for (qint64 i = 0; i < total; ++i) put(pixels.colour(b, at + i * pixelBytes));
    } else {
        // Packets may run on from one row into the next.
        while (done < total) {
            if (!b.has(at, 1)) return {};
            const int packet = b.u8(at++);
            const qint64 count = std::min<qint64>((packet & 0x7f) + 1, total - done);
            if (packet & 0x80) {
                if (!b.has(at, pixelBytes)) return {};
                const QRgb colour = pixels.colour(b, at);
                at += pixelBytes;
                for (qint64 i = 0; i < count; ++i) put(colour);
            } else {
                if (!b.has(at, count * pixelBytes)) return {};
                for (qint64 i = 0; i < count; ++i, at += pixelBytes) put(pixels.colour(b, at));
            }
        }
    }
    if ((pixels.type == 2 && pixels.alphaBits > 0 && (bits == 16 || bits == 32)) || (pixels.type == 3 && bits == 16))
        opaqueIfAllClear(image);
    return settled(image);
}

bool reads(PictureHeader::Kind kind) {
    using Kind = PictureHeader::Kind;
    return kind == Kind::bmp || kind == Kind::ico || kind == Kind::cur || kind == Kind::tga;
}

QImage readFile(const QString& path, PictureHeader::Kind kind, std::int64_t maxPixels) {
    if (!reads(kind)) return {};
    // A pipe or a device named like a picture is never opened; what was judged is what is mapped.
    const auto judged = OpenedFile::open(path);
    if (!judged) return {};
    QFile file(judged->path());
    if (!file.open(QIODevice::ReadOnly) || file.size() <= 0) return {};
    // Mapped rather than read: a large uncompressed bitmap is not held twice.
    const uchar* data = file.map(0, file.size());
    if (!data) return {};
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), file.size());
    using Kind = PictureHeader::Kind;
    QImage image = kind == Kind::bmp   ? readBmp(bytes, maxPixels)
                   : kind == Kind::tga ? readTga(bytes, maxPixels)
                                       : readIcon(bytes, maxPixels);
    file.unmap(const_cast<uchar*>(data));
    return image;
}

}  // namespace velto::RasterReaders
