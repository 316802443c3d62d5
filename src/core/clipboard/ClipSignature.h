#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QUrl>

namespace velto {

// The content keys of clipboard entries: equal keys, equal content (the store keeps one entry per
// key). Plain functions, any thread.
namespace ClipSignature {

// SHA-256 of the bytes as 64 lower-case hexadecimal digits.
QString sha256Hex(QByteArrayView bytes);
// "t:" and the digest of the text's UTF-8 bytes: texts, links and colours.
QString text(const QString& text);
// "f:" and the files' paths in order, joined by "|".
QString files(const QList<QUrl>& files);
// "i:" and the digest of the PNG bytes the history keeps.
QString image(QByteArrayView png);

}  // namespace ClipSignature

// The most user-perceived characters (grapheme clusters) a copied text keeps.
inline constexpr qsizetype kMaxClipCharacters = 100'000;
// The text cut to its first kMaxClipCharacters characters; a shorter one unchanged.
QString clipText(const QString& text);

}  // namespace velto
