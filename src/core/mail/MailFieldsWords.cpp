#include "core/mail/MailFields.h"

#include "core/mail/MailCharset.h"
#include "core/mail/MailFieldsBytes.h"
#include "core/mail/MailText.h"

namespace velto::mailFields {

namespace bytes {

std::optional<Word> wordAt(QByteArrayView v, qsizetype at) {
    const qsizetype n = v.size();
    qsizetype i = at + 2;
    const qsizetype cs = i;
    while (i < n && v[i] != '?' && !isSpaceByte(v[i])) ++i;
    if (i == cs || i + 3 >= n || v[i] != '?') return std::nullopt;
    Word w;
    w.charset = v.sliced(cs, i - cs);
    if (const qsizetype star = w.charset.indexOf('*'); star >= 0) w.charset = w.charset.first(star);
    char e = v[i + 1];
    if (e == 'b') e = 'B';
    if (e == 'q') e = 'Q';
    if ((e != 'B' && e != 'Q') || v[i + 2] != '?') return std::nullopt;
    w.encoding = e;
    i += 3;
    const qsizetype ps = i;
    while (i < n && v[i] != '?' && !isSpaceByte(v[i])) ++i;
    if (i + 1 >= n || v[i] != '?' || v[i + 1] != '=') return std::nullopt;
    w.payload = v.sliced(ps, i - ps);
    w.end = i + 2;
    return w;
}

}  // namespace bytes

using namespace bytes;

namespace {

QString decodeIn(QByteArrayView bytes, QByteArrayView charset) {
    if (charset.isEmpty()) return mailCharset::decodeUtf8(bytes);
    return mailCharset::decode(bytes, QString::fromLatin1(charset));
}

// Appends the bytes a B word holds, each word a whole number of groups (a short last group
// completed, fill signs optional); false when it is not base64.
bool appendBase64Word(QByteArrayView payload, QByteArray& out) {
    qsizetype letters = payload.size();
    while (letters > 0 && payload[letters - 1] == '=') --letters;
    quint32 group = 0;
    int have = 0;
    for (qsizetype i = 0; i < letters; ++i) {
        const int v = mailText::kBase64Values[static_cast<unsigned char>(payload[i])];
        if (v < 0) return false;
        group = (group << 6) | quint32(v);
        if (++have == 4) {
            out.append(char(group >> 16)).append(char(group >> 8)).append(char(group));
            group = 0;
            have = 0;
        }
    }
    if (have == 2) out.append(char(group >> 4));
    if (have == 3) out.append(char(group >> 10)).append(char(group >> 2));
    return true;
}

void appendQWord(QByteArrayView payload, QByteArray& out) {
    const qsizetype n = payload.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = payload[i];
        if (c == '_') {
            out.append(' ');
        } else if (c == '=' && i + 2 < n && mailText::hexValue(payload[i + 1]) >= 0 &&
                   mailText::hexValue(payload[i + 2]) >= 0) {
            out.append(char(mailText::hexValue(payload[i + 1]) << 4 | mailText::hexValue(payload[i + 2])));
            i += 2;
        } else if (c == '=' && i + 1 == n) {
            // A lone "=" at the end ends nothing.
        } else {
            out.append(c);
        }
    }
}

}  // namespace

QString decodeWords(QByteArrayView value) {
    qsizetype at = value.indexOf("=?");
    if (at < 0) return mailCharset::decodeUtf8(value);
    QString out;
    // The adjacent words of one charset read so far, as bytes: a character may be split between
    // two words (whatever their encodings).
    QByteArray run;
    QByteArrayView runCharset;
    bool inRun = false;
    auto flush = [&] {
        if (inRun) out.append(decodeIn(run, runCharset));
        run.clear();
        inRun = false;
    };
    qsizetype cursor = 0;
    bool afterWord = false;
    for (; at >= 0; at = value.indexOf("=?", at)) {
        const auto word = wordAt(value, at);
        if (!word) {
            ++at;
            continue;
        }
        const QByteArrayView gap = value.sliced(cursor, at - cursor);
        bool blankGap = true;
        for (char c : gap)
            if (!isSpaceByte(c)) {
                blankGap = false;
                break;
            }
        if (!(afterWord && blankGap)) {
            flush();
            out.append(mailCharset::decodeUtf8(gap));
        } else if (inRun && !equalsAscii(runCharset, word->charset)) {
            flush();
        }
        if (word->encoding == 'B') {
            const qsizetype before = run.size();
            if (!appendBase64Word(word->payload, run)) {
                run.truncate(before);
                flush();
                out.append(mailCharset::decodeUtf8(word->payload));
            } else {
                inRun = true;
                runCharset = word->charset;
            }
        } else {
            appendQWord(word->payload, run);
            inRun = true;
            runCharset = word->charset;
        }
        cursor = at = word->end;
        afterWord = true;
    }
    flush();
    out.append(mailCharset::decodeUtf8(value.sliced(cursor)));
    return out;
}

}  // namespace velto::mailFields
