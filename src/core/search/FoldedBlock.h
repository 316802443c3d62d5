#pragma once

// The folded texts of one store laid end to end in one block of UTF-8 bytes, made again only when
// the store changes: a search then reads one stretch of memory with memmem instead of visiting
// thousands of items, and allocates nothing per item. Scores equal SearchScorer::score on each
// text; texts beyond ASCII or holding a CR keep their Folded form and are scored by it.
//
//   FoldedBlock block;
//   for (const Note& note : notes.notes()) block.append(notes.searchFolded(note, turkic));
//   std::vector<FoldedBlock::Match> found;
//   block.scan(SearchScorer::prepare("ata"), found);   // {index, score} in the order appended

#include "core/search/SearchScorer.h"

#include <QByteArray>

#include <vector>

namespace velto {

class FoldedBlock {
public:
    struct Match {
        qsizetype index;  // in the order the texts were appended
        double score;
    };

    void clear();
    void append(const SearchScorer::Folded& text);
    qsizetype size() const { return qsizetype(m_starts.size()); }

    // Appends every text all of the query's terms occur in, with its score, in the texts' order.
    void scan(const SearchScorer::Query& query, std::vector<Match>& out) const;

private:
    qsizetype endOf(qsizetype index) const;

    // Each text's bytes followed by a line feed, which no term holds, so no match spans two texts.
    QByteArray m_bytes;
    std::vector<quint32> m_starts;
    // Per text: -1 for plain ASCII without a CR (one byte per character), else its Folded form.
    std::vector<qint32> m_complex;
    std::vector<SearchScorer::Folded> m_folded;
};

}  // namespace velto
