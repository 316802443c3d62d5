#include "platform/Pasteboard.h"

#include <array>
#include <utility>

namespace velto {

std::optional<Pasteboard::ReadText> Pasteboard::readText(Reader& reader, const QStringList& types, qint64 limit) {
    static const std::array<std::pair<const char*, bool>, 4> kTextTypes{{
        {"UTF8_STRING", true},
        {"text/plain;charset=utf-8", true},
        {"text/plain", true},
        {"STRING", false},
    }};
    for (const auto& [type, utf8] : kTextTypes) {
        const QString name = QString::fromLatin1(type);
        if (!types.contains(name)) continue;
        auto data = reader.data(name, limit);
        if (!data) continue;
        QByteArray bytes = std::move(data->bytes);
        if (utf8 && !data->complete) {
            // Drops a sequence that the limit cut short: continuation bytes, then their lead.
            qsizetype end = bytes.size();
            while (end > 0 && (uchar(bytes[end - 1]) & 0xC0) == 0x80) --end;
            if (end > 0 && uchar(bytes[end - 1]) >= 0xC0) {
                const uchar lead = uchar(bytes[end - 1]);
                const qsizetype need = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
                if (bytes.size() - (end - 1) < need) bytes.truncate(end - 1);
            }
        }
        return ReadText{utf8 ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes), data->complete};
    }
    return std::nullopt;
}

QList<QUrl> Pasteboard::parseUriList(const QByteArray& list) {
    QList<QUrl> urls;
    for (const QByteArray& line : list.split('\n')) {
        const QByteArray trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith('#')) continue;
        urls << QUrl::fromEncoded(trimmed, QUrl::StrictMode);
    }
    return urls;
}

QByteArray Pasteboard::gnomeCopiedFiles(const QList<QUrl>& files) {
    QByteArray out("copy");
    for (const QUrl& file : files) out += '\n' + file.toEncoded();
    return out;
}

void Pasteboard::setText(const QString& text) {
    Content content;
    content.text = text;
    write(content);
}

}  // namespace velto
