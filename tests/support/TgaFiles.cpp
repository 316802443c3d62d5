#include "support/TgaFiles.h"

#include <QColor>
#include <QList>

namespace velto::test {

namespace {

QByteArray le16(int v) {
    QByteArray out;
    out += char(v & 0xff);
    out += char((v >> 8) & 0xff);
    return out;
}
QByteArray le24(int v) { return le16(v) + char((v >> 16) & 0xff); }
QByteArray le32(quint32 v) { return le16(int(v & 0xffff)) + le16(int(v >> 16)); }

}  // namespace

QByteArray tgaFile(int type, int bits, int idLength, bool fromTop, int width, int height,
                   const std::function<quint32(int, int)>& colour, bool withFooter) {
    const int base = type > 8 ? type - 8 : type;
    QList<QByteArray> pixels;
    for (int i = 0; i < height; ++i) {
        const int y = fromTop ? i : height - 1 - i;
        for (int x = 0; x < width; ++x) {
            const quint32 c = colour(x, y);
            if (base == 1 || base == 3) pixels << QByteArray(1, char(c));
            else if (bits == 16) pixels << le16(int(c));
            else if (bits == 24) pixels << le24(int(c));
            else pixels << le32(c);
        }
    }
    QByteArray data;
    if (type > 8) {
        // Runs where pixels repeat, raw packets elsewhere, crossing rows as the format allows.
        for (qsizetype i = 0; i < pixels.size();) {
            qsizetype run = 1;
            while (i + run < pixels.size() && run < 128 && pixels[i + run] == pixels[i]) ++run;
            if (run > 1) {
                data += char(0x80 | (run - 1));
                data += pixels[i];
                i += run;
                continue;
            }
            qsizetype raw = 1;
            while (i + raw < pixels.size() && raw < 128 && pixels[i + raw] != pixels[i + raw - 1]) ++raw;
            data += char(raw - 1);
            for (qsizetype k = 0; k < raw; ++k) data += pixels[i + k];
            i += raw;
        }
    } else {
        for (const QByteArray& p : pixels) data += p;
    }
    const bool mapped = base == 1;
    QByteArray map;
    if (mapped)
        for (int i = 0; i < 8; ++i) map += le24(int(qRgb(i * 30 % 256, i * 70 % 256, i * 110 % 256)));  // BGR order by value
    const int alphaBits = bits == 32 ? 8 : bits == 16 ? 1 : 0;
    QByteArray header;
    header += char(idLength);
    header += char(mapped ? 1 : 0);
    header += char(type);
    header += le16(0) + le16(mapped ? 8 : 0);
    header += char(mapped ? 24 : 0);
    header += le16(0) + le16(0) + le16(width) + le16(height);
    header += char(bits);
    header += char(alphaBits | (fromTop ? 0x20 : 0));
    QByteArray id(idLength, 'I');
    QByteArray file = header + id + map + data;
    if (withFooter) file += le32(0) + le32(0) + QByteArray("TRUEVISION-XFILE.\0", 18);
    return file;
}

}  // namespace velto::test
