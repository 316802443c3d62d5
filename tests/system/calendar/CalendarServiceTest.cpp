// The calendar service over an in-memory calendar store, a fake feed download and a manual
// clock: merging, the feed palette, the occurrence cache, the subscriptions and their loop, and
// event editing.

#include "system/calendar/CalendarService.h"

#include "core/calendar/CalendarSubscription.h"
#include "core/calendar/CalendarTestSupport.h"
#include "platform/memory/MemoryCalendarStore.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <deque>

using namespace velto;

namespace {

using test::feed;
using test::utc;

QString vevent(const QString& uid, const QString& summary, const QString& start, const QString& end,
               const QString& extra = {}) {
    return QStringLiteral("BEGIN:VEVENT\r\nUID:%1\r\nSUMMARY:%2\r\nDTSTART:%3\r\nDTEND:%4\r\n%5END:VEVENT\r\n")
        .arg(uid, summary, start, end, extra);
}

// The feeds on the other side of the fake download: answers per address, given at once (on the
// next turn of the event loop) or held until the test lets them go.
struct FakeFeeds {
    std::map<QString, CalendarService::DownloadResult> answers;
    bool hold = false;
    std::vector<QUrl> asked;
    std::deque<std::pair<QPointer<QObject>, std::function<void()>>> held;

    CalendarService::Fetch fetch() {
        return [this](const QUrl& url, QObject* context, std::function<void(CalendarService::DownloadResult)> done) {
            asked.push_back(url);
            const auto found = answers.find(url.toString());
            CalendarService::DownloadResult result =
                found != answers.end() ? found->second
                                       : CalendarService::DownloadResult(std::unexpected(CalendarService::DownloadError{
                                             QStringLiteral("Não foi possível conectar ao servidor.")}));
            auto deliver = [done = std::move(done), result] { done(result); };
            if (hold) held.emplace_back(context, deliver);
            else QTimer::singleShot(0, context, deliver);
        };
    }
    void serve(const QString& url, const QString& text) { answers[url] = text; }
    void fail(const QString& url, const QString& text) {
        answers[url] = std::unexpected(CalendarService::DownloadError{text});
    }
    // Lets the oldest held download answer.
    bool release() {
        if (held.empty()) return false;
        auto [context, deliver] = held.front();
        held.pop_front();
        if (context) deliver();
        return true;
    }
};

CalendarStore::Calendar calendar(const QString& id, const QString& title, bool writable = true,
                                 std::optional<std::array<double, 3>> color = std::array<double, 3>{0.1, 0.2, 0.3}) {
    return {id, title, color, writable};
}

CalendarStore::Event storeEvent(const QString& id, const QString& cal, const QString& title, const QDateTime& start,
                                const QDateTime& end, bool allDay = false) {
    CalendarStore::Event e;
    e.id = id;
    e.calendarID = cal;
    e.title = title;
    e.start = start;
    e.end = end;
    e.isAllDay = allDay;
    return e;
}

class CalendarServiceTest : public ::testing::Test {
protected:
    test::SystemZone zone{"America/Sao_Paulo"};
    test::ScratchDir dir;
    ManualClock clock{utc(2026, 3, 10, 13, 0)};  // 10:00 in São Paulo
    MemoryCalendarStore store;
    FakeFeeds feeds;
    std::unique_ptr<CalendarService> service;
    int changes = 0;

    QString subscriptionsFile() const { return dir.file("calendar-subscriptions.json"); }

    void make(bool withFile = true) {
        std::optional<CalendarService::Subscriptions> file;
        if (withFile) file.emplace(subscriptionsFile(), std::nullopt, clock);
        service = std::make_unique<CalendarService>(store, std::move(file), feeds.fetch(), clock);
        QObject::connect(service.get(), &CalendarService::refreshed, [this] { ++changes; });
    }

    // Runs the event loop until nothing is left to do now.
    static void settle() {
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    }

