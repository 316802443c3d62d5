#include "core/notes/NoteParsing.h"

#include "core/notes/Note.h"

#include <QChar>

namespace velto::NoteParsing {

namespace {

constexpr int kTagLength = 40;

// The code point that starts at `i`, and how many UTF-16 units it takes.
char32_t codePointAt(const QString& text, qsizetype i, int* units) {
    const char16_t c = text.at(i).unicode();
    if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text.at(i + 1).unicode())) {
        *units = 2;
        return QChar::surrogateToUcs4(c, text.at(i + 1).unicode());
    }
    *units = 1;
    return c;
}

// The code point that ends just before `end`.
char32_t codePointBefore(const QString& text, qsizetype end) {
    const char16_t c = text.at(end - 1).unicode();
    if (QChar::isLowSurrogate(c) && end >= 2 && QChar::isHighSurrogate(text.at(end - 2).unicode()))
        return QChar::surrogateToUcs4(text.at(end - 2).unicode(), c);
    return c;
}

bool isCategoryZ(char32_t c) {
    switch (QChar::category(c)) {
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph: return true;
    default: return false;
    }
}

bool isLineBreak(char16_t c) {
    return c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r' || c == 0x85 || c == 0x2028 || c == 0x2029;
}

// What may stand before the "#" of a tag: the tag pattern's spelled-out white space.
bool opensTag(char32_t c) { return c == U'\t' || c == U'\n' || c == U'\f' || c == U'\r' || isCategoryZ(c); }

bool isTagCharacter(char32_t c) { return c == U'_' || c == U'-' || QChar::isLetter(c) || QChar::isNumber(c); }

// Calls `take` with each tag of `text` as written (not lower-cased), in order; stops when it
// answers false.
template <class Take>
void eachTag(const QString& text, Take&& take) {
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (text.at(i) != u'#') continue;
        if (i > 0 && !opensTag(codePointBefore(text, i))) continue;
        qsizetype end = i + 1;
        int count = 0;
        while (end < n && count < kTagLength) {
            int units = 1;
            const char32_t c = codePointAt(text, end, &units);
            if (!isTagCharacter(c)) break;
            end += units;
            ++count;
        }
        if (count == 0) continue;
        if (!take(QStringView(text).sliced(i + 1, end - i - 1))) return;
        i = end - 1;
    }
}

// ---- links ----------------------------------------------------------------------------------

bool isAsciiLetterOrDigit(char32_t c) {
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9');
}

bool isWordCharacter(char32_t c) { return QChar::isLetterOrNumber(c) || c == U'_'; }

// Characters that end an address wherever they stand.
bool endsAddress(char32_t c) {
    if (c < 0x20 || c == 0x7F || isWhitespaceOrLineBreak(c)) return true;
    switch (c) {
    case U'<': case U'>': case U'"': case U'`': case U'{': case U'}': case U'|': case U'\\': case U'^':
    case 0x00AB: case 0x00BB: case 0x2018: case 0x2019: case 0x201C: case 0x201D: return true;
    default: return false;
    }
}

// The end of an address that starts at `start`: up to the first character that ends addresses,
// then without the punctuation that closes the sentence around it (a closing bracket stays when
// the address opened it).
qsizetype addressEnd(const QString& text, qsizetype start) {
    qsizetype end = start;
    while (end < text.size() && !endsAddress(text.at(end).unicode())) ++end;
    while (end > start) {
        const char16_t last = text.at(end - 1).unicode();
        if (last == u'.' || last == u',' || last == u';' || last == u':' || last == u'!' || last == u'?' ||
            last == u'\'' || last == u'*') {
            --end;
            continue;
        }
        if (last == u')' || last == u']') {
            const char16_t open = last == u')' ? u'(' : u'[';
            const QStringView body = QStringView(text).sliced(start, end - start);
            if (body.count(open) < body.count(last)) {
                --end;
                continue;
            }
        }
        break;
    }
    return end;
}

bool startsWithAt(const QString& text, qsizetype at, QLatin1StringView word) {
    return QStringView(text).sliced(at).startsWith(word, Qt::CaseInsensitive);
}

bool isDomainCharacter(char32_t c) { return c == U'-' || QChar::isLetterOrNumber(c); }
bool isLocalPartCharacter(char32_t c) {
    return c == U'.' || c == U'_' || c == U'%' || c == U'+' || c == U'-' || QChar::isLetterOrNumber(c);
}

// A domain of two or more labels whose last one holds two or more letters only: its end, or
// `start` when there is none.
qsizetype domainEnd(const QString& text, qsizetype start) {
    qsizetype end = start;
    while (end < text.size()) {
        int units = 1;
        const char32_t c = codePointAt(text, end, &units);
        if (c == U'.') {
            // A dot at the start or right after another ends the domain.
            if (end == start || text.at(end - 1) == u'.') break;
        } else if (!isDomainCharacter(c)) {
            break;
        }
        end += units;
    }
    while (end > start && text.at(end - 1) == u'.') --end;
    const QStringView domain = QStringView(text).sliced(start, end - start);
    const qsizetype dot = domain.lastIndexOf(u'.');
    if (dot <= 0) return start;
    const QStringView tld = domain.sliced(dot + 1);
    if (tld.size() < 2) return start;
    for (QChar c : tld)
        if (!c.isLetter()) return start;
    return end;
}

