#pragma once

// Each stored text's folded copy, kept between searches: a search scores every note, clip, shelf
// item and capture on each keystroke, and folding is most of that work. An entry is refolded when
// its text or the locale's case rule changed; sharing makes the unchanged check a pointer compare.
//
//   FoldCache<QUuid> cache;
//   SearchScorer::score(query, cache.get(item.id, item.text, query.turkic));

#include "core/search/SearchScorer.h"

#include <QHash>

namespace velto {

template <typename Key>
class FoldCache {
public:
    const SearchScorer::Folded& get(const Key& key, const QString& text, bool turkic) {
        auto it = m_entries.find(key);
        if (it == m_entries.end()) {
            it = m_entries.insert(key, {});
        } else if (it->folded.turkic == turkic &&
                   ((it->source.constData() == text.constData() && it->source.size() == text.size()) ||
                    it->source == text)) {
            return it->folded;
        }
        it->source = text;
        it->folded = SearchScorer::fold(text, turkic);
        return it->folded;
    }
    // Forgets entries of items long gone once they outnumber the live ones.
    void prune(qsizetype live) {
        if (m_entries.size() > 2 * live + 64) m_entries.clear();
    }
    void clear() { m_entries.clear(); }
    qsizetype size() const { return m_entries.size(); }

private:
    struct Entry {
        QString source;
        SearchScorer::Folded folded;
    };
    QHash<Key, Entry> m_entries;
};

}  // namespace velto