    CalendarService::AddResult add(const QString& url, const QString& name = {}) {
        std::optional<CalendarService::AddResult> result;
        service->addSubscription(url, name, [&](CalendarService::AddResult r) { result = r; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return result.has_value() || (feeds.hold && !feeds.held.empty()); }, 2000));
        if (!result && feeds.release()) settle();
        return result.value_or(std::unexpected(QStringLiteral("no answer")));
    }

    CalendarService::EditResult edit(const std::function<void(std::function<void(CalendarService::EditResult)>)>& call) {
        std::optional<CalendarService::EditResult> result;
        call([&](CalendarService::EditResult r) { result = r; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 2000));
        return result.value_or(std::unexpected(CalendarService::EditFailure{std::nullopt, "no answer"}));
    }

    QList<CalendarEvent> day(int d) {
        const QDateTime from = QDate(2026, 3, d).startOfDay();
        return service->events(from, from.addDays(1));
    }
};

const QString workFeed = QStringLiteral("https://example.com/work.ics");

}  // namespace

TEST(CalendarEventRecord, IdentityCountsIdTitleTimesAndPlaceOnly) {
    CalendarEvent a;
    a.id = "x";
    a.title = "Revisão";
    a.start = utc(2026, 1, 5, 12);
    a.end = utc(2026, 1, 5, 13);
    CalendarEvent b = a;
    b.color = {1, 0, 0};
    b.meeting = MeetingLink{MeetingLink::Provider::zoom, QUrl("https://zoom.us/j/1")};
    b.isAllDay = true;
    b.canEdit = true;
    b.calendarTitle = "Outro";
    EXPECT_EQ(a, b);
    b.location = QString();
    EXPECT_NE(a, b) << "an empty place is a place";

    EXPECT_TRUE(a.isHappening(a.start));
    EXPECT_FALSE(a.isHappening(a.end));
    EXPECT_FALSE(a.isHappening(a.start.addSecs(-1)));
    a.end = a.start;
    EXPECT_FALSE(a.isHappening(a.start));
    EXPECT_EQ(a.duration(), 0);
}

TEST(CalendarEventRecord, AFeedOccurrenceIdEndsWithItsWholeSecondsCutTowardZero) {
    const QDateTime epoch = utc(1970, 1, 1);
    EXPECT_EQ(CalendarEvent::feedID("ABC", "u@x", epoch.addMSecs(30900)), "ics:ABC:u@x:30");
    EXPECT_EQ(CalendarEvent::feedID("ABC", "u@x", epoch.addMSecs(-500)), "ics:ABC:u@x:0");
    EXPECT_EQ(CalendarEvent::feedID("ABC", "u@x", epoch.addMSecs(-1500)), "ics:ABC:u@x:-1");
}

TEST_F(CalendarServiceTest, WithNothingToReadTheAgendaIsEmptyAndNobodyIsTold) {
    store.setAccess(PermissionStatus::notDetermined());
    make();
    EXPECT_FALSE(service->isConnected());
    service->refresh();
    EXPECT_TRUE(service->upcoming().isEmpty());
    EXPECT_EQ(changes, 0);

    // Write-only access reads nothing of the store.
    store.setAccess(PermissionStatus::partial(QStringLiteral("Somente escrita")));
    store.setCalendars({calendar("c", "Pessoal")});
    store.addEvent(storeEvent("e1", "c", "Dentista", utc(2026, 3, 10, 18), utc(2026, 3, 10, 19)));
    settle();
    EXPECT_EQ(service->access(), PermissionStatus::partial(QStringLiteral("Somente escrita")));
    EXPECT_FALSE(service->isAuthorized());
    service->refresh();
    EXPECT_TRUE(service->upcoming().isEmpty());
    EXPECT_EQ(store.queries, 0);
}

