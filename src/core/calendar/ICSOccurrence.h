#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace velto {

// One occurrence of a feed event inside a window, as the occurrence listing makes it. Lives in
// memory only.
struct ICSOccurrence {
    QString uid;     // the series' UID, also for a moved instance
    QString title;   // unescaped SUMMARY, or "Sem título"
    QDateTime start;
    QDateTime end;
    bool isAllDay = false;
    std::optional<QString> location;      // unescaped LOCATION
    std::optional<QString> notes;         // unescaped DESCRIPTION
    std::optional<QString> url;           // the URL value as written, not checked
    std::optional<QString> calendarName;  // the feed's X-WR-CALNAME

    bool operator==(const ICSOccurrence&) const = default;
};

}  // namespace velto
