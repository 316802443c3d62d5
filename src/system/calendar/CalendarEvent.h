#pragma once

#include "core/calendar/MeetingLink.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace velto {

// One agenda entry as every view, card, alert and the meeting timer see it, whatever its source:
// an event of the desktop's calendars or one occurrence of a subscribed feed. Built only by the
// calendar service; held in memory only.
//
// Ids: a desktop event's id is the calendar store's own (never beginning "ics:"); a feed
// occurrence's is "ics:" + subscription id (upper-case UUID) + ":" + UID + ":" + start in whole
// seconds since 1970, so the same occurrence keeps its id across refreshes.
struct CalendarEvent {
    struct Color {
        double r = 0.5;
        double g = 0.5;
        double b = 0.9;
        bool operator==(const Color&) const = default;
    };

    QString id;
    QString title;
    QDateTime start;
    QDateTime end;
    bool isAllDay = false;
    QString calendarTitle;
    Color color;
    std::optional<QString> location;
    std::optional<MeetingLink> meeting;
    bool canEdit = false;

    // Seconds from start to end (negative when the end lies before the start).
    double duration() const;
    // Start inclusive, end exclusive: an entry whose end equals its start never happens.
    bool isHappening(const QDateTime& at) const;
    // A feed entry, which nothing may change.
    bool isFeedEntry() const { return id.startsWith(QLatin1String("ics:")); }

    // Id, title, start, end and location only: a change of colour, calendar name, link, all-day
    // flag or editability alone is no change.
    bool operator==(const CalendarEvent& other) const {
        return id == other.id && title == other.title && start == other.start && end == other.end &&
               location == other.location;
    }

    // The id of a feed occurrence.
    static QString feedID(const QString& subscriptionID, const QString& uid, const QDateTime& start);
};

}  // namespace velto
