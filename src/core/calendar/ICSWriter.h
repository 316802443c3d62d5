#pragma once

// Our iCalendar (RFC 5545) writer for single events, as the desktop's calendar store takes them
// (one VEVENT per object). Output lines end in CR LF and are folded at 75 octets of UTF-8, never
// inside a character; TEXT values (UID, SUMMARY) are escaped, and control characters other than
// the line feed and tab are left out of them. Pure; any thread.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <optional>
#include <utility>

namespace velto::ics {

// A timed VEVENT (BEGIN:VEVENT..END:VEVENT, CRLF, lines folded at 75 octets, text escaped) with
// UID, DTSTAMP, DTSTART and DTEND in UTC ("...Z"), and SUMMARY.
QString newEvent(const QString& uid, const QString& title, const QDateTime& start, const QDateTime& end,
                 const QDateTime& stamp);

// The days an all-day event covers from `start` to `end`: the start's local day, up to (not
// including) the day after the end's when the end is not a midnight, at least one day.
std::pair<QDate, QDate> wholeDays(const QDateTime& start, const QDateTime& end);

// The same VEVENT with SUMMARY, DTSTART and DTEND replaced (DURATION dropped), every other
// property, parameter and sub-component kept byte for byte (folds too; only line ends become
// CR LF). Only the event's own lines change: a VALARM's TRIGGER or SUMMARY stays as it was.
//
// The start's form stays: a DATE start stays a DATE, from `days` (firstDay, endDay exclusive; without them
// wholeDays(start, end));
// a start with a TZID keeps its TZID, times converted into `zone` (the zone the caller resolved
// that TZID to; when it is invalid they are written in UTC without the TZID); a floating or UTC
// start is written in UTC. DTEND takes the start's form. DTSTART's and DTEND's other parameters
// (X- ones) stay; so do SUMMARY's. A property that was missing is added.
//
// `vevent` may be a whole VCALENDAR (with VTIMEZONEs): the first closed VEVENT in it is changed
// and returned alone, without the calendar around it, as ModifyObjects takes an object. None when
// the text holds no closed VEVENT.
std::optional<QString> changedEvent(const QString& vevent, const QString& title, const QDateTime& start,
                                    const QDateTime& end, std::optional<std::pair<QDate, QDate>> days,
                                    const QTimeZone& zone);

}  // namespace velto::ics
