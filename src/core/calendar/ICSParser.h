#pragma once

// Our iCalendar (RFC 5545) reader for subscribed feeds: content lines and events, dates, zones
// and durations, recurrence expansion and the occurrence listing. Tolerant and silent: what it
// cannot read is left out, nothing throws and nothing is logged. Every function is pure (apart
// from reading the system's time zone and zone database) and may run on any thread.

#include "core/calendar/ICSOccurrence.h"
#include "core/calendar/WindowsZones.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QTimeZone>

#include <optional>
#include <span>
#include <utility>

namespace velto::ICSParser {

// One unfolded content line.
struct Property {
    QString name;                               // upper case
    QList<std::pair<QString, QString>> params;  // keys upper case, values unquoted; a key once
    QString value;                              // raw: not trimmed, not unescaped, not split

    // The value of a parameter (upper-case key), or null.
    const QString* param(QStringView key) const;
    bool operator==(const Property&) const = default;
};

// The properties of one VEVENT block, nested blocks (alarms) left out.
struct RawEvent {
    QList<Property> properties;  // in file order; a name may repeat (EXDATE)

    const Property* first(QStringView name) const;
    QList<const Property*> all(QStringView name) const;
};

// A VTIMEZONE block: its TZID as written and the properties of each of its STANDARD and
// DAYLIGHT observances, in file order.
struct TimeZoneBlock {
    QString tzid;
    QList<QList<Property>> observances;
};

// A feed read once; occurrences() can list it for any number of windows.
struct Feed {
    QList<RawEvent> events;               // every closed VEVENT, in file order
    std::optional<QString> calendarName;  // the last X-WR-CALNAME outside events, unescaped
    QTimeZone zone;                       // the last X-WR-TIMEZONE that resolves, else the system's
    QList<TimeZoneBlock> timeZones;       // every closed VTIMEZONE, in file order
};

// Walks the text's content lines, unfolded: a physical line (ended by CR LF, CR or LF) that starts
// with a blank or a tab continues the one before. `physical` sees each physical line, without its
// line end, before `visit` sees the content line it belongs to (empty lines included).
template <class Visit, class Physical>
void forEachUnfoldedLine(QStringView text, Visit visit, Physical physical) {
    QString joined;
    QStringView pending;
    bool havePending = false;
    bool pendingJoined = false;
    const auto flush = [&] {
        if (havePending) visit(pendingJoined ? QStringView(joined) : pending);
    };
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (true) {
        qsizetype end = i;
        while (end < n && text[end] != QLatin1Char('\n') && text[end] != QLatin1Char('\r')) ++end;
        const QStringView line = text.sliced(i, end - i);
        if (!line.isEmpty() && (line.front() == QLatin1Char(' ') || line.front() == QLatin1Char('\t')) &&
            havePending) {
            if (!pendingJoined) {
                joined = pending.toString();
                pendingJoined = true;
            }
            joined += line.sliced(1);
        } else {
            flush();
            pending = line;
            havePending = true;
            pendingJoined = false;
        }
        physical(line);
        if (end >= n) break;
        i = end + 1;
        if (text[end] == QLatin1Char('\r') && i < n && text[i] == QLatin1Char('\n')) ++i;
    }
    flush();
}

template <class Visit>
void forEachUnfoldedLine(QStringView text, Visit visit) {
    forEachUnfoldedLine(text, visit, [](QStringView) {});
}

Feed parse(const QString& text);
// A content line split into name, parameters and value; nothing when it has no usable head.
std::optional<Property> property(QStringView line);
// The text with iCalendar escapes removed ("\n" and "\N" a line feed, "\x" the character x).
QString unescape(QStringView text);
// The unescaped value of the event's first property of that name; nothing when it is missing or
// empty.
std::optional<QString> text(const RawEvent& event, QStringView name);
std::optional<QString> calendarName(const QString& text);

struct ParsedDate {
    QDateTime date;  // UTC
    bool allDay = false;
    // The zone the event's wall-clock time lives in: the TZID's, UTC for a "Z" value, the
    // default zone for a floating value, the system's for a date.
    QTimeZone zone;
};
// A DATE or DATE-TIME value with its VALUE and TZID parameters; `zone` is the feed's zone.
std::optional<ParsedDate> date(const Property& property, const QTimeZone& zone);
// The zone a feed names: tz identifiers, Windows names, vendor paths ending in an identifier,
// "(UTC+05:30) Chennai, Kolkata" display names, and GMT or UTC offsets. Nothing when none fits.
std::optional<QTimeZone> timeZone(QStringView name);
// An iCalendar DURATION in seconds, negative when signed so.
std::optional<qint64> parseDuration(QStringView text);
std::span<const WindowsZone> windowsZones();

// The instances of an RRULE from about `from` up to (not including) `until`, in `zone`'s wall time.
QList<QDateTime> expand(QStringView rule, const QDateTime& start, const QTimeZone& zone, const QDateTime& from,
                        const QDateTime& until);

// The occurrences of the feed's events that overlap [from, to), sorted by start (stable): each
// event's recurrence set (DTSTART or its RRULE, with its RDATEs, less its EXDATEs), with the
// instances its RECURRENCE-ID events replace. TZIDs that name no known zone are read from the
// feed's VTIMEZONE blocks. An event without UID gets one made from its own text.
QList<ICSOccurrence> occurrences(const QString& text, const QDateTime& from, const QDateTime& to);
QList<ICSOccurrence> occurrences(const Feed& feed, const QDateTime& from, const QDateTime& to);

// The same listing for a calendar store that names each instance as the store does.
struct Instance {
    ICSOccurrence occurrence;
    // How a store names the instance: a moved one by its RECURRENCE-ID value, one of a series
    // (RRULE or RDATE) by its start written as its DTSTART is (a DATE, a UTC "...Z" time, or the
    // wall time of its zone); empty for a single event.
    QString recurrenceID;
    bool titled = false;  // the event has a SUMMARY (the occurrence's title is a stand-in when not)
};
struct Listing {
    // Cancelled events count (feeds leave them out).
    bool keepCancelled = false;
    // A moment-long event starting at `from` counts (feeds leave it out).
    bool momentsAtStart = false;
};
QList<Instance> instances(const Feed& feed, const QDateTime& from, const QDateTime& to, const Listing& listing);

}  // namespace velto::ICSParser