TEST_F(CalendarServiceTest, MergesTheStoreAndTheFeedsByStartAndShowsAMeetingInBothOnceAsTheStores) {
    store.setCalendars({calendar("home", "Pessoal", true, std::nullopt), calendar("work", "Trabalho", false)});
    store.defaultCalendarID = "home";
    const QDateTime nine = utc(2026, 3, 11, 12), ten = utc(2026, 3, 11, 13);
    store.addEvent(storeEvent("s1", "work", "Planejamento", nine, ten));
    store.addEvent(storeEvent("s2", "home", "Planejamento", nine, ten));     // same in another calendar
    store.addEvent(storeEvent("s3", "home", QString(), ten, ten.addSecs(1800)));
    store.addEvent(storeEvent("s4", "home", QString(), ten, ten.addSecs(1800)));  // untitled twins
    feeds.serve(workFeed, feed(vevent("f1", "Planejamento", "20260311T120000Z", "20260311T130000Z") +
                               vevent("f2", "planejamento", "20260311T120000Z", "20260311T130000Z") +
                               vevent("f3", "Plantão", "20260310T220000Z", "20260311T110000Z"),
                               "X-WR-CALNAME:Equipe\r\n"));
    make();
    ASSERT_TRUE(add(workFeed));
    settle();

    const QList<CalendarEvent> list = day(11);
    QStringList seen;
    for (const CalendarEvent& e : list) seen << e.title + "@" + e.id.left(4);
    // The overnight feed event starts before the window and is listed first; "planejamento" in
    // lower case is another event; the untitled pair is one.
    ASSERT_EQ(seen, (QStringList{"Plantão@ics:", "Planejamento@s1", "planejamento@ics:", "Sem título@s3"}));
    const CalendarEvent& merged = list[1];
    EXPECT_EQ(merged.calendarTitle, "Trabalho");
    EXPECT_FALSE(merged.canEdit);
    EXPECT_EQ(merged.color, (CalendarEvent::Color{0.1, 0.2, 0.3}));
    EXPECT_EQ(list[3].color, (CalendarEvent::Color{0.5, 0.5, 0.9})) << "a calendar without a colour";
    EXPECT_TRUE(list[3].canEdit);
    EXPECT_EQ(list[0].calendarTitle, "Equipe") << "named after the feed's own name";
    EXPECT_FALSE(list[0].canEdit);
    EXPECT_TRUE(list[0].id.startsWith("ics:" + service->subscriptions().front().id.toString(QUuid::WithoutBraces).toUpper() + ":f3:"));
}

TEST_F(CalendarServiceTest, NextEventSkipsAllDayEntriesAndReturnsAMeetingUnderWay) {
    store.setCalendars({calendar("c", "Pessoal")});
    make();
    service->start();
    EXPECT_EQ(service->nextEvent(clock.now()), std::nullopt);
    store.addEvent(storeEvent("day", "c", "Feriado", QDate(2026, 3, 10).startOfDay(), QDate(2026, 3, 11).startOfDay(), true));
    store.addEvent(storeEvent("now", "c", "Daily", utc(2026, 3, 10, 12, 50), utc(2026, 3, 10, 13, 15)));
    store.addEvent(storeEvent("later", "c", "Almoço", utc(2026, 3, 10, 15), utc(2026, 3, 10, 16)));
    settle();
    ASSERT_EQ(service->upcoming().size(), 3);
    EXPECT_EQ(service->nextEvent(clock.now())->id, "now");
    EXPECT_EQ(service->nextEvent(utc(2026, 3, 10, 13, 15))->id, "later");
    EXPECT_EQ(service->nextEvent(utc(2026, 3, 10, 16)), std::nullopt);
}

