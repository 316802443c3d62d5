#include "ImageTestSupport.h"

#include <QImageReader>

#include <gtest/gtest.h>

namespace velto::test {

QString exifTag(const QString& file, const QString& tag) {
    return QString::fromUtf8(runTool("exiftool", {"-s3", "-n", "-" + tag, file})).trimmed();
}

QImage storedImage(const QString& file) {
    QImageReader reader(file);
    reader.setAutoTransform(false);
    return reader.read();
}

quint32 crc32Of(const QByteArray& bytes) {
    quint32 crc = 0xFFFFFFFFu;
    for (char c : bytes) {
        crc ^= quint8(c);
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

namespace {

void appendChunk(QByteArray& png, const char* type, const QByteArray& data) {
    const auto be32 = [&](quint32 v) {
        const char b[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
        png.append(b, 4);
    };
    be32(quint32(data.size()));
    QByteArray body = QByteArray(type, 4) + data;
    png.append(body);
    be32(crc32Of(body));
}
}  // namespace

QByteArray pngDeclaring(quint32 width, quint32 height) {
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    QByteArray header;
    for (quint32 v : {width, height}) {
        const char b[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
        header.append(b, 4);
    }
    header.append("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA, deflate, no filter, no interlace
    appendChunk(png, "IHDR", header);
    appendChunk(png, "IDAT", qCompress(QByteArray(1024, '\0')).mid(4));  // zlib stream of zeros
    appendChunk(png, "IEND", {});
    return png;
}

}  // namespace velto::test
