#pragma once

// The desktop's calendars: the calendars the user keeps in the desktop's calendar store (on
// Linux, Evolution Data Server, shared with GNOME Calendar, Evolution and Online Accounts), their
// events over a window of time, and writing single events. Main thread.
//
// Nothing here blocks: the store answers window queries from what it has read, starts a read
// when it has nothing fresh for the window, and announces with changed() when a read or a change
// by any program arrived, after which the same query finds the new answer. Writes answer later
// through their callback.
//
//   store.requestAccess([&](std::optional<QString> failure) { ... });
//   if (auto events = store.events(from, to)) show(*events);   // else: read started, wait
//   store.update(id, {title, start, end}, [](CalendarStore::WriteResult r) { ... });

#include "core/permissions/PermissionStatus.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <array>
#include <expected>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace velto {

class CalendarStore : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    struct Calendar {
        QString id;
        QString title;
        // sRGB components 0…1; none when the calendar has no usable colour.
        std::optional<std::array<double, 3>> color;
        // Whether events of this calendar may be changed and deleted.
        bool allowsModifications = false;
        bool operator==(const Calendar&) const = default;
    };

    // One event, or one instance of a recurring one, as it falls in a window.
    struct Event {
        // Stable across reads: the calendar, the event's UID and its recurrence id.
        QString id;
        QString calendarID;
        std::optional<QString> title;
        QDateTime start;
        QDateTime end;
        bool isAllDay = false;
        std::optional<QString> location;
        std::optional<QString> notes;
        std::optional<QString> url;
        bool operator==(const Event&) const = default;
    };

    // What a write changes: the title, the start and the end. An all-day event keeps whole days.
    struct Change {
        QString title;
        QDateTime start;
        QDateTime end;
    };

    enum class WriteError {
        notFound,    // no event with that id
        readOnly,    // its calendar does not allow changes
        noCalendar,  // no calendar for new events
        failed,      // the store refused; `message` says why
    };
    struct WriteFailure {
        WriteError error = WriteError::failed;
        QString message;
    };
    using WriteResult = std::expected<void, WriteFailure>;
    using Done = std::function<void(WriteResult)>;

    // The days an all-day event covers after a change: the start's day, up to (not including) the
    // day after the end's when the end is not a midnight, at least one day.
    static std::pair<QDate, QDate> wholeDays(const Change& change);

    // Whether the store answered: granted once it did, notDetermined while it has not. Never asks.
    virtual PermissionStatus access() const = 0;
    // Tries once more to reach the store, for a limited time; `done` gets the failure text, or
    // none when the store answers.
    virtual void requestAccess(std::function<void(std::optional<QString> failure)> done) = 0;

    virtual std::vector<Calendar> calendars() const = 0;
    // The calendar new events go to.
    virtual std::optional<Calendar> defaultCalendar() const = 0;

    // The events of every enabled calendar that overlap [from, to), from what the store has read;
    // none when nothing was read for the window yet (a read starts; changed() follows). The last
    // answer is given while a newer read runs.
    virtual std::optional<std::vector<Event>> events(const QDateTime& from, const QDateTime& to) = 0;

    // Writes touch one event, or one instance of a recurring one; `done` runs later, once.
    virtual void create(const Change& event, Done done) = 0;
    virtual void update(const QString& eventID, const Change& change, Done done) = 0;
    virtual void remove(const QString& eventID, Done done) = 0;

    // The desktop's online accounts settings (false where the desktop has none or they did not
    // start), and its calendar application (nothing happens where the desktop has none).
    virtual bool openInternetAccounts() = 0;
    virtual void openCalendarApp() = 0;

Q_SIGNALS:
    // The store's content changed (another program, a write, a finished read) or its calendars
    // did; several changes in a row come as one.
    void changed();
    void accessChanged();
};

}  // namespace velto