TEST_F(CalendarServiceTest, TheUpcomingWindowIsFifteenDaysFromTheStartOfTodayAndNotifiesOnlyOnRealChanges) {
    store.setCalendars({calendar("c", "Pessoal")});
    store.addEvent(storeEvent("a", "c", "Hoje cedo", QDate(2026, 3, 10).startOfDay().addSecs(60), utc(2026, 3, 10, 4)));
    store.addEvent(storeEvent("b", "c", "Último", QDate(2026, 3, 24).startOfDay(), QDate(2026, 3, 24).startOfDay().addSecs(600)));
    store.addEvent(storeEvent("c", "c", "Fora", QDate(2026, 3, 25).startOfDay(), QDate(2026, 3, 25).startOfDay().addSecs(600)));
    make();
    QSignalSpy upcoming(service.get(), &CalendarService::upcomingChanged);
    service->start();
    ASSERT_EQ(service->upcoming().size(), 2);
    EXPECT_EQ(upcoming.count(), 1);
    const int before = changes;
    service->refresh();
    EXPECT_EQ(upcoming.count(), 1) << "the same list again";
    EXPECT_EQ(changes, before + 1) << "every refresh that computed a window is announced";

    // A colour alone is no change to the list, but it is stored.
    store.setCalendars({calendar("c", "Pessoal", true, std::array<double, 3>{1, 0, 0})});
    settle();
    EXPECT_EQ(upcoming.count(), 1);
    EXPECT_EQ(service->upcoming().front().color, (CalendarEvent::Color{1, 0, 0}));
}

TEST_F(CalendarServiceTest, FeedColoursFollowThePositionAndShiftWhenAnEarlierFeedGoes) {
    make();
    for (int i = 0; i < 3; ++i) {
        const QString url = QStringLiteral("https://example.com/%1.ics").arg(i);
        feeds.serve(url, feed(vevent(QString::number(i), QStringLiteral("Evento %1").arg(i), "20260311T120000Z",
                                     QStringLiteral("2026031%1T130000Z").arg(1))));
        ASSERT_TRUE(add(url));
    }
    settle();
    auto colours = [&] {
        std::map<QString, CalendarEvent::Color> out;
        for (const CalendarEvent& e : day(11)) out[e.title] = e.color;
        return out;
    };
    auto before = colours();
    EXPECT_EQ(before["Evento 0"], CalendarService::feedColor(0));
    EXPECT_EQ(before["Evento 1"], CalendarService::feedColor(1));
    EXPECT_EQ(before["Evento 2"], CalendarService::feedColor(2));
    EXPECT_EQ(CalendarService::feedColor(4), CalendarService::feedColor(0));
    EXPECT_EQ(CalendarService::feedColor(3), (CalendarEvent::Color{0.92, 0.26, 0.21}));

    service->removeSubscription(service->subscriptions().front().id);
    auto after = colours();
    EXPECT_EQ(after.count("Evento 0"), 0u);
    EXPECT_EQ(after["Evento 1"], CalendarService::feedColor(0));
    EXPECT_EQ(after["Evento 2"], CalendarService::feedColor(1));
}

TEST_F(CalendarServiceTest, TheOccurrenceCacheIsEmptiedWholeWhenItHoldsSixtyFiveWindows) {
    feeds.serve(workFeed, feed(vevent("f", "Diário", "20260101T120000Z", "20260101T130000Z", "RRULE:FREQ=DAILY\r\n")));
    store.setAccess(PermissionStatus::notDetermined());
    make();
    ASSERT_TRUE(add(workFeed));
    settle();
    const QUuid id = service->subscriptions().front().id;
    const QDateTime base = utc(2026, 1, 1);
    // The upcoming window is already cached; fill up to 65.
    for (int i = 0; service->occurrenceCacheSize() < 65; ++i) {
        ASSERT_LT(i, 100);
        service->events(base.addDays(i), base.addDays(i + 1));
    }
    const QDateTime from = base, to = base.addDays(1);
    ASSERT_TRUE(service->hasOccurrences(id, from, to));
    // A window already cached empties it too, and stays alone.
    const QList<CalendarEvent> again = service->events(from, to);
    EXPECT_EQ(service->occurrenceCacheSize(), 1);
    EXPECT_TRUE(service->hasOccurrences(id, from, to));
    ASSERT_EQ(again.size(), 1);
    EXPECT_EQ(again.front().title, "Diário");
}

