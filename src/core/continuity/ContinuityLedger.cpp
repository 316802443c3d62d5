#include "core/continuity/ContinuityLedger.h"

#include <algorithm>
#include <limits>

namespace velto {

namespace {

using Wide = __int128;

Wide liveBytes(const QList<ContinuityItem>& items) {
    Wide total = 0;
    for (const ContinuityItem& item : items)
        if (!item.isDeleted) total += item.byteCount();
    return total;
}

std::int64_t saturated(Wide value) {
    constexpr auto most = std::numeric_limits<std::int64_t>::max();
    return value > Wide(most) ? most : std::int64_t(value);
}

// Stable: equal `created` keep their order in the list.
QList<ContinuityItem> byCreated(QList<ContinuityItem> items, bool newestFirst) {
    std::stable_sort(items.begin(), items.end(), [newestFirst](const ContinuityItem& a, const ContinuityItem& b) {
        return newestFirst ? a.created > b.created : a.created < b.created;
    });
    return items;
}

}  // namespace

QList<ContinuityItem> ContinuityLedger::visible() const {
    QList<ContinuityItem> live;
    for (const ContinuityItem& item : m_items)
        if (!item.isDeleted) live << item;
    return byCreated(std::move(live), true);
}

std::int64_t ContinuityLedger::usedBytes() const { return saturated(liveBytes(m_items)); }

void ContinuityLedger::merge(const QList<ContinuityItem>& incoming, const QDateTime& now) {
    for (const ContinuityItem& item : incoming) {
        auto stored = std::find_if(m_items.begin(), m_items.end(), [&](const ContinuityItem& e) { return e.id == item.id; });
        if (stored == m_items.end()) {
            m_items << item;
            continue;
        }
        const bool later = item.modified > stored->modified;
        const bool tombstoneAtSameTime = item.modified == stored->modified && item.isDeleted && !stored->isDeleted;
        if (later || tombstoneAtSameTime) *stored = item;
    }
    enforceLimit(now);
}

void ContinuityLedger::add(const ContinuityItem& item, const QDateTime& now) { merge({item}, now); }

void ContinuityLedger::remove(const QUuid& id, const QDateTime& date) {
    auto it = std::find_if(m_items.begin(), m_items.end(), [&](const ContinuityItem& e) { return e.id == id; });
    if (it == m_items.end()) return;
    it->isDeleted = true;
    it->modified = date;
}

void ContinuityLedger::enforceLimit(const QDateTime& now) {
    Wide total = liveBytes(m_items);
    if (Wide(m_storageLimit) >= total) return;
    QList<ContinuityItem> candidates;
    for (const ContinuityItem& item : m_items)
        if (!item.isDeleted && !item.isPinned) candidates << item;
    for (const ContinuityItem& candidate : byCreated(std::move(candidates), false)) {
        if (Wide(m_storageLimit) >= total) break;
        auto it = std::find_if(m_items.begin(), m_items.end(), [&](const ContinuityItem& e) { return e.id == candidate.id; });
        it->isDeleted = true;
        it->modified = now;
        total -= candidate.byteCount();
    }
}

Json toJson(const ContinuityLedger& ledger) {
    Json j = Json::object();
    j["items"] = json::encode(ledger.items());
    j["storageLimit"] = ledger.storageLimit();
    return j;
}

void fromJson(const Json& j, ContinuityLedger& ledger) {
    const auto items = json::field<std::vector<ContinuityItem>>(j, "items");
    ledger = ContinuityLedger(json::field<std::int64_t>(j, "storageLimit"));
    // Read back as stored: no merge rule and no budget applies to a file's own content.
    ledger.m_items = QList<ContinuityItem>(items.begin(), items.end());
}

}  // namespace velto
