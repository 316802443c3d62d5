#pragma once

// The working state of one reading of a feed: the zones it has met (each with its offset table),
// the zones the feed defines in its VTIMEZONE blocks and the names already resolved, so that a
// feed naming one TZID on thousands of lines resolves it once. Dates are read here into whole
// seconds since 1970; the public ICSParser functions wrap them in QDateTime. One context per
// call: not thread-safe.

#include "core/calendar/ZoneRules.h"

#include <QHash>
#include <QString>
#include <QTimeZone>

#include <memory>
#include <optional>
#include <vector>

namespace velto {

namespace ICSParser {
struct Property;
struct TimeZoneBlock;
}

class ICSContext {
public:
    ICSContext();
    ICSContext(const ICSContext&) = delete;
    ICSContext& operator=(const ICSContext&) = delete;

    ZoneRules& system() { return *m_system; }
    ZoneRules& utc() { return *m_utc; }
    ZoneRules& rules(const QTimeZone& zone);
    // The VTIMEZONE blocks of the feed being read; they must outlive the context.
    void useFeedZones(const QList<ICSParser::TimeZoneBlock>& blocks) { m_blocks = &blocks; }
    // The zone a feed's TZID names, or null: a zone of the system's database by its identifier
    // or Windows name, else the feed's own block of that TZID, else what the name itself
    // suggests (see ICSParser::timeZone).
    ZoneRules* named(QStringView name);

    struct DateValue {
        qint64 instant = 0;  // seconds since 1970, UTC
        bool allDay = false;
        ZoneRules* zone = nullptr;
    };
    // `value` read with the VALUE and TZID parameters of `params`; floating times belong to
    // `defaultZone`.
    std::optional<DateValue> date(QStringView value, const ICSParser::Property& params, ZoneRules& defaultZone);
    std::optional<DateValue> date(const ICSParser::Property& property, ZoneRules& defaultZone);

    // The zone for a name as a feed writes it (see ICSParser::timeZone), uncached.
    static std::optional<QTimeZone> resolveZone(QStringView name);
    // Its two halves: identifiers and Windows names, then paths, display names and offsets.
    static std::optional<QTimeZone> knownZone(QStringView name);
    static std::optional<QTimeZone> guessedZone(QStringView name);

private:
    std::unique_ptr<ZoneRules> m_systemOwned;
    ZoneRules* m_system = nullptr;
    ZoneRules* m_utc = nullptr;
    QHash<QByteArray, std::shared_ptr<ZoneRules>> m_zones;
    std::vector<std::unique_ptr<ZoneRules>> m_feedZones;
    const QList<ICSParser::TimeZoneBlock>* m_blocks = nullptr;
    std::optional<QHash<QString, qsizetype>> m_blockIndex;  // trimmed TZID to its first block
    QHash<QString, ZoneRules*> m_names;
};

// Blanks that iCalendar readers trim: spaces, tabs and other horizontal white space.
inline bool isHorizontalBlank(QChar c) { return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space; }
QStringView trimmedBlanks(QStringView text);

// A decimal integer of ASCII digits with an optional sign, as rules and durations write them;
// nothing for anything else, including a number too large for 64 bits.
std::optional<qint64> readInteger(QStringView text);

}  // namespace velto
