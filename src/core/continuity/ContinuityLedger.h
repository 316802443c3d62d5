#pragma once

#include "core/continuity/ContinuityItem.h"

#include <QDateTime>
#include <QList>

#include <cstdint>

namespace velto {

// A list of shared entries that separate copies exchange and merge: for each identity the entry
// changed last wins, and a deleted entry stays as a marker (a tombstone) so that the deletion
// travels with the merges. A byte budget turns the oldest unpinned entries into tombstones when the
// live ones grow too large. A plain value; whoever holds one serialises its changes.
//
// Byte totals never wrap: they are summed exactly and saturate at the largest 64-bit count, and a
// file's negative size counts 0.
class ContinuityLedger {
public:
    explicit ContinuityLedger(std::int64_t storageLimit = 0) : m_storageLimit(storageLimit) {}

    // Every entry, tombstones included, in order of first arrival.
    const QList<ContinuityItem>& items() const { return m_items; }
    std::int64_t storageLimit() const { return m_storageLimit; }
    // Takes effect at the next merge, add or enforceLimit.
    void setStorageLimit(std::int64_t limit) { m_storageLimit = limit; }

    // The live entries, newest created first (equal times keep their order).
    QList<ContinuityItem> visible() const;
    // The bytes of the live entries, pinned ones included.
    std::int64_t usedBytes() const;

    // Each incoming entry in turn: appended when its id is new; otherwise it replaces the stored
    // one when it was modified later, or at the same time as a tombstone over a live entry. Then
    // the budget, with `now` stamped on what it evicts.
    void merge(const QList<ContinuityItem>& incoming, const QDateTime& now = QDateTime::currentDateTimeUtc());
    void add(const ContinuityItem& item, const QDateTime& now = QDateTime::currentDateTimeUtc());
    // Marks the entry deleted at `date`, whatever that date; an unknown id does nothing.
    void remove(const QUuid& id, const QDateTime& date);
    // Over budget: the oldest live unpinned entries become tombstones until the rest fits.
    void enforceLimit(const QDateTime& now = QDateTime::currentDateTimeUtc());

    bool operator==(const ContinuityLedger&) const = default;

private:
    friend void fromJson(const Json& j, ContinuityLedger& ledger);
    QList<ContinuityItem> m_items;
    std::int64_t m_storageLimit;
};

// {"items": [...], "storageLimit": n}, both required.
Json toJson(const ContinuityLedger& ledger);
void fromJson(const Json& j, ContinuityLedger& ledger);

}  // namespace velto
