#include "core/search/FoldedBlock.h"

#include <QVarLengthArray>

#include <algorithm>
#include <cstring>

namespace velto {

void FoldedBlock::clear() {
    // Keeps the memory: a block is made again at about its old size.
    m_bytes.resize(0);
    m_starts.clear();
    m_complex.clear();
    m_folded.clear();
}

void FoldedBlock::append(const SearchScorer::Folded& text) {
    m_starts.push_back(quint32(m_bytes.size()));
    if (text.ascii && !text.hasCR) {
        m_bytes += text.bytes.size() == text.text.size() ? text.bytes : text.text.toLatin1();
        m_complex.push_back(-1);
    } else {
        m_bytes += text.text.toUtf8();
        m_complex.push_back(qint32(m_folded.size()));
        m_folded.push_back(text);
    }
    m_bytes += '\n';
}

qsizetype FoldedBlock::endOf(qsizetype index) const {
    return (std::size_t(index) + 1 < m_starts.size() ? qsizetype(m_starts[std::size_t(index) + 1]) : m_bytes.size()) - 1;
}

void FoldedBlock::scan(const SearchScorer::Query& query, std::vector<Match>& out) const {
    const qsizetype terms = query.terms.size();
    if (terms == 0 || m_starts.empty()) return;
    QVarLengthArray<QByteArray, 4> needles;
    bool allAscii = true, allValid = true;
    qsizetype longest = 0;
    for (qsizetype t = 0; t < terms; ++t) {
        const SearchScorer::Folded& term = query.terms[t];
        needles.append(term.ascii && term.bytes.size() == term.text.size() ? term.bytes : term.text.toUtf8());
        allAscii = allAscii && term.ascii;
        allValid = allValid && term.text.isValidUtf16();
        if (needles[t].size() > needles[longest].size()) longest = t;
    }
    auto scoreFolded = [&](qsizetype index) {
        if (const auto s = SearchScorer::score(query, m_folded[std::size_t(m_complex[std::size_t(index)])]))
            out.push_back({index, *s});
    };
    if (!allValid) {
        // A lone surrogate has no UTF-8 form: its term (beyond ASCII) misses every plain text, and
        // the others are compared in UTF-16 one by one.
        for (qsizetype i = 0; i < size(); ++i)
            if (m_complex[std::size_t(i)] >= 0) scoreFolded(i);
        return;
    }

    // The longest term is looked for through the whole block (the fewest false starts); the others
    // only inside the texts it occurs in.
    const char* data = m_bytes.constData();
    const qsizetype total = m_bytes.size();
    const QByteArray& scanned = needles[longest];
    QVarLengthArray<qsizetype, 4> at(terms);
    qsizetype from = 0, item = 0;
    while (from < total) {
        const void* found = memmem(data + from, std::size_t(total - from), scanned.constData(), std::size_t(scanned.size()));
        if (!found) break;
        const qsizetype pos = static_cast<const char*>(found) - data;
        item = std::upper_bound(m_starts.begin() + item, m_starts.end(), quint32(pos)) - m_starts.begin() - 1;
        const qsizetype start = m_starts[std::size_t(item)], end = endOf(item);
        from = end + 1;
        if (m_complex[std::size_t(item)] >= 0) {
            scoreFolded(item);
            continue;
        }
        if (!allAscii) continue;  // a term beyond ASCII never occurs in an ASCII text
        bool all = true;
        for (qsizetype t = 0; t < terms && all; ++t) {
            if (t == longest) {
                at[t] = pos - start;
                continue;
            }
            const void* other = memmem(data + start, std::size_t(end - start), needles[t].constData(),
                                       std::size_t(needles[t].size()));
            all = other != nullptr;
            if (all) at[t] = static_cast<const char*>(other) - data - start;
        }
        if (!all) continue;
        // One byte per character: positions and lengths are byte counts.
        const qsizetype length = end - start;
        double sum = 0;
        for (qsizetype t = 0; t < terms; ++t) {
            const bool afterWord = at[t] > 0 && SearchScorer::isWordCharacter(uchar(data[start + at[t] - 1]));
            sum += SearchScorer::termScore(at[t], afterWord, length == needles[t].size());
        }
        out.push_back({item, SearchScorer::total(sum, terms, length)});
    }
}

}  // namespace velto
