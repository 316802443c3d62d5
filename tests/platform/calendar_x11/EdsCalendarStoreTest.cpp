// The desktop's calendars (Evolution Data Server, started on demand in the private session) read
// and written by the store over D-Bus, against what EDS's own client library makes of the same
// calendar in another program (tests/app/calendar_x11/eds-client.py, python3-gi with ECal):
// the same instances with the same ids, starts and ends, and writes the other program sees.

#include "platform/linux/EdsCalendarStore.h"
#include "platform/linux/LinuxClock.h"
#include "support/QtPrinters.h"
#include "support/TestEnvironment.h"
#include "support/X11Client.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QUuid>

#include <gtest/gtest.h>

#include <set>

#include <signal.h>

using namespace velto;

namespace {

bool inPrivateSession() { return !qEnvironmentVariableIsEmpty("VELTO_DESKTOP_SESSION"); }

QString edsClient(const QStringList& arguments) {
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            QStringList{test::sourceDir() + "/tests/app/calendar_x11/eds-client.py"} + arguments);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << "eds-client " << arguments.join(' ').toStdString() << ": "
                      << p.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString event(const QString& lines) {
    QString text = "BEGIN:VEVENT\n" + lines + "END:VEVENT\n";
    return text.replace("\n", "\r\n");
}

// An instance as "id start end allday", times as unix seconds, with the store's event id.
using Row = std::string;
Row row(const QString& id, qint64 start, qint64 end, bool allDay) {
    return QStringLiteral("%1 %2 %3 %4").arg(id).arg(start).arg(end).arg(int(allDay)).toStdString();
}

// What the other program's library makes of [from, to) in the default calendar, kept to the
// instances overlapping the window as the store keeps them, and to the UIDs that end in `tag`.
std::set<Row> libraryInstances(const QString& calendar, const QDateTime& from, const QDateTime& to, const QString& tag) {
    std::set<Row> out;
    const QString text = edsClient({"expanded", QString::number(from.toSecsSinceEpoch()), QString::number(to.toSecsSinceEpoch())});
    for (const QString& line : text.split('\n', Qt::SkipEmptyParts)) {
        const QStringList f = line.split('|');
        if (f.size() != 5 || !f[0].endsWith(tag)) continue;
        const qint64 start = f[2].toLongLong();
        const qint64 end = f[3].toLongLong();
        if (!(start < to.toSecsSinceEpoch() &&
              (end > from.toSecsSinceEpoch() || (end == start && start >= from.toSecsSinceEpoch()))))
            continue;
        out.insert(row(EdsCalendarStore::eventID({calendar, f[0], f[1]}), start, end, f[4] == "1"));
    }
    return out;
}

struct Store {
    EdsCalendarStore store{LinuxClock::shared()};
    QString calendar;

    bool ready() {
        if (!test::waitFor([&] { return store.access().isGranted() && store.defaultCalendar(); }, 30000)) return false;
        calendar = store.defaultCalendar()->id;
        return true;
    }

    // The store's answer for the window once it holds what `settled` asks for.
    std::optional<std::vector<CalendarStore::Event>> read(const QDateTime& from, const QDateTime& to,
                                                          const std::function<bool(const std::vector<CalendarStore::Event>&)>& settled) {
        std::optional<std::vector<CalendarStore::Event>> last;
        test::waitFor([&] {
            last = store.events(from, to);
            return last && settled(*last);
        }, 20000);
        return last;
    }

