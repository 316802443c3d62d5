#pragma once

// Character sets as mail really labels them, decoded piece by piece: a byte the charset rejects
// costs that byte (U+FFFD, or its Windows-1252 reading in text that claims UTF-8 or ASCII), never
// the whole text. Safe on any thread.

#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace velto::mailCharset {

// How the data ends: as written, or possibly cut inside a character (a body fetched in part).
enum class End { whole, mayBeCut };

// UTF-8 where the bytes are valid; each byte outside a valid sequence read as Windows-1252 (its
// five undefined bytes as U+FFFD). With End::mayBeCut a sequence cut short by the end of the data
// is dropped when the text is plainly UTF-8 (the sequence has begun, or the text has an earlier
// multi-byte character): a message fetched only in part ends that way.
QString decodeUtf8(QByteArrayView bytes, End end = End::whole);

// The text in the charset `label` names: IANA names and aliases, those ICU knows (cp1251,
// x-mac-cyrillic, sjis...), and a few read as the superset mail clients use (gb2312 as GBK,
// ks_c_5601-1987 and euc-kr as windows-949, iso-8859-1 as windows-1252). US-ASCII, an empty or an
// unknown label read as decodeUtf8(). Invalid sequences become U+FFFD; bytes that the label
// rejects but that are valid UTF-8 read as UTF-8; with End::mayBeCut a character cut short by
// the end is dropped. UTF-16 follows its byte order mark, else little-endian.
QString decode(QByteArrayView bytes, QStringView label, End end = End::whole);

// Windows-1252 with its five undefined bytes as the C1 controls of the same value.
QString fromWindows1252(QByteArrayView bytes);

}  // namespace velto::mailCharset
