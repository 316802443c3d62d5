#pragma once

// A time zone's offsets from UTC, read once per year (from QTimeZone, or from a zone the feed
// defines itself) and then looked up in memory: turning wall times into instants is the inner
// loop of recurrence expansion. Not thread-safe (the tables fill as they are asked); each
// expansion keeps its own.

#include <QTimeZone>

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace velto {

class FeedZone;

class ZoneRules {
public:
    explicit ZoneRules(QTimeZone zone);
    // A fixed offset, in seconds east of UTC (less than a day either way).
    explicit ZoneRules(int fixedOffset);
    explicit ZoneRules(std::shared_ptr<const FeedZone> zone);
    ~ZoneRules();

    // The system's zone this stands for; not valid for a zone the feed defines.
    const QTimeZone& zone() const { return m_zone; }

    // Seconds east of UTC in force at the UTC instant `utc` (seconds since 1970).
    int offsetAt(qint64 utc) const;
    // Wall-clock seconds (counted like UTC seconds) of an instant.
    qint64 toLocal(qint64 utc) const { return utc + offsetAt(utc); }
    // The instant of a wall-clock time, as RFC 5545 reads one: a time skipped by a
    // daylight-saving gap moves forward by the gap, a repeated time takes the earlier instant.
    // Nothing outside the years 1 to 9999.
    std::optional<qint64> toUtc(qint64 local) const;

private:
    struct Transition {
        qint64 at;
        int offset;  // in force from `at` on
    };
    struct Year {
        int startOffset = 0;
        std::vector<Transition> transitions;
    };
    const Year& year(int y) const;

    QTimeZone m_zone;
    std::shared_ptr<const FeedZone> m_feedZone;
    bool m_fixed = false;
    int m_fixedOffset = 0;
    // The span of the last answer, which the next one usually falls in.
    mutable qint64 m_spanFrom = 1;
    mutable qint64 m_spanTo = 0;
    mutable int m_spanOffset = 0;
    mutable std::map<int, Year> m_years;
};

}  // namespace velto