TEST_F(CalendarServiceTest, AddingReadsTheAddressDownloadsOnceTestsTheTextAndNamesTheFeed) {
    make();
    // Nothing is downloaded for an address that is not one.
    EXPECT_EQ(add("example.com/cal.ics"), std::unexpected(description(CalendarService::SubscriptionError::invalidURL)));
    EXPECT_TRUE(feeds.asked.empty());

    feeds.fail("https://example.com/missing.ics", "O endereço respondeu com erro 404.");
    EXPECT_EQ(add("https://example.com/missing.ics"), std::unexpected(QStringLiteral("O endereço respondeu com erro 404.")));
    feeds.serve("https://example.com/page", "<html><body>BEGIN:vcalendar</body></html>");
    EXPECT_EQ(add("https://example.com/page"), std::unexpected(description(CalendarService::SubscriptionError::notACalendar)));
    EXPECT_TRUE(service->subscriptions().empty());
    EXPECT_FALSE(QFile::exists(subscriptionsFile()));

    // webcal is read as https.
    feeds.serve("https://example.com/team.ics", feed(QString(), "X-WR-CALNAME:Equipe\\, turno\r\n"));
    ASSERT_TRUE(add("webcal://example.com/team.ics", " \t "));
    ASSERT_EQ(service->subscriptions().size(), 1u);
    EXPECT_EQ(service->subscriptions().front().url, QUrl("https://example.com/team.ics"));
    EXPECT_EQ(service->subscriptions().front().name, "Equipe, turno") << "blanks count as no name";

    // The same address again keeps its place and id and takes the new name.
    const QUuid id = service->subscriptions().front().id;
    ASSERT_TRUE(add("https://example.com/team.ics", "\t Plantões  "));
    ASSERT_EQ(service->subscriptions().size(), 1u);
    EXPECT_EQ(service->subscriptions().front().id, id);
    EXPECT_EQ(service->subscriptions().front().name, "Plantões");
    EXPECT_TRUE(test::readAll(subscriptionsFile()).contains("Plant\xc3\xb5" "es"));
}

TEST(CalendarSubscriptionNames, TheTypedNameThenTheFeedsThenGoogleThenTheHost) {
    const QString named = feed(QString(), "X-WR-CALNAME:Família\r\n");
    const QString unnamed = feed(QString());
    const QUrl google("https://calendar.google.com/calendar/ical/x/basic.ics");
    const QUrl other("https://cal.example.org/a.ics");
    struct Case {
        QString typed;
        QString text;
        QUrl url;
        QString expected;
    };
    const Case cases[] = {
        {"  Trabalho\t", named, other, "Trabalho"},
        {" \t ", named, other, "Família"},
        {"", unnamed, google, "Google Agenda"},
        {"", unnamed, other, "cal.example.org"},
        {"", unnamed, QUrl("file:///a.ics"), "Agenda"},
    };
    for (const Case& c : cases) EXPECT_EQ(CalendarService::subscriptionName(c.typed, c.text, c.url), c.expected) << c.expected.toStdString();
}

TEST_F(CalendarServiceTest, TheNextPassStarts600SecondsAfterOneEndsAndNoneAfterTheLastRemoval) {
    feeds.serve(workFeed, feed(vevent("f", "Revisão", "20260311T120000Z", "20260311T130000Z")));
    make();
    feeds.hold = true;
    ASSERT_TRUE(add(workFeed));
    ASSERT_TRUE(service->isFeedLoopRunning());
    // The loop's first pass runs at once.
    settle();
    ASSERT_EQ(feeds.asked.size(), 2u);
    ASSERT_EQ(feeds.held.size(), 1u);
    // A pass still downloading holds the next one back, however long it takes.
    clock.advance(900);
    EXPECT_EQ(feeds.asked.size(), 2u);
    feeds.release();
    clock.advance(599);
    EXPECT_EQ(feeds.asked.size(), 2u);
    clock.advance(1);
    EXPECT_EQ(feeds.asked.size(), 3u);
    feeds.release();

    service->removeSubscription(service->subscriptions().front().id);
    EXPECT_FALSE(service->isFeedLoopRunning());
    clock.advance(3600);
    EXPECT_EQ(feeds.asked.size(), 3u);
    EXPECT_EQ(clock.pendingCount(), 0);

    // A new subscription starts a new loop whose first pass runs at once.
    feeds.hold = false;
    ASSERT_TRUE(add(workFeed));
    settle();
    EXPECT_EQ(feeds.asked.size(), 5u);
    EXPECT_TRUE(service->isFeedLoopRunning());
}

