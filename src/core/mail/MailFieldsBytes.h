#pragma once

// What the readers of header fields share: blanks, ASCII comparison and the encoded word found at
// a place. Private to core/mail/MailFields*.cpp.

#include <QByteArrayView>

#include <optional>

namespace velto::mailFields::bytes {

inline bool isBlankByte(char c) { return c == ' ' || c == '\t'; }
// What the encoded-word grammar counts as a space, and what may stand between two adjacent words.
inline bool isSpaceByte(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

inline QByteArrayView trimBlanks(QByteArrayView v) {
    qsizetype s = 0, e = v.size();
    while (s < e && isBlankByte(v[s])) ++s;
    while (e > s && isBlankByte(v[e - 1])) --e;
    return v.sliced(s, e - s);
}

inline bool equalsAscii(QByteArrayView a, QByteArrayView b) {
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x += 32;
        if (y >= 'A' && y <= 'Z') y += 32;
        if (x != y) return false;
    }
    return true;
}

struct Word {
    qsizetype end = 0;
    QByteArrayView charset;  // without an RFC 2231 language
    char encoding = 0;       // 'B' or 'Q'
    QByteArrayView payload;
};

// "=?charset?B|Q?text?=" at `at`, none when the bytes there are not a whole word.
std::optional<Word> wordAt(QByteArrayView v, qsizetype at);

}  // namespace velto::mailFields::bytes
