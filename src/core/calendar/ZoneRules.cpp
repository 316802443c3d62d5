#include "core/calendar/ZoneRules.h"

#include "core/calendar/CivilDate.h"
#include "core/calendar/FeedZone.h"

#include <QDateTime>

#include <algorithm>

namespace velto {

namespace {

constexpr qint64 kDay = CivilDate::secondsPerDay;

qint64 yearStart(int y) { return CivilDate::toDays(y, 1, 1) * kDay; }

QDateTime utcTime(qint64 seconds) { return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC); }

}  // namespace

ZoneRules::ZoneRules(QTimeZone zone) : m_zone(std::move(zone)) {
    if (!m_zone.isValid()) {
        m_fixed = true;
    } else if (!m_zone.hasTransitions()) {
        m_fixed = true;
        m_fixedOffset = m_zone.offsetFromUtc(QDateTime::currentDateTimeUtc());
    }
}

ZoneRules::ZoneRules(int fixedOffset) : m_fixed(true), m_fixedOffset(fixedOffset) {}

ZoneRules::ZoneRules(std::shared_ptr<const FeedZone> zone) : m_feedZone(std::move(zone)) {}

ZoneRules::~ZoneRules() = default;

const ZoneRules::Year& ZoneRules::year(int y) const {
    if (auto it = m_years.find(y); it != m_years.end()) return it->second;
    Year block;
    const qint64 from = yearStart(y);
    const qint64 to = yearStart(y + 1);
    if (m_feedZone) {
        block.startOffset = m_feedZone->offsetAt(from);
        for (const FeedZone::Change& change : m_feedZone->changes(from, to))
            block.transitions.push_back({change.at, change.offset});
        return m_years.emplace(y, std::move(block)).first->second;
    }
    block.startOffset = m_zone.offsetFromUtc(utcTime(from));
    for (const QTimeZone::OffsetData& t : m_zone.transitions(utcTime(from), utcTime(to))) {
        const qint64 at = t.atUtc.toSecsSinceEpoch();
        if (at > from && at < to) block.transitions.push_back({at, t.offsetFromUtc});
    }
    std::sort(block.transitions.begin(), block.transitions.end(),
              [](const Transition& a, const Transition& b) { return a.at < b.at; });
    return m_years.emplace(y, std::move(block)).first->second;
}

int ZoneRules::offsetAt(qint64 utc) const {
    if (m_fixed) return m_fixedOffset;
    if (utc >= m_spanFrom && utc < m_spanTo) return m_spanOffset;
    // Offsets never reach a day, so the calendar year of the instant read as UTC is the block.
    const int y = std::clamp(CivilDate::fromDays(CivilDate::floorDiv(utc, kDay)).year, CivilDate::minYear,
                             CivilDate::maxYear);
    const Year& block = year(y);
    qint64 from = yearStart(y);
    qint64 to = yearStart(y + 1);
    int offset = block.startOffset;
    for (const Transition& t : block.transitions) {
        if (t.at <= utc) {
            from = t.at;
            offset = t.offset;
        } else {
            to = t.at;
            break;
        }
    }
    if (utc >= from && utc < to) {
        m_spanFrom = from;
        m_spanTo = to;
        m_spanOffset = offset;
    }
    return offset;
}

std::optional<qint64> ZoneRules::toUtc(qint64 local) const {
    if (!CivilDate::secondsInRange(local)) return std::nullopt;
    if (m_fixed) return local - m_fixedOffset;
    const int before = offsetAt(local - kDay);
    const int after = offsetAt(local + kDay);
    if (before == after && offsetAt(local - before) == before) return local - before;
    std::optional<qint64> earliest;
    for (const int offset : {before, after, offsetAt(local - before)}) {
        const qint64 candidate = local - offset;
        if (offsetAt(candidate) == offset && (!earliest || candidate < *earliest)) earliest = candidate;
    }
    if (earliest) return earliest;
    // In a gap: read with the offset before the change, which lands as far past it as the wall
    // time lies past the start of the gap.
    return local - before;
}

}  // namespace velto