TEST_F(CalendarServiceTest, AFeedThatFailsKeepsItsEventsAndItsErrorUntilItLoadsAgain) {
    feeds.serve(workFeed, feed(vevent("f", "Revisão", "20260311T120000Z", "20260311T130000Z")));
    make();
    ASSERT_TRUE(add(workFeed));
    settle();
    const QUuid id = service->subscriptions().front().id;
    ASSERT_EQ(day(11).size(), 1);

    feeds.fail(workFeed, "Tempo esgotado.");
    clock.advance(600);
    settle();
    EXPECT_EQ(service->subscriptionErrors().at(id), "Tempo esgotado.");
    EXPECT_EQ(day(11).size(), 1);

    feeds.serve(workFeed, "<html>fora do ar</html>");
    clock.advance(600);
    settle();
    EXPECT_EQ(service->subscriptionErrors().at(id), description(CalendarService::SubscriptionError::notACalendar));

    feeds.serve(workFeed, feed(vevent("g", "Retro", "20260311T140000Z", "20260311T150000Z")));
    clock.advance(600);
    settle();
    EXPECT_TRUE(service->subscriptionErrors().empty());
    ASSERT_EQ(day(11).size(), 1);
    EXPECT_EQ(day(11).front().title, "Retro");

    // Removing the feed takes its error with it.
    feeds.fail(workFeed, "Tempo esgotado.");
    clock.advance(600);
    settle();
    ASSERT_FALSE(service->subscriptionErrors().empty());
    service->removeSubscription(id);
    EXPECT_TRUE(service->subscriptionErrors().empty());
}

// Downloads that answer out of order: an older one never undoes a newer answer, and a feed
// removed while its download runs does not come back with it.
TEST_F(CalendarServiceTest, AnOlderDownloadAnsweringLateNeverUndoesANewerAnswer) {
    feeds.serve(workFeed, feed(vevent("f", "Revisão", "20260311T120000Z", "20260311T130000Z")));
    make();
    feeds.hold = true;
    ASSERT_TRUE(add(workFeed));
    settle();
    ASSERT_EQ(feeds.held.size(), 1u);  // the loop's first pass, to be served the feed
    const QUuid id = service->subscriptions().front().id;
    const auto newestFirst = [&] {
        auto [context, deliver] = feeds.held.back();
        feeds.held.pop_back();
        if (context) deliver();
        settle();
    };

    feeds.fail(workFeed, "Tempo esgotado.");
    bool reloaded = false;
    service->reloadSubscriptions([&] { reloaded = true; });
    ASSERT_EQ(feeds.held.size(), 2u);
    newestFirst();
    ASSERT_TRUE(reloaded);
    EXPECT_EQ(service->subscriptionErrors().at(id), "Tempo esgotado.");
    newestFirst();
    EXPECT_EQ(service->subscriptionErrors().at(id), "Tempo esgotado.");

    // Removed while its download runs: its answer is dropped.
    feeds.serve(workFeed, feed(vevent("g", "Retro", "20260311T140000Z", "20260311T150000Z")));
    service->reloadSubscriptions({});
    ASSERT_EQ(feeds.held.size(), 1u);
    service->removeSubscription(id);
    ASSERT_TRUE(feeds.release());
    settle();
    EXPECT_TRUE(day(11).isEmpty());
    EXPECT_TRUE(service->subscriptionErrors().empty());
}

