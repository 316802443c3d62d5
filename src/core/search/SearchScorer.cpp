#include "core/search/SearchScorer.h"

#include <QLocale>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cstring>

namespace velto::SearchScorer {

namespace {

// Code point at `at`, and how many code units it takes.
char32_t codePointAt(QStringView text, qsizetype at, qsizetype* units = nullptr) {
    const QChar c = text.at(at);
    if (c.isHighSurrogate() && at + 1 < text.size() && text.at(at + 1).isLowSurrogate()) {
        if (units) *units = 2;
        return QChar::surrogateToUcs4(c, text.at(at + 1));
    }
    if (units) *units = 1;
    return c.unicode();
}

bool isAscii(const QString& text) {
    for (const QChar c : text)
        if (c.unicode() >= 0x80) return false;
    return true;
}

// Clusters that end at or before `end`: every boundary in (0, end]. In ASCII only CR LF joins.
qsizetype charsBefore(const QString& text, qsizetype end, bool ascii) {
    if (end <= 0) return 0;
    if (ascii) {
        qsizetype joined = 0;
        for (qsizetype i = 1; i <= end && i < text.size(); ++i)
            if (text.at(i - 1) == u'\r' && text.at(i) == u'\n') ++joined;
        return end - joined;
    }
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    for (qsizetype at = finder.toNextBoundary(); at != -1 && at <= end; at = finder.toNextBoundary()) ++count;
    return count;
}

// Code-unit offset where character `index` starts (the text's size past the end).
qsizetype offsetOfChar(const QString& text, qsizetype index, bool ascii) {
    if (index <= 0) return 0;
    if (ascii) {
        qsizetype at = 0;
        for (qsizetype n = 0; n < index && at < text.size(); ++n)
            at += (text.at(at) == u'\r' && at + 1 < text.size() && text.at(at + 1) == u'\n') ? 2 : 1;
        return at;
    }
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype at = 0;
    for (qsizetype n = 0; n < index; ++n) {
        const qsizetype next = finder.toNextBoundary();
        if (next == -1) return text.size();
        at = next;
    }
    return at;
}

char32_t firstCodePoint(const QString& text, qsizetype at) { return at < text.size() ? codePointAt(text, at) : 0; }

// The first code point of the character just before `offset`.
char32_t codePointBefore(const QString& text, qsizetype offset, bool ascii) {
    if (ascii) return text.at(offset - 1).unicode();
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.setPosition(offset);
    const qsizetype start = finder.toPreviousBoundary();
    return firstCodePoint(text, std::max<qsizetype>(0, start));
}

QString foldedText(const QString& text, bool turkic, bool& ascii) {
    ascii = isAscii(text);
    if (ascii && !(turkic && text.contains(u'I'))) return text.toLower();
    QString widened;
    widened.reserve(text.size());
    for (qsizetype at = 0, units = 1; at < text.size(); at += units) {
        char32_t cp = codePointAt(text, at, &units);
        if (turkic && cp == U'I') cp = U'\u0131';
        else if (turkic && cp == U'\u0130') cp = U'i';
        if (cp >= 0xFF00 && cp <= 0xFFEF) {
            const auto tag = QChar::decompositionTag(cp);
            if (tag == QChar::Wide || tag == QChar::Narrow) {
                widened += QChar::decomposition(cp);
                continue;
            }
        }
        widened += QString::fromUcs4(&cp, 1);
    }
    const QString folded = widened.normalized(QString::NormalizationForm_D).toCaseFolded();
    QString out;
    out.reserve(folded.size());
    for (qsizetype at = 0, units = 1; at < folded.size(); at += units) {
        const char32_t cp = codePointAt(folded, at, &units);
        if (QChar::category(cp) == QChar::Mark_NonSpacing) continue;
        out += QStringView(folded).mid(at, units);
    }
    ascii = isAscii(out);
    return out;
}

// The byte copy and CR mark of an ASCII fold.
void addBytes(Folded& folded) {
    if (!folded.ascii) return;
    folded.bytes = folded.text.toLatin1();
    folded.hasCR = folded.bytes.contains('\r');
}

QList<Folded> splitTerms(const Folded& query) {
    QList<Folded> terms;
    const QString& text = query.text;
    auto addTerm = [&](qsizetype from, qsizetype to, qsizetype chars) {
        if (to <= from) return;
        Folded term;
        term.text = text.mid(from, to - from);
        term.length = chars;
        term.ascii = query.ascii || isAscii(term.text);
        term.turkic = query.turkic;
        addBytes(term);
        terms.append(term);
    };
    if (query.ascii) {
        qsizetype start = -1;
        for (qsizetype i = 0; i <= text.size(); ++i) {
            const bool space = i == text.size() || QChar::isSpace(text.at(i).unicode());
            if (space && start >= 0) {
                addTerm(start, i, i - start);  // a term holds no CR or LF
                start = -1;
            } else if (!space && start < 0) {
                start = i;
            }
        }
        return terms;
    }
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype at = 0, start = -1, chars = 0;
    while (at < text.size()) {
        qsizetype next = finder.toNextBoundary();
        if (next == -1) next = text.size();
        if (QChar::isSpace(firstCodePoint(text, at))) {
            if (start >= 0) addTerm(start, at, chars);
            start = -1;
        } else {
            if (start < 0) start = at, chars = 0;
            ++chars;
        }
        at = next;
    }
    if (start >= 0) addTerm(start, text.size(), chars);
    return terms;
}

}  // namespace

bool turkicLocale() {
    const QLocale::Language language = QLocale().language();
    return language == QLocale::Turkish || language == QLocale::Azerbaijani;
}

QString normalize(const QString& text) { return fold(text).text; }

Folded fold(const QString& text) { return fold(text, turkicLocale()); }

Folded fold(const QString& text, bool turkic) {
    Folded out;
    out.turkic = turkic;
    out.text = foldedText(text, turkic, out.ascii);
    addBytes(out);
    out.length = out.ascii && !out.hasCR ? out.text.size() : charsBefore(out.text, out.text.size(), out.ascii);
    return out;
}

Query prepare(const QString& query) {
    Query out;
    out.turkic = turkicLocale();
    out.terms = splitTerms(fold(query, out.turkic));
    return out;
}

std::optional<double> score(const Query& query, const Folded& text) {
    if (query.terms.isEmpty() || text.length == 0) return std::nullopt;
    double sum = 0;
    const bool bytes = text.ascii && !text.bytes.isEmpty();
    for (const Folded& term : query.terms) {
        qsizetype at = -1;
        if (bytes && term.ascii) {
            // Both ASCII: the byte copies are searched, half the memory of the UTF-16 texts.
            const void* found = memmem(text.bytes.constData(), std::size_t(text.bytes.size()), term.bytes.constData(),
                                       std::size_t(term.bytes.size()));
            if (found) at = static_cast<const char*>(found) - text.bytes.constData();
        } else if (!bytes) {
            at = text.text.indexOf(term.text);
        }  // else a term beyond ASCII cannot occur in an ASCII text
        if (at < 0) return std::nullopt;
        const qsizetype p = text.ascii && !text.hasCR ? at : charsBefore(text.text, at, text.ascii);
        bool afterWord = false;
        if (p > 0) {
            // The byte copy, already in the cache, rather than the UTF-16 text.
            const char32_t before = bytes ? char32_t(uchar(text.bytes.at(at - 1))) : codePointBefore(text.text, at, text.ascii);
            afterWord = isWordCharacter(before);
        }
        sum += termScore(p, afterWord, text.length == term.length);
    }
    return total(sum, query.terms.size(), text.length);
}

std::optional<double> score(const QString& query, const QString& text) {
    const Query prepared = prepare(query);
    if (prepared.isEmpty()) return std::nullopt;
    return score(prepared, fold(text, prepared.turkic));
}

QString snippet(const QString& query, const QString& text, int radius) {
    QString flat = text;
    flat.replace(u'\n', u' ');
    const bool flatAscii = isAscii(flat);
    const qsizetype flatLength = charsBefore(flat, flat.size(), flatAscii);
    auto prefix = [&] { return flat.left(offsetOfChar(flat, 2 * qsizetype(radius), flatAscii)); };
    const Query prepared = prepare(query);
    if (prepared.isEmpty()) return prefix();
    const Folded folded = fold(flat, prepared.turkic);
    const Folded& first = prepared.terms.first();
    const qsizetype at = folded.text.indexOf(first.text);
    if (at < 0) return prefix();
    const qsizetype s = charsBefore(folded.text, at, folded.ascii) - radius;
    const qsizetype startChar = std::max<qsizetype>(0, std::min(s, flatLength));
    const qsizetype endChar = std::min(flatLength, startChar + first.length + 2 * qsizetype(radius));
    const qsizetype from = offsetOfChar(flat, startChar, flatAscii);
    const qsizetype to = offsetOfChar(flat, endChar, flatAscii);
    QString out;
    if (s >= 1) out += QChar(0x2026);
    out += flat.mid(from, to - from);
    if (endChar < flatLength) out += QChar(0x2026);
    return out;
}

}  // namespace velto::SearchScorer
