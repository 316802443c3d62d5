// The parts of the desktop's calendar store that need no desktop: the window cache that keeps
// window queries off the main thread's way, the event ids, the days an all-day change covers and
// what the store's refusals mean.

#include "platform/CalendarWindowCache.h"
#include "platform/linux/EdsCalendarStore.h"

#include <gtest/gtest.h>

using namespace velto;

namespace {

const QDateTime from(QDate(2026, 3, 1), QTime(0, 0), Qt::UTC);
const QDateTime to = from.addDays(42);

CalendarWindowCache::Events one(const QString& id) {
    CalendarStore::Event e;
    e.id = id;
    e.start = from;
    e.end = from.addSecs(60);
    return {e};
}

}  // namespace

TEST(CalendarWindowCache, AWindowIsReadOnceUntilTheStoreChangesAndKeepsItsLastAnswerMeanwhile) {
    CalendarWindowCache cache;
    auto first = cache.lookup(from, to);
    EXPECT_FALSE(first.answer.has_value());
    ASSERT_TRUE(first.startRead);
    EXPECT_FALSE(cache.lookup(from, to).startRead) << "one read at a time";
    EXPECT_TRUE(cache.store(from, to, first.generation, one("a")));
    auto hit = cache.lookup(from, to);
    EXPECT_FALSE(hit.startRead);
    ASSERT_TRUE(hit.answer);
    EXPECT_EQ(hit.answer->front().id, "a");

    // A change: the last answer still shows while a new read runs.
    cache.invalidate();
    auto stale = cache.lookup(from, to);
    EXPECT_TRUE(stale.startRead);
    EXPECT_EQ(stale.answer->front().id, "a");
    // The same answer again asks for no new look.
    EXPECT_FALSE(cache.store(from, to, stale.generation, one("a")));
    EXPECT_FALSE(cache.lookup(from, to).startRead);
}

TEST(CalendarWindowCache, AReadThatAChangeOvertookIsKeptButReadAgain) {
    CalendarWindowCache cache;
    auto first = cache.lookup(from, to);
    cache.invalidate();  // another program wrote while the read ran
    EXPECT_TRUE(cache.store(from, to, first.generation, one("old")));
    auto next = cache.lookup(from, to);
    EXPECT_TRUE(next.startRead);
    EXPECT_EQ(next.answer->front().id, "old");
    EXPECT_TRUE(cache.store(from, to, next.generation, one("new")));
    EXPECT_FALSE(cache.lookup(from, to).startRead);
}

TEST(CalendarWindowCache, AFailedReadIsNotRetriedUntilTheNextChangeAndOldWindowsGo) {
    CalendarWindowCache cache(2);
    auto first = cache.lookup(from, to);
    cache.failed(from, to, first.generation);
    auto after = cache.lookup(from, to);
    EXPECT_FALSE(after.startRead);
    EXPECT_FALSE(after.answer.has_value());
    cache.invalidate();
    EXPECT_TRUE(cache.lookup(from, to).startRead);

    // Bounded: the window used longest ago makes room.
    cache.lookup(from.addDays(1), to);
    cache.lookup(from.addDays(2), to);
    EXPECT_EQ(cache.size(), 2);
    EXPECT_FALSE(cache.isReading(from, to));
    EXPECT_FALSE(cache.store(from, to, cache.generation(), one("late"))) << "nobody asks for it any more";
}

TEST(EdsCalendarStore, EventIdsCarryTheCalendarUidAndRecurrenceAndNeverLookLikeAFeedEntry) {
    struct Case {
        EdsCalendarStore::EventKey key;
    };
    const EdsCalendarStore::EventKey keys[] = {
        {"system-calendar", "abc@example.com", ""},
        {"ics:odd", "a/b:c%d", "20260105T090000Z"},
        {"9f3e", "ümlaut uid", "20260105"},
    };
    for (const auto& key : keys) {
        const QString id = EdsCalendarStore::eventID(key);
        EXPECT_FALSE(id.startsWith("ics:")) << id.toStdString();
        const auto back = EdsCalendarStore::eventKey(id);
        ASSERT_TRUE(back) << id.toStdString();
        EXPECT_EQ(back->calendar, key.calendar);
        EXPECT_EQ(back->uid, key.uid);
        EXPECT_EQ(back->rid, key.rid);
    }
    EXPECT_FALSE(EdsCalendarStore::eventKey("ics:X:y:1"));
    EXPECT_FALSE(EdsCalendarStore::eventKey("memory-1"));
    EXPECT_FALSE(EdsCalendarStore::eventKey("/uid/"));
}

TEST(CalendarStore, AnAllDayChangeCoversWholeDays) {
    const auto days = [](QDateTime start, QDateTime end) { return CalendarStore::wholeDays({"x", start, end}); };
    const QDate d(2026, 3, 10);
    using P = std::pair<QDate, QDate>;
    EXPECT_EQ(days(d.startOfDay(), d.addDays(1).startOfDay()), (P{d, d.addDays(1)}));
    EXPECT_EQ(days(d.startOfDay(), d.addDays(2).startOfDay()), (P{d, d.addDays(2)}));
    EXPECT_EQ(days(d.startOfDay().addSecs(9 * 3600), d.startOfDay().addSecs(10 * 3600)), (P{d, d.addDays(1)}))
        << "a part of a day is the whole day";
    EXPECT_EQ(days(d.startOfDay(), d.startOfDay()), (P{d, d.addDays(1)})) << "at least one day";
    EXPECT_EQ(days(d.startOfDay().addSecs(22 * 3600), d.addDays(1).startOfDay().addSecs(3600)), (P{d, d.addDays(2)}));
}

// GDBus names the store's refusals by their GError quark and code.
TEST(EdsCalendarStore, RefusalsOfTheStoreMapToWriteErrors) {
    struct Case {
        const char* name;
        CalendarStore::WriteError error;
    };
    const Case cases[] = {
        {"org.gtk.GDBus.UnmappedGError.Quark._e_2dcal_2dclient_2derror_2dquark.Code1", CalendarStore::WriteError::notFound},
        {"org.gtk.GDBus.UnmappedGError.Quark._e_2dclient_2derror_2dquark.Code8", CalendarStore::WriteError::readOnly},
        {"org.gtk.GDBus.UnmappedGError.Quark._e_2dclient_2derror_2dquark.Code11", CalendarStore::WriteError::failed},
        {"org.gtk.GDBus.UnmappedGError.Quark._e_2dcal_2dclient_2derror_2dquark.Code2", CalendarStore::WriteError::failed},
        {"org.freedesktop.DBus.Error.ServiceUnknown", CalendarStore::WriteError::failed},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EdsCalendarStore::writeFailure(c.name, "GDBus.Error:x: Cannot modify").error, c.error) << c.name;
    EXPECT_EQ(EdsCalendarStore::writeFailure(cases[2].name, "GDBus.Error:x: Not supported").message, "Not supported");
}
