#pragma once

// Each stored text's folded copy, kept between searches: when one item of a store changes, the
// store's FoldedBlock is made again from these copies and only that item is folded (folding is
// most of the work). An entry is refolded when its text or the locale's case rule changed;
// sharing makes the unchanged check a pointer compare.
//
//   FoldCache<QUuid> cache;
//   block.append(cache.get(item.id, item.text, turkic));

#include "core/search/SearchScorer.h"

#include <QHash>

namespace velto {

// What a stored text is made of (a name and its group, a clip's content key and source), to tell
// whether a cached fold is current without joining the text: an unchanged part is the same shared
// string, so the check is a pointer compare. Held by reference: the check copies nothing, so it
// touches no string's counter.
struct FoldStamp {
    const QString& first;
    const QString& second;
};

template <typename Key>
class FoldCache {
public:
    // `text()` makes the text to fold, called only when `stamp` differs from the cached one's.
    template <typename MakeText>
    const SearchScorer::Folded& get(const Key& key, MakeText&& text, const FoldStamp& stamp, bool turkic) {
        auto it = m_entries.find(key);
        if (it == m_entries.end()) {
            it = m_entries.insert(key, {});
        } else if (it->stamped && it->folded.turkic == turkic && same(it->first, stamp.first) &&
                   same(it->second, stamp.second)) {
            return it->folded;
        }
        it->source.clear();
        it->first = stamp.first;
        it->second = stamp.second;
        it->stamped = true;
        it->folded = SearchScorer::fold(text(), turkic);
        return it->folded;
    }

    const SearchScorer::Folded& get(const Key& key, const QString& text, bool turkic) {
        auto it = m_entries.find(key);
        if (it == m_entries.end()) {
            it = m_entries.insert(key, {});
        } else if (!it->stamped && it->folded.turkic == turkic && same(it->source, text)) {
            return it->folded;
        }
        it->source = text;
        it->stamped = false;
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
    static bool same(const QString& a, const QString& b) {
        return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
    }

    struct Entry {
        QString source;
        QString first, second;  // the stamp's parts
        bool stamped = false;
        SearchScorer::Folded folded;
    };
    QHash<Key, Entry> m_entries;
};

}  // namespace velto
