#include "app/AppServices.h"
#include "app/ServiceWiring.h"
#include "core/activity/ActivityCenter.h"
#include "core/persistence/DataCipher.h"
#include "core/settings/SettingsStore.h"
#include "core/support/Clock.h"
#include "core/timers/TimerCenter.h"
#include "support/MemoryPlatform.h"
#include "support/TestEnvironment.h"
#include "system/notifications/TimerAnnouncer.h"
#include "ui/panel/StorageIssuesButton.h"

#include <QSignalSpy>
#include <QTest>
#include <QUuid>

#include <gtest/gtest.h>

using namespace velto;

namespace {

using Notice = TimerAnnouncer::Notice;

class TimerWiring : public ::testing::Test {
protected:
    test::ScratchDir dir;
    ManualClock clock{QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC)};
    test::MemoryPlatform platform;
    std::unique_ptr<AppServices> services;

    AppPaths paths() const { return AppPaths(dir.file("support"), dir.file("caches"), dir.file("tmp")); }
    void launch(const std::function<void(AppSettings&)>& settings = {},
                DataProtectionStatus protection = DataProtectionStatus::disabled()) {
        services = std::make_unique<AppServices>(paths(), std::move(protection), clock, platform.take());
        if (settings) services->settings().update(settings);
        ServiceWiring::start(*services);
    }
    // The notifications shown, once the notifier's answers have come round.
    const std::vector<MemoryNotifier::Shown>& shownAfter(size_t count) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return platform.notifier->shown.size() >= count; }, 2000));
        QTest::qWait(0);
        return platform.notifier->shown;
    }
    void writeTimers(const Json& j) {
        test::writeAll(paths().support + "/timers.json", QByteArray::fromStdString(json::dumpCompact(j)));
    }
};

// A countdown running until `end`, as the center writes it.
Json runningTimer(const QString& label, double duration, const QDateTime& end) {
    return toJson(CountdownTimer(QUuid::createUuid(), label, duration, end.addSecs(-static_cast<qint64>(duration))));
}

}  // namespace

TEST(TimerNotice, TitlesDetailsAndSymbolsOfEachCompletion) {
    CountdownTimer tea(QUuid::createUuid(), "Chá verde", 180, QDateTime::currentDateTimeUtc());
    using P = PomodoroPhase;
    using Done = TimerCenter::PomodoroCompletion;
    const struct {
        TimerCenter::Completion completion;
        Notice notice;
    } cases[] = {
        {TimerCenter::CountdownCompletion{tea}, {"Timer concluído", "Chá verde", "timer"}},
        {Done{P::focus, P::shortBreak}, {"Foco concluído", "Próxima etapa: Pausa curta", "checkmark.circle.fill"}},
        {Done{P::focus, P::longBreak}, {"Foco concluído", "Próxima etapa: Pausa longa", "checkmark.circle.fill"}},
        {Done{P::shortBreak, P::focus}, {"Pausa curta concluída", "Próxima etapa: Foco", "brain.head.profile"}},
        {Done{P::longBreak, P::focus}, {"Pausa longa concluída", "Próxima etapa: Foco", "brain.head.profile"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.notice.title.toStdString());
        EXPECT_EQ(TimerAnnouncer::notice(c.completion), c.notice);
    }
}

TEST_F(TimerWiring, AFinishedCountdownPostsPlaysGlassAndNotifiesWithAFreshIdentifier) {
    launch();
    services->timers().startTimer(90, "Chá");
    services->timers().startTimer(90, "Chá");
    clock.advance(90);

    const auto& history = services->activity().history();
    ASSERT_EQ(history.size(), 2);
    EXPECT_EQ(history[0].title, "Timer concluído");
    EXPECT_EQ(history[0].detail, "Chá");
    EXPECT_EQ(history[0].symbol, "timer");
    EXPECT_EQ(history[0].source, "timers");
    EXPECT_EQ(history[0].style, FeedbackStyle::success);
    EXPECT_FALSE(history[0].hasFiles());
    EXPECT_EQ(services->activity().feedback()->title, "Timer concluído");
    EXPECT_EQ(platform.sounds->played, QStringList({"Glass", "Glass"}));

    const auto& shown = shownAfter(2);
    ASSERT_EQ(shown.size(), 2u);
    for (const auto& n : shown) {
        EXPECT_EQ(n.title, "Timer concluído");
        EXPECT_EQ(n.body, "Chá");
        EXPECT_EQ(n.replaces, 0u);  // the second does not replace the first
    }
}

TEST_F(TimerWiring, NoSoundWhenTheSettingIsOffAndThePomodoroFollowsTheSettings) {
    launch([](AppSettings& s) {
        s.timerSoundEnabled = false;
        s.pomodoro.focusMinutes = 10;
        s.pomodoro.shortBreakMinutes = 2;
    });
    TimerCenter& timers = services->timers();
    timers.startPomodoro();
    EXPECT_EQ(timers.pomodoro()->timer.duration, 600);
    // A change applies to the next phase that starts.
    services->settings().update([](AppSettings& s) { s.pomodoro.shortBreakMinutes = 3; });
    clock.advance(600);
    EXPECT_EQ(timers.pomodoro()->phase, PomodoroPhase::shortBreak);
    EXPECT_EQ(timers.pomodoro()->timer.duration, 180);
    EXPECT_TRUE(platform.sounds->played.isEmpty());
    EXPECT_EQ(services->activity().history().front().title, "Foco concluído");
    EXPECT_EQ(services->activity().history().front().detail, "Próxima etapa: Pausa curta");
    const auto& shown = shownAfter(1);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "Foco concluído");
    EXPECT_EQ(shown[0].body, "Próxima etapa: Pausa curta");
}