TEST_F(CalendarServiceTest, AfterARestartFeedEntriesComeWithTheFirstPass) {
    feeds.serve(workFeed, feed(vevent("f", "Revisão", "20260311T120000Z", "20260311T130000Z")));
    make();
    ASSERT_TRUE(add(workFeed));
    service.reset();

    feeds.hold = true;
    make();
    ASSERT_EQ(service->subscriptions().size(), 1u);
    EXPECT_TRUE(service->isConnected());
    service->start();
    EXPECT_TRUE(day(11).isEmpty());
    feeds.release();
    EXPECT_EQ(day(11).size(), 1);
}

TEST_F(CalendarServiceTest, AFailedSaveIsShownUntilALaterSaveSucceeds) {
    // The support folder is a file for a moment: nothing can be written under it.
    const QString folder = dir.file("support");
    test::writeAll(folder, "not a folder");
    std::optional<CalendarService::Subscriptions> file(std::in_place, folder + "/calendar-subscriptions.json",
                                                       std::nullopt, clock);
    service = std::make_unique<CalendarService>(store, std::move(file), feeds.fetch(), clock);
    feeds.serve(workFeed, feed(QString()));
    QSignalSpy saveError(service.get(), &CalendarService::subscriptionSaveErrorChanged);
    ASSERT_TRUE(add(workFeed, "Trabalho"));
    ASSERT_TRUE(service->subscriptionSaveError().has_value());
    EXPECT_TRUE(service->subscriptionSaveError()->startsWith("Agendas por endereço: não foi possível salvar ("));
    EXPECT_TRUE(service->lastError().has_value());
    EXPECT_EQ(service->subscriptions().size(), 1u) << "the list in memory stays";
    EXPECT_EQ(saveError.count(), 1);

    QFile::remove(folder);
    feeds.serve("https://example.com/b.ics", feed(QString()));
    ASSERT_TRUE(add("https://example.com/b.ics"));
    EXPECT_FALSE(service->subscriptionSaveError().has_value());
    EXPECT_EQ(saveError.count(), 2);
    EXPECT_TRUE(service->lastError().has_value()) << "never cleared by the service";
    EXPECT_TRUE(QFile::exists(folder + "/calendar-subscriptions.json"));
}

TEST_F(CalendarServiceTest, AnUnreadableListStartsEmptyWithoutAWord) {
    test::writeAll(subscriptionsFile(), "{not json");
    make();
    EXPECT_TRUE(service->subscriptions().empty());
    EXPECT_FALSE(service->lastError().has_value());
}

TEST_F(CalendarServiceTest, AccessRequestsReadTheStoreAgainAndLeaveTheirFailure) {
    store.setAccess(PermissionStatus::notDetermined());
    store.accessAnswer = false;
    make();
    bool done = false;
    service->requestAccess([&] { done = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 2000));
    EXPECT_EQ(service->lastError(), QStringLiteral("Agenda do sistema indisponível."));
    EXPECT_EQ(service->access(), PermissionStatus::notDetermined());

    store.accessAnswer = true;
    done = false;
    QSignalSpy access(service.get(), &CalendarService::accessChanged);
    service->requestAccess([&] { done = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 2000));
    EXPECT_TRUE(service->isAuthorized());
    EXPECT_GE(access.count(), 1);
    EXPECT_EQ(service->lastError(), QStringLiteral("Agenda do sistema indisponível.")) << "never cleared";
}

