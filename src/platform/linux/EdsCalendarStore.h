#pragma once

#include "platform/CalendarStore.h"
#include "platform/CalendarWindowCache.h"

#include <QPointer>
#include <QString>

#include <map>
#include <memory>

class QDBusMessage;
class QThreadPool;

namespace velto {

class Clock;
class Debouncer;

// The desktop's calendars through Evolution Data Server, the store GNOME Calendar, Evolution and
// Online Accounts share, spoken to over its D-Bus interfaces (the source registry and the
// calendar factory) so that none of its client libraries live in the process. The registry is
// the access answer: once it answers, every enabled calendar source is opened and watched (a
// live view per calendar and the registry's own signals), and each change empties the window
// cache. Windows are read on a worker thread with blocking calls; the events come as iCalendar
// text, expanded into instances by the feeds' own reader. Everything else is asynchronous.
//
// An event id is "<calendar uid>/<UID>/<RECURRENCE-ID>", each part percent-encoded, the
// recurrence id written as the store writes it; writes touch that one instance ("this").
class EdsCalendarStore final : public CalendarStore {
    Q_OBJECT
public:
    // `accessTimeout`: how long requestAccess() waits for the registry.
    explicit EdsCalendarStore(Clock& clock, double accessTimeout = 10, QObject* parent = nullptr);
    ~EdsCalendarStore() override;

    PermissionStatus access() const override;
    void requestAccess(std::function<void(std::optional<QString>)> done) override;
    std::vector<Calendar> calendars() const override;
    std::optional<Calendar> defaultCalendar() const override;
    std::optional<std::vector<Event>> events(const QDateTime& from, const QDateTime& to) override;
    void create(const Change& event, Done done) override;
    void update(const QString& eventID, const Change& change, Done done) override;
    void remove(const QString& eventID, Done done) override;
    bool openInternetAccounts() override;
    void openCalendarApp() override;

    // The parts of an event id; none when the text is not one of ours.
    struct EventKey {
        QString calendar;
        QString uid;
        QString rid;
    };
    static QString eventID(const EventKey& key);
    static std::optional<EventKey> eventKey(const QString& id);

    // What a refusal of the store over D-Bus means for a write (its GError quark and code as
    // GDBus names them).
    static WriteFailure writeFailure(const QString& errorName, const QString& message);

    struct Private;

private Q_SLOTS:
    void sourcesAdded(const QDBusMessage& message);
    void sourcesRemoved(const QDBusMessage& message);
    void sourceChanged(const QDBusMessage& message);
    void viewNotice(const QDBusMessage& message);
    void calendarChanged(const QDBusMessage& message);

private:
    friend struct Private;
    void noteChange();
    void readDone(const QDateTime& from, const QDateTime& to, quint64 generation, std::optional<std::vector<Event>> events);

    std::unique_ptr<Private> d;
    Clock& m_clock;
    double m_accessTimeout;
    CalendarWindowCache m_cache;
    std::unique_ptr<Debouncer> m_changed;
    QThreadPool* m_readers;
};

}  // namespace velto
