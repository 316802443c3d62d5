#pragma once

// What the Captures module's tests share: the stores and in-memory desktop the cards act on, real
// picture files in a scratch folder, and a PNG that declares 100000 × 100000 pixels in a few bytes.

#include "core/activity/ActivityCenter.h"
#include "core/files/CaptureStore.h"
#include "core/files/ShelfStore.h"
#include "core/support/Clock.h"
#include "platform/memory/MemoryPasteboard.h"
#include "platform/memory/MemoryTextRecognizer.h"
#include "platform/memory/MemoryWorkspace.h"
#include "support/RecordingCommands.h"
#include "support/TestEnvironment.h"
#include "ui/modules/captures/CaptureCardActions.h"

#include <QFile>
#include <QImage>
#include <QtEndian>

namespace velto::test {

// The PNG chunk CRC (ISO 3309), so the header below is one a decoder accepts as written.
inline quint32 pngCrc(const QByteArray& bytes) {
    quint32 crc = 0xffffffffu;
    for (char ch : bytes) {
        crc ^= quint8(ch);
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xffffffffu;
}

inline QByteArray pngChunk(const char* type, const QByteArray& data) {
    QByteArray out(4, '\0');
    qToBigEndian(quint32(data.size()), out.data());
    const QByteArray body = QByteArray(type) + data;
    out += body;
    QByteArray crc(4, '\0');
    qToBigEndian(pngCrc(body), crc.data());
    return out + crc;
}

// A valid-looking PNG of a few dozen bytes that declares 100000 × 100000 RGB pixels.
inline QByteArray hugeDeclaredPng() {
    QByteArray header(13, '\0');
    qToBigEndian(quint32(100000), header.data());
    qToBigEndian(quint32(100000), header.data() + 4);
    header[8] = 8;  // bit depth
    header[9] = 2;  // RGB
    const QByteArray idat = QByteArray::fromHex("789c030000000001");
    return QByteArray::fromHex("89504e470d0a1a0a") + pngChunk("IHDR", header) + pngChunk("IDAT", idat) +
           pngChunk("IEND", {});
}

struct CapturesFixture {
    ManualClock clock{QDateTime(QDate(2025, 3, 4), QTime(10, 20, 30)).toUTC()};
    ScratchDir dir;
    ActivityCenter activity{std::nullopt, 7, clock};
    CaptureStore captures{std::nullopt, std::nullopt, clock};
    ShelfStore shelf{std::nullopt, std::nullopt, std::nullopt, clock};
    MemoryPasteboard pasteboard;
    MemoryWorkspace workspace;
    std::function<std::expected<QString, TextRecognitionError>(const QImage&)> answer = [](const QImage&) {
        return QString("Relatório de ação");
    };
    MemoryTextRecognizer recognizer{[this](const QImage& image) { return answer(image); }};
    std::vector<QString> calls;
    RecordingCommands commands{calls};
    CaptureCardActions actions{captures, shelf, activity, pasteboard, workspace, &recognizer, clock, commands};

    CapturesFixture() {
        captures.setTrash([this](const QString& path) -> std::expected<void, QString> {
            auto moved = workspace.trash(path);
            if (!moved) return std::unexpected(moved.error());
            QFile::remove(path);
            return {};
        });
    }

    // A picture file in the scratch folder, listed as a screenshot at the front.
    CaptureItem shot(const QString& name, QColor colour = Qt::darkCyan, QSize size = QSize(64, 40)) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = dir.file(name);
        image.save(path, "PNG");
        CaptureItem item(CaptureItem::Kind::screenshot, path, clock.now());
        captures.add(item);
        return item;
    }
    // A file with these bytes, listed as a screenshot.
    CaptureItem listed(const QString& name, const QByteArray& bytes) {
        const QString path = dir.file(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        f.close();
        CaptureItem item(CaptureItem::Kind::screenshot, path, clock.now());
        captures.add(item);
        return item;
    }
};

}  // namespace velto::test
