#include "core/clipboard/ClipSignature.h"

#include <QCryptographicHash>
#include <QStringList>
#include <QTextBoundaryFinder>

namespace velto {

QString ClipSignature::sha256Hex(QByteArrayView bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

QString ClipSignature::text(const QString& text) { return QStringLiteral("t:") + sha256Hex(text.toUtf8()); }

QString ClipSignature::files(const QList<QUrl>& files) {
    QStringList paths;
    for (const QUrl& file : files) paths << file.toLocalFile();
    return QStringLiteral("f:") + paths.join(QLatin1Char('|'));
}

QString ClipSignature::image(QByteArrayView png) { return QStringLiteral("i:") + sha256Hex(png); }

QString clipText(const QString& text) {
    // Each character is at least one code unit, so a short text needs no count.
    if (text.size() <= kMaxClipCharacters) return text;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (graphemes.toNextBoundary() >= 0) {
        if (++count == kMaxClipCharacters) return text.left(graphemes.position());
    }
    return text;
}

}  // namespace velto
