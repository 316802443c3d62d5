#pragma once

// A time zone a feed defines in its own VTIMEZONE block: its STANDARD and DAYLIGHT observances,
// each an onset (DTSTART, in the wall time of the offset before it) repeated by its RRULE and
// RDATE, changing the offset from TZOFFSETFROM to TZOFFSETTO. The offset at an instant is the
// one the latest onset at or before it set; before the first onset, that onset's TZOFFSETFROM.
// Built by ICSContext for a reading of a feed; not thread-safe.

#include "core/calendar/RecurrenceRule.h"

#include <QtGlobal>

#include <memory>
#include <optional>
#include <vector>

namespace velto {

class ICSContext;
class ZoneRules;

namespace ICSParser {
struct TimeZoneBlock;
}

class FeedZone {
public:
    // More observances than this in one block are not read.
    static constexpr int maxObservances = 1000;
    // Nor more offset changes than this in one year (real zones have up to four).
    static constexpr int maxChangesPerYear = 64;

    struct Change {
        qint64 at;   // seconds since 1970, UTC
        int offset;  // seconds east of UTC from `at` on
    };

    // Nothing when the block has no observance with a readable start and offset.
    static std::unique_ptr<FeedZone> read(const ICSParser::TimeZoneBlock& block, ICSContext& context);
    ~FeedZone();

    // The offset in force at `utc`.
    int offsetAt(qint64 utc) const;
    // The changes after `from` and before `to`, in time order.
    std::vector<Change> changes(qint64 from, qint64 to) const;

    // A UTC offset as TZOFFSETFROM and TZOFFSETTO write it: "+0200", "-0330", "+053000".
    static std::optional<int> readOffset(QStringView text);

private:
    struct Observance {
        qint64 start = 0;  // the first onset, UTC
        int offsetFrom = 0;
        int offsetTo = 0;
        std::optional<RecurrenceRule> rule;
        std::vector<qint64> extra;  // RDATE onsets, UTC, ascending
        // The observance's wall time (a fixed TZOFFSETFROM), in which its rule runs.
        std::unique_ptr<ZoneRules> frame;
    };
    FeedZone() = default;
    // The latest onset of `o` at or before `utc`.
    std::optional<qint64> lastOnset(const Observance& o, qint64 utc) const;

    std::vector<Observance> m_observances;
    // The steps the observances' rules may still take, all questions together; once spent, only
    // their DTSTART and RDATE onsets count.
    mutable qint64 m_budget = RecurrenceRule::maxSteps;
};

}  // namespace velto
