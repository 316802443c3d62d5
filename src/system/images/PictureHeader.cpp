#include "system/images/PictureHeader.h"

#include "core/persistence/OpenedFile.h"

#include <QFile>
#include <QIODevice>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstdint>

namespace velto {

namespace {

// Chunk lists are walked this far at most: a picture never has more, a crafted file may.
constexpr int kMaxChunks = 200000;
// The largest metadata chunk read whole for its orientation.
constexpr qint64 kMaxExifBytes = 1 << 20;
// How far a device that cannot seek is looked into.
constexpr qint64 kMaxPeek = 1 << 20;

std::uint32_t be32(const char* p) {
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return std::uint32_t(u[0]) << 24 | std::uint32_t(u[1]) << 16 | std::uint32_t(u[2]) << 8 | u[3];
}
std::uint32_t le32(const char* p) {
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return std::uint32_t(u[3]) << 24 | std::uint32_t(u[2]) << 16 | std::uint32_t(u[1]) << 8 | u[0];
}
std::uint16_t le16(const char* p) {
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return std::uint16_t(u[1] << 8 | u[0]);
}

// Reads at offsets from where the device stood, and puts it back there afterwards.
class Reader {
public:
    explicit Reader(QIODevice& device) : m_device(device), m_start(device.pos()) {}
    ~Reader() {
        if (!m_device.isSequential()) m_device.seek(m_start);
    }
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    // Up to `n` bytes at `offset`; fewer at the end, none where the device cannot go.
    QByteArray at(qint64 offset, qint64 n) {
        if (offset < 0 || n <= 0) return {};
        if (m_device.isSequential()) {
            // What can be looked at without reading: the beginning only.
            if (offset + n > kMaxPeek) return {};
            const QByteArray head = m_device.peek(offset + n);
            return head.mid(offset, n);
        }
        if (!m_device.seek(m_start + offset)) return {};
        return m_device.read(n);
    }
    qint64 size() const { return m_device.isSequential() ? m_device.bytesAvailable() : m_device.size() - m_start; }

private:
    QIODevice& m_device;
    qint64 m_start;
};

// Numbers in a TIFF structure (an EXIF block, a TIFF file), in its own byte order.
struct TiffOrder {
    bool big = false;
    bool valid = false;