struct Found {
    qsizetype end;
    QUrl url;
};

std::optional<Found> webAddressAt(const QString& text, qsizetype i) {
    if (i > 0 && isAsciiLetterOrDigit(codePointBefore(text, i))) return std::nullopt;
    qsizetype schemeLength = 0;
    if (startsWithAt(text, i, QLatin1StringView("https://"))) schemeLength = 8;
    else if (startsWithAt(text, i, QLatin1StringView("http://"))) schemeLength = 7;
    if (schemeLength == 0) return std::nullopt;
    const qsizetype end = addressEnd(text, i);
    if (end <= i + schemeLength) return std::nullopt;
    QUrl url(text.sliced(i, end - i), QUrl::TolerantMode);
    if (!url.isValid() || url.host().isEmpty()) return std::nullopt;
    return Found{end, url};
}

std::optional<Found> wwwAddressAt(const QString& text, qsizetype i) {
    if (!startsWithAt(text, i, QLatin1StringView("www."))) return std::nullopt;
    if (i > 0) {
        const char32_t before = codePointBefore(text, i);
        if (isWordCharacter(before) || before == U'.' || before == U'-' || before == U'@' || before == U'/')
            return std::nullopt;
    }
    // The host goes on after "www." with at least one more label and a top-level domain.
    if (domainEnd(text, i + 4) == i + 4) return std::nullopt;
    const qsizetype end = addressEnd(text, i);
    QUrl url(QStringLiteral("http://") + text.sliced(i, end - i), QUrl::TolerantMode);
    if (!url.isValid() || url.host().isEmpty()) return std::nullopt;
    return Found{end, url};
}

std::optional<Found> mailAddressAt(const QString& text, qsizetype i) {
    if (i > 0 && isLocalPartCharacter(codePointBefore(text, i))) return std::nullopt;
    qsizetype at = i;
    while (at < text.size() && text.at(at) != u'@') {
        int units = 1;
        if (!isLocalPartCharacter(codePointAt(text, at, &units))) return std::nullopt;
        at += units;
    }
    if (at >= text.size() || at == i) return std::nullopt;
    if (text.at(i) == u'.' || text.at(at - 1) == u'.') return std::nullopt;
    const qsizetype end = domainEnd(text, at + 1);
    if (end == at + 1) return std::nullopt;
    QUrl url(QStringLiteral("mailto:") + text.sliced(i, end - i), QUrl::TolerantMode);
    if (!url.isValid()) return std::nullopt;
    return Found{end, url};
}

}  // namespace

bool isBlank(char32_t c) { return c == U'\t' || QChar::category(c) == QChar::Separator_Space; }

bool isWhitespaceOrLineBreak(char32_t c) {
    return c == U'\t' || (c >= 0x0A && c <= 0x0D) || c == 0x85 || isCategoryZ(c);
}

namespace {
template <class Pred>
QString trimmedBy(const QString& text, Pred&& drop) {
    qsizetype start = 0;
    qsizetype end = text.size();
    // Every character of both classes lies in the BMP.
    while (start < end && drop(text.at(start).unicode())) ++start;
    while (end > start && drop(text.at(end - 1).unicode())) --end;
    if (start == 0 && end == text.size()) return text;
    return text.sliced(start, end - start);
}
}  // namespace

QString trimmedBlanks(const QString& text) { return trimmedBy(text, [](char16_t c) { return isBlank(c); }); }

QString trimmedWhitespace(const QString& text) {
    return trimmedBy(text, [](char16_t c) { return isWhitespaceOrLineBreak(c); });
}

bool isBlankText(const QString& text) {
    for (QChar c : text)
        if (!isWhitespaceOrLineBreak(c.unicode())) return false;
    return true;
}

QString title(const QString& text) {
    const qsizetype n = text.size();
    qsizetype start = 0;
    while (start < n) {
        qsizetype end = start;
        while (end < n && !isLineBreak(text.at(end).unicode())) ++end;
        // Empty pieces (two breaks in a row, CR LF among them) are dropped.
        if (end > start) return trimmedBlanks(text.sliced(start, end - start));
        start = end + 1;
    }
    return {};
}

QStringList tags(const QString& text) {
    QStringList out;
    QStringList composed;  // the same tags in NFC, for the canonical comparison
    eachTag(text, [&](QStringView written) {
        QString tag = written.toString().toLower();
        QString nfc = tag.normalized(QString::NormalizationForm_C);
        if (!composed.contains(nfc)) {
            composed.append(std::move(nfc));
            out.append(std::move(tag));
        }
        return true;
    });
    return out;
}

QList<QUrl> links(const QString& text) {
    QList<QUrl> out;
    qsizetype i = 0;
    while (i < text.size()) {
        const char16_t c = text.at(i).unicode();
        std::optional<Found> found;
        if (c == u'h' || c == u'H') found = webAddressAt(text, i);
        if (!found && (c == u'w' || c == u'W')) found = wwwAddressAt(text, i);
        if (!found && c != u'@' && !isWhitespaceOrLineBreak(c)) found = mailAddressAt(text, i);
        if (found) {
            out.append(found->url);
            i = found->end;
        } else {
            ++i;
        }
    }
    return out;
}

}  // namespace velto::NoteParsing