TEST_F(CalendarServiceTest, EditingRefusesFeedsAndUnknownEventsAndWritesSingleEvents) {
    store.setCalendars({calendar("home", "Pessoal"), calendar("shared", "Feriados", false)});
    make();
    service->start();
    settle();

    // No default calendar yet.
    auto noCalendar = edit([&](auto done) { service->create("Café", utc(2026, 3, 11, 12), 3600, done); });
    ASSERT_FALSE(noCalendar);
    EXPECT_EQ(noCalendar.error().description(), "Nenhum calendário disponível para novos compromissos.");

    store.defaultCalendarID = "home";
    EXPECT_EQ(service->defaultCalendarName(), "Pessoal");
    const int writes = store.writes;
    auto feedEntry = edit([&](auto done) { service->update("ics:X:y:1", "Novo", utc(2026, 3, 11, 12), 60, done); });
    EXPECT_EQ(feedEntry.error().description(),
              "Este calendário não permite alterações (agendas por endereço iCal são somente leitura).");
    auto feedDelete = edit([&](auto done) { service->deleteEvent("ics:X:y:1", done); });
    EXPECT_EQ(feedDelete.error().error, CalendarService::EditError::readOnly);
    EXPECT_EQ(store.writes, writes) << "refused before any lookup";

    const int before = changes;
    auto unknown = edit([&](auto done) { service->deleteEvent("nada", done); });
    EXPECT_EQ(unknown.error().description(), "Compromisso não encontrado.");
    EXPECT_EQ(changes, before) << "a failed edit does not refresh";

    store.addEvent(storeEvent("h1", "shared", "Carnaval", QDate(2026, 3, 16).startOfDay(), QDate(2026, 3, 17).startOfDay(), true));
    auto readOnly = edit([&](auto done) { service->update("h1", "Outro", utc(2026, 3, 11, 12), 60, done); });
    EXPECT_EQ(readOnly.error().error, CalendarService::EditError::readOnly);

    ASSERT_TRUE(edit([&](auto done) { service->create("Café", utc(2026, 3, 11, 12), 3600, done); }));
    const auto& stored = store.storedEvents().back();
    EXPECT_EQ(stored.calendarID, "home");
    EXPECT_EQ(stored.end, utc(2026, 3, 11, 13));
    bool listed = false;
    for (const CalendarEvent& e : service->upcoming()) listed = listed || (e.title == "Café" && e.canEdit);
    EXPECT_TRUE(listed);

    store.refusal = QStringLiteral("Disco cheio");
    auto refused = edit([&](auto done) { service->update(stored.id, "Chá", utc(2026, 3, 11, 12), 60, done); });
    EXPECT_EQ(refused.error().description(), "Disco cheio");
}

TEST_F(CalendarServiceTest, UpdatingAnAllDayEventKeepsItAllDayInItsCalendar) {
    store.setCalendars({calendar("home", "Pessoal"), calendar("trips", "Viagens")});
    store.defaultCalendarID = "home";
    store.addEvent(storeEvent("t1", "trips", "Congresso", QDate(2026, 3, 12).startOfDay(), QDate(2026, 3, 14).startOfDay(), true));
    make();
    service->start();
    ASSERT_TRUE(edit([&](auto done) { service->update("t1", "Congresso 2026", QDate(2026, 3, 13).startOfDay(), 2 * 86400, done); }));
    const auto* e = store.event("t1");
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->isAllDay);
    EXPECT_EQ(e->calendarID, "trips");
    EXPECT_EQ(e->title, "Congresso 2026");
    EXPECT_EQ(e->start, QDate(2026, 3, 13).startOfDay());
    EXPECT_EQ(e->end, QDate(2026, 3, 15).startOfDay());
}

TEST_F(CalendarServiceTest, ACreatedEventIsListedOnlyWithAccess) {
    store.setCalendars({calendar("home", "Pessoal")});
    store.defaultCalendarID = "home";
    store.setAccess(PermissionStatus::notDetermined());
    feeds.serve(workFeed, feed(QString()));
    make();
    ASSERT_TRUE(add(workFeed));  // connected through a feed only
    ASSERT_TRUE(edit([&](auto done) { service->create("Café", utc(2026, 3, 11, 12), 1800, done); }));
    EXPECT_TRUE(service->upcoming().isEmpty());
}