TEST_F(TimerWiring, WhatRanOutWhileClosedFinishesAtStartWithItsScheduledEnd) {
    const QDateTime end = clock.now().addSecs(-3600);
    writeTimers({{"timers", Json::array({runningTimer("Forno", 1800, end), runningTimer("Depois", 60, clock.now().addSecs(30))})},
                 {"presets", {60}},
                 {"history", Json::array()}});
    launch();
    const auto& timers = services->timers().timers();
    ASSERT_EQ(timers.size(), 2u);
    EXPECT_EQ(timers[0].state, CountdownState::finished(end));
    EXPECT_TRUE(timers[1].isRunning());
    ASSERT_EQ(services->activity().history().size(), 1);
    EXPECT_EQ(services->activity().history()[0].detail, "Forno");
    EXPECT_EQ(shownAfter(1).size(), 1u);
    // The running one shows beside the collapsed notch.
    ASSERT_EQ(services->activity().live().size(), 1);
    EXPECT_EQ(services->activity().live()[0].title, "Depois");
}

TEST_F(TimerWiring, TheTimersFileStaysPlainWithDataProtectionOnAndItsIssuesReachTheWarning) {
    const DataCipher cipher = DataCipher::create(*DataCipher::generateKeyData()).value();
    launch({}, DataProtectionStatus::enabled(cipher, true));
    services->timers().startTimer(60, "Simples");
    const QByteArray bytes = test::readAll(paths().support + "/timers.json");
    EXPECT_FALSE(DataCipher::isSealed(bytes));
    EXPECT_EQ(json::parse(bytes)["timers"][0]["label"], "Simples");

    // A file set aside is reported by the panel's storage warning and dismissed through it.
    services.reset();
    writeTimers({{"timers", Json::array()}});
    launch({}, DataProtectionStatus::enabled(cipher, true));
    StorageIssueSources sources;
    sources.timers = storageIssueSource(services->timers());
    const QStringList messages = StorageIssuesButton::messages(sources);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith("Timers: os dados salvos estavam ilegíveis e foram isolados em timers.corrupt-"));
    QObject watcher;
    int changes = 0;
    QObject::connect(sources.timers.get(), &StorageIssueSource::issuesChanged, &watcher, [&] { ++changes; });
    sources.timers->dismissIssues();
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(StorageIssuesButton::messages(sources).isEmpty());
}