    explicit TiffOrder(const QByteArray& start) {
        if (start.size() < 8) return;
        big = start.startsWith("MM");
        valid = (big || start.startsWith("II")) && u16(start, 2) == 42;
    }
    std::uint16_t u16(const QByteArray& bytes, qint64 at) const {
        if (at < 0 || at + 2 > bytes.size()) return 0;
        const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData() + at);
        return big ? std::uint16_t(p[0] << 8 | p[1]) : std::uint16_t(p[1] << 8 | p[0]);
    }
    std::uint32_t u32(const QByteArray& bytes, qint64 at) const {
        if (at < 0 || at + 4 > bytes.size()) return 0;
        return big ? be32(bytes.constData() + at) : le32(bytes.constData() + at);
    }
};

void readPng(Reader& in, PictureHeader& header) {
    bool deepRgb = false, transparentColour = false;
    qint64 at = 8;
    const qint64 size = in.size();
    for (int i = 0; i < kMaxChunks && at + 8 <= size; ++i) {
        const QByteArray head = in.at(at, 8);
        if (head.size() < 8) break;
        const qint64 length = be32(head.constData());
        const QByteArrayView type = QByteArrayView(head).sliced(4, 4);
        const qint64 data = at + 8;
        if (type == "IHDR") {
            const QByteArray ihdr = in.at(data, 13);
            deepRgb = ihdr.size() == 13 && quint8(ihdr[8]) == 16 && quint8(ihdr[9]) == 2;
        } else if (type == "tRNS") {
            transparentColour = true;
        } else if (type == "acTL") {
            const QByteArray actl = in.at(data, 8);
            if (actl.size() == 8 && be32(actl.constData()) > 1) header.animated = true;
        } else if (type == "eXIf" && length <= kMaxExifBytes) {
            header.orientation = exifOrientation(in.at(data, length));
        } else if (type == "IEND") {
            break;
        }
        at = data + length + 4;
    }
    header.pngDeepTransparentColour = deepRgb && transparentColour;
}

void readWebp(Reader& in, PictureHeader& header) {
    qint64 at = 12;
    const qint64 size = in.size();
    for (int i = 0; i < kMaxChunks && at + 8 <= size; ++i) {
        const QByteArray head = in.at(at, 8);
        if (head.size() < 8) return;
        const QByteArrayView type = QByteArrayView(head).first(4);
        const qint64 length = le32(head.constData() + 4);
        const qint64 data = at + 8;
        if (type == "VP8X") {
            const QByteArray flags = in.at(data, 1);
            if (flags.size() == 1 && (quint8(flags[0]) & 0x02)) header.animated = true;
        } else if (type == "EXIF" && length <= kMaxExifBytes) {
            header.orientation = exifOrientation(in.at(data, length));
        }
        at = data + length + (length & 1);
    }
}

// Sub-blocks from `at` to their terminator; the offset after it, or -1 when the file ends first.
qint64 skipSubBlocks(Reader& in, qint64 at) {
    const qint64 size = in.size();
    for (int i = 0; i < 16 * kMaxChunks && at < size; ++i) {
        const QByteArray length = in.at(at, 1);
        if (length.isEmpty()) return -1;
        if (length[0] == 0) return at + 1;
        at += 1 + quint8(length[0]);
    }
    return -1;
}

void readGif(Reader& in, PictureHeader& header) {
    const QByteArray screen = in.at(6, 7);
    if (screen.size() < 7) return;
    QSize canvas(le16(screen.constData()), le16(screen.constData() + 2));
    const int flags = quint8(screen[4]);
    qint64 at = 13 + ((flags & 0x80) ? 3 * (2 << (flags & 7)) : 0);
    int frames = 0;
    for (int i = 0; i < kMaxChunks && frames < 2; ++i) {
        const QByteArray introducer = in.at(at, 1);
        if (introducer.isEmpty() || introducer[0] == 0x3b) break;
        if (introducer[0] == 0x21) {
            at = skipSubBlocks(in, at + 2);
        } else if (introducer[0] == 0x2c) {
            const QByteArray image = in.at(at + 1, 9);
            if (image.size() < 9) break;
            if (++frames == 1) {
                const int right = le16(image.constData()) + le16(image.constData() + 4);
                const int bottom = le16(image.constData() + 2) + le16(image.constData() + 6);
                canvas = canvas.expandedTo(QSize(right, bottom));
            }
            const int local = quint8(image[8]);
            at = skipSubBlocks(in, at + 10 + ((local & 0x80) ? 3 * (2 << (local & 7)) : 0) + 1);
        } else {
            break;
        }
        if (at < 0) break;
    }
    header.canvas = canvas;
    header.animated = frames > 1;
}

void readTiff(Reader& in, PictureHeader& header) {
    const TiffOrder order(in.at(0, 8));
    if (!order.valid) return;
    const qint64 ifd = order.u32(in.at(4, 4), 0);
    const int count = order.u16(in.at(ifd, 2), 0);
    const QByteArray entries = in.at(ifd + 2, 12 * qint64(count));
    int planar = 1, bits = 1;
    for (qint64 entry = 0; entry + 12 <= entries.size(); entry += 12) {
        const int tag = order.u16(entries, entry), type = order.u16(entries, entry + 2);
        if (type != 3) continue;  // both are SHORTs
        if (tag == 284) planar = order.u16(entries, entry + 8);
        if (tag == 258)
            bits = order.u32(entries, entry + 4) <= 2 ? order.u16(entries, entry + 8)
                                                      : order.u16(in.at(order.u32(entries, entry + 8), 2), 0);
    }
    header.tiffSeparateDeepPlanes = planar == 2 && bits > 8;
}

void readBmp(Reader& in, PictureHeader& header) {
    const QByteArray info = in.at(14, 12);
    if (info.size() < 12) return;
    const std::uint32_t length = le32(info.constData());
    if (length == 12) {
        header.canvas = QSize(le16(info.constData() + 4), le16(info.constData() + 6));
    } else if (length >= 16) {
        const qint64 height = std::int32_t(le32(info.constData() + 8));
        header.canvas = QSize(std::int32_t(le32(info.constData() + 4)), int(std::min<qint64>(std::abs(height), INT32_MAX)));
    }
}

// An icon's first entry: a PNG or a bitmap whose height counts its mask too.
bool readIcon(Reader& in, PictureHeader& header) {
    const QByteArray directory = in.at(0, 6 + 16);
    if (directory.size() < 22) return false;
    const int count = le16(directory.constData() + 4);
    const std::uint32_t offset = le32(directory.constData() + 6 + 12);
    if (count < 1 || offset < 6 + 16u * count || offset >= in.size()) return false;
    const QByteArray image = in.at(offset, 24);
    if (image.startsWith("\x89PNG\r\n\x1a\n") && image.size() >= 24) {
        header.canvas = QSize(int(be32(image.constData() + 16)), int(be32(image.constData() + 20)));
    } else if (image.size() >= 12 && le32(image.constData()) >= 12) {
        const bool core = le32(image.constData()) == 12;
        const int w = core ? le16(image.constData() + 4) : std::int32_t(le32(image.constData() + 4));
        const int h = core ? le16(image.constData() + 6) : std::int32_t(le32(image.constData() + 8));
        header.canvas = QSize(w, std::abs(h) / 2);
    } else {
        return false;
    }
    return true;
}

bool readTga(Reader& in, PictureHeader& header) {
    const QByteArray head = in.at(0, 18);
    if (head.size() < 18) return false;
    const int mapType = quint8(head[1]), type = quint8(head[2]), bits = quint8(head[16]);
    const bool knownType = type == 1 || type == 2 || type == 3 || type == 9 || type == 10 || type == 11;
    const bool knownDepth = bits == 8 || bits == 15 || bits == 16 || bits == 24 || bits == 32;
    if (mapType > 1 || !knownType || !knownDepth) return false;
    header.kind = PictureHeader::Kind::tga;
    header.canvas = QSize(le16(head.constData() + 12), le16(head.constData() + 14));
    return true;
}

bool hasTgaFooter(Reader& in) {
    const qint64 size = in.size();
    return size >= 18 + 26 && in.at(size - 18, 18) == QByteArrayLiteral("TRUEVISION-XFILE.\0");
}

PictureHeader readFrom(QIODevice& device, bool namedTga) {
    PictureHeader header;
    if (!device.isOpen() || !device.isReadable()) return header;
    Reader in(device);
    // A TGA has no signature and its first bytes can look like an icon's.
    if ((namedTga || hasTgaFooter(in)) && readTga(in, header)) return header;
    const QByteArray head = in.at(0, 16);
    using Kind = PictureHeader::Kind;
    if (head.startsWith("\x89PNG\r\n\x1a\n")) {
        header.kind = Kind::png;
        readPng(in, header);
    } else if (head.startsWith("\xff\xd8\xff")) {
        header.kind = Kind::jpeg;
    } else if (head.startsWith("GIF87a") || head.startsWith("GIF89a")) {
        header.kind = Kind::gif;
        readGif(in, header);
    } else if (head.startsWith("RIFF") && head.mid(8, 4) == "WEBP") {
        header.kind = Kind::webp;
        readWebp(in, header);
    } else if (head.startsWith(QByteArrayLiteral("II*\0")) || head.startsWith(QByteArrayLiteral("MM\0*"))) {
        header.kind = Kind::tiff;
        readTiff(in, header);
    } else if (head.startsWith("BM")) {
        header.kind = Kind::bmp;
        readBmp(in, header);
    } else if (head.startsWith(QByteArrayLiteral("\0\0\1\0")) || head.startsWith(QByteArrayLiteral("\0\0\2\0"))) {
        PictureHeader icon;
        icon.kind = head[2] == 1 ? Kind::ico : Kind::cur;
        if (readIcon(in, icon)) header = icon;
    }
    return header;
}

}  // namespace

