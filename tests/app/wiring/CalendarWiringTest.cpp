// The calendar steps of the service wiring over the in-memory desktop: the event alerts rebuilt
// through the notifier at every agenda change and every change of the alert setting, the
// service started once the desktop's calendar store answers, and the meeting actions shared.

#include "app/AppServices.h"
#include "app/ServiceWiring.h"
#include "core/activity/ActivityCenter.h"
#include "core/settings/SettingsStore.h"
#include "core/support/Clock.h"
#include "support/MemoryPlatform.h"
#include "support/TestEnvironment.h"
#include "system/calendar/CalendarService.h"
#include "system/notifications/SystemNotifier.h"
#include "system/permissions/PermissionsCenter.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace velto;

namespace {

QDateTime utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC);
}

class CalendarWiring : public ::testing::Test {
protected:
    test::ScratchDir dir;
    ManualClock clock{utc(2026, 3, 10, 13, 0)};
    test::MemoryPlatform platform;
    std::unique_ptr<AppServices> services;

    void launch() {
        services = std::make_unique<AppServices>(AppPaths(dir.file("s"), dir.file("c"), dir.file("t")),
                                                 DataProtectionStatus::disabled(), clock, platform.take());
        platform.calendar->setCalendars({{"c", "Pessoal", std::nullopt, true}});
        platform.calendar->defaultCalendarID = "c";
    }
    void event(const QString& id, const QString& title, const QDateTime& start, bool allDay = false,
               std::optional<QString> url = std::nullopt) {
        CalendarStore::Event e;
        e.id = id;
        e.calendarID = "c";
        e.title = title;
        e.start = start;
        e.end = start.addSecs(allDay ? 86400 : 1800);
        e.isAllDay = allDay;
        e.url = std::move(url);
        platform.calendar->addEvent(e);
    }
    static void settle() {
        for (int i = 0; i < 6; ++i) QCoreApplication::processEvents();
    }
    std::map<QString, ScheduledNotification> pending() const {
        std::map<QString, ScheduledNotification> out;
        for (const auto& p : services->notifier().pending()) out[p.identifier] = p;
        return out;
    }
};

}  // namespace

TEST_F(CalendarWiring, AlertsComeTheChosenMinutesBeforeEachTimedEventOfTheComingDay) {
    launch();
    event("in30", "Revisão", clock.now().addSecs(30 * 60));
    event("in3", "Café", clock.now().addSecs(3 * 60));
    event("in25h", "Amanhã", clock.now().addSecs(25 * 3600));
    event("allday", "Feriado", QDate(2026, 3, 11).startOfDay(), true);
    event("zoom", "Daily", clock.now().addSecs(2 * 3600), false, QStringLiteral("https://acme.zoom.us/j/123456789"));
    ServiceWiring::start(*services);
    settle();

    auto alerts = pending();
    ASSERT_EQ(alerts.size(), 2u);
    const ScheduledNotification& revision = alerts.at("event.in30");
    EXPECT_EQ(revision.title, "Revisão");
    EXPECT_EQ(revision.body, "Começa em 5 min");
    EXPECT_EQ(revision.date, clock.now().addSecs(25 * 60));
    EXPECT_EQ(alerts.at("event.zoom").body, "Começa em 5 min · Zoom");

    // A day later the event 25 hours away is inside the horizon of the next rebuild.
    clock.advance(2 * 3600);
    services->calendar().refresh();
    settle();
    alerts = pending();
    EXPECT_EQ(alerts.count("event.in25h"), 1u);
    EXPECT_EQ(alerts.count("event.in30"), 0u) << "shown, and not scheduled again once it started";

    // The minutes are the setting's; 0 withdraws every waiting alert.
    services->settings().update([](AppSettings& s) { s.eventAlertMinutes = 15; });
    settle();
    EXPECT_EQ(pending().at("event.in25h").body, "Começa em 15 min");
    services->settings().update([](AppSettings& s) { s.eventAlertMinutes = 0; });
    settle();
    EXPECT_TRUE(pending().empty());
}

TEST_F(CalendarWiring, AnAlertIsShownAtItsMomentAndLeavesTheOtherNotificationsAlone) {
    launch();
    event("soon", "Planejamento", clock.now().addSecs(5 * 60 + 20));
    ServiceWiring::start(*services);
    settle();
    services->notifier().schedule("task.x", "Lembrete", "Comprar pão", clock.now().addSecs(3600));
    settle();
    ASSERT_EQ(pending().size(), 2u);

    clock.advance(19);
    settle();
    EXPECT_TRUE(platform.notifier->shown.empty());
    clock.advance(1);
    settle();
    ASSERT_EQ(platform.notifier->shown.size(), 1u);
    EXPECT_EQ(platform.notifier->shown.front().title, "Planejamento");
    EXPECT_EQ(platform.notifier->shown.front().body, "Começa em 5 min");

    // A rebuild withdraws only the calendar's.
    services->calendar().refresh();
    settle();
    EXPECT_EQ(pending().count("task.x"), 1u);
}

TEST_F(CalendarWiring, WithNothingConnectedNoAlertIsScheduledAndTheServiceStartsWhenTheStoreAnswers) {
    launch();
    // The desktop's store has not answered yet.
    platform.calendar->setAccess(PermissionStatus::notDetermined());
    event("e", "Revisão", clock.now().addSecs(30 * 60));
    ServiceWiring::start(*services);
    settle();
    EXPECT_FALSE(services->calendar().isConnected());
    EXPECT_TRUE(pending().empty());
    EXPECT_EQ(services->permissions().status(PermissionKind::calendar), PermissionStatus::notDetermined());

    // The desktop's store answers later: the service starts and the alert follows.
    platform.calendar->setAccess(PermissionStatus::granted());
    settle();
    EXPECT_TRUE(services->calendar().isConnected());
    EXPECT_EQ(pending().count("event.e"), 1u);
    services->permissions().refresh(PermissionKind::calendar);
    EXPECT_EQ(services->permissions().status(PermissionKind::calendar), PermissionStatus::granted());
}
