#pragma once

#include "platform/CalendarStore.h"

#include <QTimer>

#include <algorithm>

namespace velto {

// A calendar store in memory: calendars, single events and a default calendar that a test sets
// up, answering like the desktop's store: window queries at once, writes and change notices on
// the next turn of the event loop.
class MemoryCalendarStore final : public CalendarStore {
    Q_OBJECT
public:
    using CalendarStore::CalendarStore;

    PermissionStatus access() const override { return m_access; }
    void setAccess(PermissionStatus access) {
        if (m_access == access) return;
        m_access = std::move(access);
        Q_EMIT accessChanged();
    }
    void requestAccess(std::function<void(std::optional<QString>)> done) override {
        ++accessRequests;
        QTimer::singleShot(0, this, [this, done = std::move(done)] {
            if (accessAnswer) setAccess(PermissionStatus::granted());
            if (done) done(accessAnswer ? std::nullopt : std::optional<QString>(QStringLiteral("Agenda do sistema indisponível.")));
        });
    }

    std::vector<Calendar> calendars() const override { return m_calendars; }
    std::optional<Calendar> defaultCalendar() const override {
        for (const Calendar& c : m_calendars)
            if (c.id == defaultCalendarID) return c;
        return std::nullopt;
    }

    std::optional<std::vector<Event>> events(const QDateTime& from, const QDateTime& to) override {
        ++queries;
        std::vector<Event> out;
        for (const Event& e : m_events)
            if (e.start < to && e.end > from) out.push_back(e);
        std::stable_sort(out.begin(), out.end(), [](const Event& a, const Event& b) { return a.start < b.start; });
        return out;
    }

    void create(const Change& event, Done done) override {
        ++writes;
        const auto calendar = defaultCalendar();
        if (!calendar) return answer(std::move(done), WriteFailure{WriteError::noCalendar, {}});
        if (refusal) return answer(std::move(done), WriteFailure{WriteError::failed, *refusal});
        Event e;
        e.id = QStringLiteral("memory-%1").arg(m_next++);
        e.calendarID = calendar->id;
        e.title = event.title;
        e.start = event.start;
        e.end = event.end;
        m_events.push_back(e);
        answer(std::move(done), WriteResult{});
        notifyChange();
    }
    void update(const QString& id, const Change& change, Done done) override {
        ++writes;
        auto it = find(id);
        if (it == m_events.end()) return answer(std::move(done), WriteFailure{WriteError::notFound, {}});
        if (!allows(it->calendarID)) return answer(std::move(done), WriteFailure{WriteError::readOnly, {}});
        if (refusal) return answer(std::move(done), WriteFailure{WriteError::failed, *refusal});
        it->title = change.title;
        if (it->isAllDay) {
            const auto [first, last] = wholeDays(change);
            it->start = QDateTime(first, QTime(0, 0));
            it->end = QDateTime(last, QTime(0, 0));
        } else {
            it->start = change.start;
            it->end = change.end;
        }
        answer(std::move(done), WriteResult{});
        notifyChange();
    }
    void remove(const QString& id, Done done) override {
        ++writes;
        auto it = find(id);
        if (it == m_events.end()) return answer(std::move(done), WriteFailure{WriteError::notFound, {}});
        if (!allows(it->calendarID)) return answer(std::move(done), WriteFailure{WriteError::readOnly, {}});
        if (refusal) return answer(std::move(done), WriteFailure{WriteError::failed, *refusal});
        m_events.erase(it);
        answer(std::move(done), WriteResult{});
        notifyChange();
    }

    bool openInternetAccounts() override {
        ++internetAccountsOpened;
        return hasInternetAccounts;
    }
    void openCalendarApp() override { ++calendarAppOpened; }

    // Test set-up. Changes made here are announced like another program's.
    void setCalendars(std::vector<Calendar> calendars) {
        m_calendars = std::move(calendars);
        notifyChange();
    }
    void addEvent(Event event) {
        m_events.push_back(std::move(event));
        notifyChange();
    }
    const std::vector<Event>& storedEvents() const { return m_events; }
    const Event* event(const QString& id) const {
        for (const Event& e : m_events)
            if (e.id == id) return &e;
        return nullptr;
    }

    QString defaultCalendarID;
    bool accessAnswer = true;                // what requestAccess() finds
    bool hasInternetAccounts = true;         // whether openInternetAccounts() finds the desktop's
    std::optional<QString> refusal;          // every write fails with this text
    int queries = 0;
    int writes = 0;
    int accessRequests = 0;
    int internetAccountsOpened = 0;
    int calendarAppOpened = 0;

private:
    std::vector<Event>::iterator find(const QString& id) {
        return std::find_if(m_events.begin(), m_events.end(), [&](const Event& e) { return e.id == id; });
    }
    bool allows(const QString& calendarID) const {
        for (const Calendar& c : m_calendars)
            if (c.id == calendarID) return c.allowsModifications;
        return false;
    }
    void answer(Done done, WriteResult result) {
        QTimer::singleShot(0, this, [done = std::move(done), result] {
            if (done) done(result);
        });
    }
    void answer(Done done, WriteFailure failure) { answer(std::move(done), WriteResult(std::unexpected(failure))); }
    void notifyChange() {
        if (m_changePending) return;
        m_changePending = true;
        QTimer::singleShot(0, this, [this] {
            m_changePending = false;
            Q_EMIT changed();
        });
    }

    PermissionStatus m_access = PermissionStatus::granted();
    std::vector<Calendar> m_calendars;
    std::vector<Event> m_events;
    int m_next = 1;
    bool m_changePending = false;
};

}  // namespace velto