PictureHeader PictureHeader::read(QIODevice& device) { return readFrom(device, false); }

PictureHeader PictureHeader::readFile(const QString& path) {
    // A pipe or a device named like a picture would hold the reader: only the judged file is read.
    const auto judged = OpenedFile::open(path);
    if (!judged) return {};
    return readFile(path, *judged);
}

PictureHeader PictureHeader::readFile(const QString& name, const OpenedFile& opened) {
    QFile file(opened.path());
    if (!file.open(QIODevice::ReadOnly)) return {};
    return readFrom(file, name.endsWith(QStringLiteral(".tga"), Qt::CaseInsensitive));
}

std::optional<int> exifOrientation(const QByteArray& block) {
    const QByteArray exif = block.startsWith(QByteArrayLiteral("Exif\0\0")) ? block.mid(6) : block;
    const TiffOrder order(exif);
    if (!order.valid) return std::nullopt;
    const qint64 ifd = order.u32(exif, 4);
    const int count = order.u16(exif, ifd);
    for (qint64 entry = ifd + 2; entry + 12 <= exif.size() && entry < ifd + 2 + 12 * qint64(count); entry += 12) {
        if (order.u16(exif, entry) != 0x0112) continue;
        if (order.u16(exif, entry + 2) != 3 || order.u32(exif, entry + 4) < 1) return std::nullopt;  // one SHORT
        const int value = order.u16(exif, entry + 8);
        if (value < 1 || value > 8) return std::nullopt;
        return value;
    }
    return std::nullopt;
}

}  // namespace velto