    CalendarStore::WriteResult wait(const std::function<void(CalendarStore::Done)>& write) {
        std::optional<CalendarStore::WriteResult> result;
        write([&](CalendarStore::WriteResult r) { result = r; });
        if (!test::waitFor([&] { return result.has_value(); }, 20000))
            return std::unexpected(CalendarStore::WriteFailure{CalendarStore::WriteError::failed, "no answer"});
        return *result;
    }
};

std::set<Row> rows(const std::vector<CalendarStore::Event>& events, const QString& tag) {
    std::set<Row> out;
    for (const auto& e : events) {
        const auto key = EdsCalendarStore::eventKey(e.id);
        if (key && key->uid.endsWith(tag))
            out.insert(row(e.id, e.start.toSecsSinceEpoch(), e.end.toSecsSinceEpoch(), e.isAllDay));
    }
    return out;
}

const CalendarStore::Event* find(const std::vector<CalendarStore::Event>& events, const QString& uid, const QString& rid) {
    for (const auto& e : events) {
        const auto key = EdsCalendarStore::eventKey(e.id);
        if (key && key->uid == uid && key->rid == rid) return &e;
    }
    return nullptr;
}

// A zone only the calendar itself defines: the store must ask the calendar for it.
const QString officeZone = "BEGIN:VTIMEZONE\r\nTZID:Velto Office Time\r\nBEGIN:STANDARD\r\nDTSTART:19700101T000000\r\n"
                           "TZOFFSETFROM:+0530\r\nTZOFFSETTO:+0530\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n";

// A week in January 2031 (no daylight-saving change in New York) with, under one tag: a zoned
// daily series with an EXDATE and one moved instance, a UTC series, all-day events (a single
// one of two days and a series), an event in a zone only the calendar defines and a plain one.
struct Week {
    QString tag = "-" + QUuid::createUuid().toString(QUuid::Id128).left(12);
    QDateTime from = QDateTime(QDate(2031, 1, 5), QTime(0, 0), Qt::UTC);
    QDateTime to = QDateTime(QDate(2031, 1, 12), QTime(0, 0), Qt::UTC);
    int instances = 0;

    QString uid(const char* name) const { return QString::fromLatin1(name) + tag; }

    void write(bool inOwnZone = true) {
        if (inOwnZone) edsClient({"zone", officeZone});
        edsClient({"put", event("UID:" + uid("zoned") + "\nSUMMARY:Zoned\nDTSTART;TZID=America/New_York:20310106T090000\n"
                                "DTEND;TZID=America/New_York:20310106T100000\nRRULE:FREQ=DAILY;COUNT=5\n"
                                "EXDATE;TZID=America/New_York:20310108T090000\n")});
        edsClient({"detach", event("UID:" + uid("zoned") + "\nSUMMARY:Moved\nRECURRENCE-ID;TZID=America/New_York:20310109T090000\n"
                                   "DTSTART;TZID=America/New_York:20310109T110000\nDTEND;TZID=America/New_York:20310109T123000\n")});
        edsClient({"put", event("UID:" + uid("utc") + "\nSUMMARY:Utc\nDTSTART:20310106T150000Z\nDTEND:20310106T153000Z\n"
                                "RRULE:FREQ=DAILY;COUNT=3\n")});
        edsClient({"put", event("UID:" + uid("days") + "\nSUMMARY:Days\nDTSTART;VALUE=DATE:20310107\nDTEND;VALUE=DATE:20310109\n")});
        edsClient({"put", event("UID:" + uid("daily") + "\nSUMMARY:Daily\nDTSTART;VALUE=DATE:20310110\nRRULE:FREQ=DAILY;COUNT=2\n")});
        if (inOwnZone)
            edsClient({"put", event("UID:" + uid("office") + "\nSUMMARY:Office\nDTSTART;TZID=Velto Office Time:20310107T080000\n"
                                "DTEND;TZID=Velto Office Time:20310107T090000\n")});
        edsClient({"put", event("UID:" + uid("plain") + "\nSUMMARY:Plain\nDTSTART:20310110T120000Z\nDTEND:20310110T130000Z\n"
                                "LOCATION:Sala 2\\, térreo\nDESCRIPTION:Pauta\\nrevisão\nURL:https://example.org/m\n")});
        instances = 4 + 3 + 1 + 2 + 1 + (inOwnZone ? 1 : 0);
    }
};

}  // namespace

