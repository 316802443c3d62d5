#pragma once

#include "platform/CalendarStore.h"
#include "platform/CalendarWindowCache.h"

#include <QPointer>
#include <QString>

#include <map>
#include <memory>

class QThreadPool;

namespace velto {

class Clock;
class Debouncer;

// The desktop's calendars through Evolution Data Server (libecal), the store GNOME Calendar,
// Evolution and Online Accounts share. The source registry is the access answer: once it
// answers, every enabled calendar source is connected and watched (a live view per calendar and
// the registry's own signals), and each change empties the window cache. Windows are read on a
// worker thread (the instance expansion resolves time zones with blocking calls); everything
// else is asynchronous on the main thread's GLib context, which Qt's event loop runs.
//
// An event id is "<calendar uid>/<UID>/<RECURRENCE-ID>", each part percent-encoded; writes touch
// that one instance (E_CAL_OBJ_MOD_THIS).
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
    void openInternetAccounts() override;
    void openCalendarApp() override;

    // The parts of an event id; none when the text is not one of ours.
    struct EventKey {
        QString calendar;
        QString uid;
        QString rid;
    };
    static QString eventID(const EventKey& key);
    static std::optional<EventKey> eventKey(const QString& id);
    struct WriteKey {
        QByteArray uid;
        QByteArray rid;  // empty for a single event
    };

    struct Private;

private:
    friend struct Private;
    // The store still exists and is not closing.
    static bool live(const QPointer<EdsCalendarStore>& store);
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
