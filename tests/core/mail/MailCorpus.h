#pragma once

// Small messages built in code, one per shape a mail client meets: alternatives, nesting,
// transfer encodings, charsets, attachments, HTML only, image only.

#include <QByteArray>
#include <QString>

namespace velto::test {

inline QByteArray crlf(QByteArray text) {
    text.replace("\r\n", "\n");
    text.replace("\n", "\r\n");
    return text;
}

// A message with the given extra header lines and body.
inline QByteArray message(const QByteArray& headers, const QByteArray& body) {
    return crlf("From: Ana <ana@example.com>\nSubject: Teste\nDate: Tue, 3 Jun 2025 10:20:30 +0000\n" + headers +
                "\n") +
           body;
}

// A body wrapped into `levels` nested multipart/mixed containers around a text part.
inline QByteArray nested(int levels, const QByteArray& innerPart) {
    QByteArray part = innerPart;
    for (int level = levels; level >= 1; --level) {
        const QByteArray b = "b" + QByteArray::number(level);
        part = crlf("Content-Type: multipart/mixed; boundary=\"" + b + "\"\n\n--" + b + "\n") + part +
               crlf("\n--" + b + "--\n");
    }
    return part;
}

inline QByteArray base64Wrapped(const QByteArray& data, int width = 76) {
    const QByteArray encoded = data.toBase64();
    QByteArray out;
    for (qsizetype i = 0; i < encoded.size(); i += width) out += encoded.mid(i, width) + "\r\n";
    return out;
}

}  // namespace velto::test