TEST(EdsCalendarStoreX11, InstancesIdsAndTimesAreTheClientLibrarysOwn) {
    if (!inPrivateSession()) GTEST_SKIP() << "needs scripts/desktop-session";
    Store s;
    ASSERT_TRUE(s.ready());
    Week week;
    week.write();
    const auto events = s.read(week.from, week.to, [&](const auto& e) { return int(rows(e, week.tag).size()) >= week.instances; });
    ASSERT_TRUE(events);
    std::set<Row> library = libraryInstances(s.calendar, week.from, week.to, week.tag);
    EXPECT_EQ(int(library.size()), week.instances);
    // The other program's library places the event in the calendar's own zone at 08:00 UTC, as
    // if it had no zone; the store reads the calendar's VTIMEZONE (checked below).
    std::erase_if(library, [&](const Row& r) { return r.find(week.uid("office").toStdString()) != std::string::npos; });
    std::set<Row> read = rows(*events, week.tag);
    std::erase_if(read, [&](const Row& r) { return r.find(week.uid("office").toStdString()) != std::string::npos; });
    EXPECT_EQ(read, library);

    // What each instance carries besides its times.
    const auto* moved = find(*events, week.uid("zoned"), "20310109T090000");
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->title, "Moved");
    EXPECT_EQ(moved->calendarID, s.calendar);
    const auto* plain = find(*events, week.uid("plain"), "");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->title, "Plain");
    EXPECT_EQ(plain->location, "Sala 2, térreo");
    EXPECT_EQ(plain->notes, "Pauta\nrevisão");
    EXPECT_EQ(plain->url, "https://example.org/m");
    const auto* office = find(*events, week.uid("office"), "");
    ASSERT_TRUE(office);
    EXPECT_EQ(office->start, QDateTime(QDate(2031, 1, 7), QTime(2, 30), Qt::UTC));
}

TEST(EdsCalendarStoreX11, WritesToOneInstanceReachTheOtherProgramAndItsChangesReachTheStore) {
    if (!inPrivateSession()) GTEST_SKIP() << "needs scripts/desktop-session";
    Store s;
    ASSERT_TRUE(s.ready());
    Week week;
    week.write(false);
    ASSERT_TRUE(s.read(week.from, week.to, [&](const auto& e) { return int(rows(e, week.tag).size()) >= week.instances; }));
    const auto library = [&] { return libraryInstances(s.calendar, week.from, week.to, week.tag); };
    const auto idOf = [&](const char* name, const QString& rid) { return EdsCalendarStore::eventID({s.calendar, week.uid(name), rid}); };

    struct Case {
        const char* name;
        QString id;
        QDateTime start;  // where the instance goes; invalid: it is removed
    };
    const Case cases[] = {
        {"an instance of a UTC series moves", idOf("utc", "20310107T150000Z"), QDateTime(QDate(2031, 1, 7), QTime(18, 0), Qt::UTC)},
        // Its recurrence id is New York's wall time, which the backend finds by the UTC instant.
        {"an instance of a zoned series moves", idOf("zoned", "20310110T090000"), QDateTime(QDate(2031, 1, 10), QTime(20, 0), Qt::UTC)},
        {"an instance of a UTC series goes", idOf("utc", "20310108T150000Z"), {}},
        {"an instance of a zoned series goes", idOf("zoned", "20310107T090000"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::set<Row> before = library();
        std::set<Row> expected;
        for (const Row& r : before)
            if (!r.starts_with((c.id + ' ').toStdString())) expected.insert(r);
        ASSERT_EQ(expected.size() + 1, before.size()) << c.id.toStdString();
        CalendarStore::WriteResult result;
        if (c.start.isValid()) {
            result = s.wait([&](auto done) { s.store.update(c.id, {"Changed", c.start, c.start.addSecs(1800)}, done); });
            expected.insert(row(c.id, c.start.toSecsSinceEpoch(), c.start.toSecsSinceEpoch() + 1800, false));
        } else {
            result = s.wait([&](auto done) { s.store.remove(c.id, done); });
        }
        ASSERT_TRUE(result) << result.error().message.toStdString();
        EXPECT_EQ(library(), expected);
        const auto events = s.read(week.from, week.to, [&](const auto& e) { return rows(e, week.tag) == expected; });
        ASSERT_TRUE(events);
        EXPECT_EQ(rows(*events, week.tag), expected);
        if (c.start.isValid()) {
            const auto key = EdsCalendarStore::eventKey(c.id);
            const auto* changed = find(*events, key->uid, key->rid);
            ASSERT_TRUE(changed);
            EXPECT_EQ(changed->title, "Changed");
        }
    }

    // What is not there any more, or never was.
    for (const QString& id : {idOf("utc", "20310108T150000Z"), idOf("nothing", ""),
                              EdsCalendarStore::eventID({"no-such-calendar", week.uid("plain"), ""})}) {
        const auto result = s.wait([&](auto done) { s.store.update(id, {"x", week.from, week.from.addSecs(60)}, done); });
        ASSERT_FALSE(result) << id.toStdString();
        EXPECT_EQ(result.error().error, CalendarStore::WriteError::notFound) << id.toStdString();
    }

    // Another program's change reaches the store as a change.
    QSignalSpy changed(&s.store, &CalendarStore::changed);
    QTest::qWait(300);  // the store's own write notices pass first
    changed.clear();
    edsClient({"put", event("UID:" + week.uid("late") + "\nSUMMARY:Late\nDTSTART:20310111T100000Z\nDTEND:20310111T110000Z\n")});
    EXPECT_TRUE(test::waitFor([&] { return changed.count() > 0; }, 15000));
    const auto events = s.read(week.from, week.to, [&](const auto& e) { return find(e, week.uid("late"), "") != nullptr; });
    ASSERT_TRUE(events);
    EXPECT_TRUE(find(*events, week.uid("late"), ""));
}

// The registry's sources as the store lists them: a colour another program gives the default
// calendar arrives as a change, and the contacts' birthdays calendar lists a new contact's
// birthday but refuses writes as read-only.
TEST(EdsCalendarStoreX11, TheRegistrysSourcesAndTheirChangesReachTheCalendars) {
    if (!inPrivateSession()) GTEST_SKIP() << "needs scripts/desktop-session";
    Store s;
    ASSERT_TRUE(s.ready());
    const auto calendarOf = [&](const QString& id) -> std::optional<CalendarStore::Calendar> {
        for (const auto& c : s.store.calendars())
            if (c.id == id) return c;
        return std::nullopt;
    };
    ASSERT_TRUE(test::waitFor([&] { return calendarOf("birthdays").has_value(); }, 15000));
    // Writable once the calendar is open.
    EXPECT_TRUE(test::waitFor([&] { return calendarOf(s.calendar) && calendarOf(s.calendar)->allowsModifications; }, 15000));
    EXPECT_FALSE(calendarOf(s.calendar)->title.isEmpty());

    // The birthdays calendar makes its events from the address book while it is open (the store
    // opened it): a yearly all-day series.
    const QDateTime from(QDate(2031, 1, 5), QTime(0, 0), Qt::UTC);
    const QDateTime to = from.addDays(7);
    const QString contact = edsClient({"contact", "Ana Teste", "1990-01-08"}).trimmed();
    ASSERT_FALSE(contact.isEmpty());
    // Later tests of the session show today's agenda: the birthday leaves with the test.
    const auto forget = qScopeGuard([&] { edsClient({"uncontact", contact}); });
    const QString birthday = EdsCalendarStore::eventID({"birthdays", contact + "-birthday", "20310108"});
    const auto events = s.read(from, to, [&](const auto& list) {
        return std::any_of(list.begin(), list.end(), [&](const auto& e) { return e.id == birthday; });
    });
    ASSERT_TRUE(events) << birthday.toStdString();
    const auto it = std::find_if(events->begin(), events->end(), [&](const auto& e) { return e.id == birthday; });
    ASSERT_NE(it, events->end()) << birthday.toStdString();
    EXPECT_TRUE(it->isAllDay);
    EXPECT_EQ(it->start, QDate(2031, 1, 8).startOfDay());
    EXPECT_EQ(it->end, QDate(2031, 1, 9).startOfDay());
    EXPECT_FALSE(calendarOf("birthdays")->allowsModifications);
    const auto updated = s.wait([&](auto done) { s.store.update(birthday, {"x", it->start, it->end}, done); });
    ASSERT_FALSE(updated);
    EXPECT_EQ(updated.error().error, CalendarStore::WriteError::readOnly);
    const auto removed = s.wait([&](auto done) { s.store.remove(birthday, done); });
    ASSERT_FALSE(removed);
    EXPECT_EQ(removed.error().error, CalendarStore::WriteError::readOnly);

    QSignalSpy changed(&s.store, &CalendarStore::changed);
    const QString old = edsClient({"colour", "#12ab34"}).trimmed();
    const auto green = [&] {
        const auto c = calendarOf(s.calendar);
        return c && c->color && qRound((*c->color)[0] * 255) == 0x12 && qRound((*c->color)[1] * 255) == 0xab &&
               qRound((*c->color)[2] * 255) == 0x34;
    };
    EXPECT_TRUE(test::waitFor(green, 15000));
    EXPECT_TRUE(test::waitFor([&] { return changed.count() > 0; }, 5000));
    edsClient({"colour", old.isEmpty() ? QStringLiteral("#becedd") : old});
}

// When Evolution Data Server's registry and calendar factory go away (an update, a crash), the
// store opens the calendars again once they are back, and later changes reach it.
TEST(EdsCalendarStoreX11, TheCalendarsComeBackAfterTheStoreRestarts) {
    if (!inPrivateSession()) GTEST_SKIP() << "needs scripts/desktop-session";
    Store s;
    ASSERT_TRUE(s.ready());
    const QDateTime from(QDate(2031, 2, 2), QTime(0, 0), Qt::UTC);
    const QDateTime to = from.addDays(7);
    const QString tag = "-" + QUuid::createUuid().toString(QUuid::Id128).left(12);
    const auto has = [&](const QString& uid) {
        return [&, uid](const std::vector<CalendarStore::Event>& list) { return find(list, uid, "") != nullptr; };
    };
    edsClient({"put", event("UID:before" + tag + "\nSUMMARY:Before\nDTSTART:20310203T100000Z\nDTEND:20310203T110000Z\n")});
    const auto first = s.read(from, to, has("before" + tag));
    ASSERT_TRUE(first && find(*first, "before" + tag, ""));

    // This session's own registry and factory, by the process that owns each name.
    QDBusConnectionInterface* names = QDBusConnection::sessionBus().interface();
    for (const char* name : {"org.gnome.evolution.dataserver.Sources5", "org.gnome.evolution.dataserver.Calendar8"}) {
        const auto pid = names->servicePid(QString::fromLatin1(name));
        ASSERT_TRUE(pid.isValid() && pid.value() > 0) << name;
        ASSERT_EQ(::kill(pid_t(pid.value()), SIGTERM), 0) << name;
        EXPECT_TRUE(test::waitFor([&] { return !names->isServiceRegistered(QString::fromLatin1(name)).value(); }, 10000)) << name;
    }
    // The other program starts them again; its event, and its later change, reach the store.
    edsClient({"put", event("UID:after" + tag + "\nSUMMARY:After\nDTSTART:20310204T100000Z\nDTEND:20310204T110000Z\n")});
    const auto second = s.read(from, to, has("after" + tag));
    ASSERT_TRUE(second && find(*second, "after" + tag, "")) << "the calendars did not come back";
    EXPECT_TRUE(find(*second, "before" + tag, ""));
    edsClient({"put", event("UID:later" + tag + "\nSUMMARY:Later\nDTSTART:20310205T100000Z\nDTEND:20310205T110000Z\n")});
    const auto third = s.read(from, to, has("later" + tag));
    EXPECT_TRUE(third && find(*third, "later" + tag, ""));
}
