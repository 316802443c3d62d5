#include "core/activity/ActivityCenter.h"
#include "core/persistence/DataCipher.h"
#include "core/timers/TimerCenter.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace velto;

namespace {

using Completion = TimerCenter::Completion;
using CountdownDone = TimerCenter::CountdownCompletion;
using PomodoroDone = TimerCenter::PomodoroCompletion;

// A center over a file in a scratch folder, on a manual clock, with its live activities in a feed
// and its reports collected.
class Center : public ::testing::Test {
protected:
    test::ScratchDir dir;
    ManualClock clock{QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC)};
    ActivityCenter activity{std::nullopt, 7, clock};
    PomodoroConfig config;
    std::vector<Completion> reports;
    std::unique_ptr<TimerCenter> center;

    QString file() const { return dir.file("timers.json"); }

    TimerCenter& make() {
        center = std::make_unique<TimerCenter>(TimerCenter::Store(file(), std::nullopt, clock), &activity, clock);
        center->setConfig(config);
        QObject::connect(center.get(), &TimerCenter::completed, [this](const Completion& c) { reports.push_back(c); });
        return *center;
    }
    Json stored() const { return json::parse(test::readAll(file())); }
    void writeFile(const Json& j) { test::writeAll(file(), QByteArray::fromStdString(j.dump())); }
    QStringList liveIDs() const {
        QStringList ids;
        for (const LiveActivity& a : activity.live()) ids << a.id;
        return ids;
    }
    const LiveActivity* live(const QString& id) const {
        for (const LiveActivity& a : activity.live())
            if (a.id == id) return &a;
        return nullptr;
    }
    QDateTime in(double seconds) const { return clock.now().addMSecs(static_cast<qint64>(seconds * 1000)); }
    // Whether an operation wrote the file: it is removed before and looked for after.
    bool writes(const std::function<void()>& operation) {
        QFile::remove(file());
        operation();
        return QFileInfo::exists(file());
    }
};

Json runningTimer(const QString& id, const QString& label, double duration, const QDateTime& end) {
    return Json{{"id", id.toStdString()}, {"label", label.toStdString()}, {"duration", duration},
                {"state", {{"running", {{"endDate", json::formatDate(end)}}}}}};
}

Json focusSession(const QDateTime& end, std::int64_t completed = 0, double duration = 1500) {
    return Json{{"phase", "focus"},
                {"completedFocus", completed},
                {"timer", runningTimer("0E5C6D7A-1B2C-4D3E-9F80-112233445566", "Foco", duration, end)}};
}

}  // namespace

TEST_F(Center, TwoCountdownsDueTogetherFinishAtTheirOwnEndsNewestFirstAfterOneWrite) {
    TimerCenter& c = make();
    const CountdownTimer older = c.startTimer(60, "Chá");
    clock.advance(10);
    const CountdownTimer newer = c.startTimer(55, "Forno");
    c.startPomodoro();
    const QDateTime olderEnd = older.state.asRunning()->endDate;
    const QDateTime newerEnd = newer.state.asRunning()->endDate;

    // What the file holds when the reports arrive (the fixture collects the reports themselves).
    std::vector<Json> fileAtReport;
    QObject::connect(&c, &TimerCenter::completed, [&](const Completion&) { fileAtReport.push_back(stored()); });
    QFile::remove(file());
    // The wall clock reaches both ends (not the pomodoro's): the wake's one evaluation finishes both.
    clock.setNow(in(600));
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(std::get<CountdownDone>(reports[0]).timer.label, "Forno");
    EXPECT_EQ(std::get<CountdownDone>(reports[0]).timer.state, CountdownState::finished(newerEnd));
    EXPECT_EQ(std::get<CountdownDone>(reports[1]).timer.label, "Chá");
    EXPECT_EQ(std::get<CountdownDone>(reports[1]).timer.state, CountdownState::finished(olderEnd));
    // Written once, before the first report, with both finished.
    for (const Json& j : fileAtReport) {
        EXPECT_EQ(j["timers"][0]["state"]["finished"]["at"], json::formatDate(newerEnd));
        EXPECT_EQ(j["timers"][1]["state"]["finished"]["at"], json::formatDate(olderEnd));
    }
    EXPECT_EQ(fileAtReport[0], fileAtReport[1]);
    EXPECT_EQ(liveIDs(), QStringList({TimerCenter::pomodoroActivityID}));

    // The pomodoro's report follows the countdowns' in the same evaluation.
    reports.clear();
    const double toFocusEnd = clock.now().msecsTo(c.pomodoro()->timer.state.asRunning()->endDate) / 1000.0;
    c.startTimer(toFocusEnd, "Mesmo fim");
    clock.advance(toFocusEnd);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_TRUE(std::holds_alternative<CountdownDone>(reports[0]));
    EXPECT_EQ(std::get<PomodoroDone>(reports[1]), (PomodoroDone{PomodoroPhase::focus, PomodoroPhase::shortBreak}));
}

TEST_F(Center, AWallClockSetForwardFinishesACountdownAtOnce) {
    TimerCenter& c = make();
    const CountdownTimer t = c.startTimer(600);
    EXPECT_EQ(c.wakeDate(), t.state.asRunning()->endDate);
    clock.jump(900);  // no monotonic time passes
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(std::get<CountdownDone>(reports[0]).timer.state, CountdownState::finished(t.state.asRunning()->endDate));
    EXPECT_TRUE(c.timers().front().isFinished());
    EXPECT_FALSE(c.wakeDate());
    EXPECT_EQ(clock.pendingCount(), 0);
    EXPECT_TRUE(liveIDs().isEmpty());

    // Set back, a countdown waits for its end by the wall clock.
    const CountdownTimer later = c.startTimer(600);
    clock.jump(-300);
    clock.advance(600);
    EXPECT_EQ(reports.size(), 1u);
    clock.advance(300);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(std::get<CountdownDone>(reports[1]).timer.id, later.id);
}

TEST_F(Center, TheWakeFollowsTheEarliestEndAndNeverSpins) {
    TimerCenter& c = make();
    EXPECT_FALSE(c.wakeDate());
    const CountdownTimer slow = c.startTimer(300, "lento");
    const CountdownTimer fast = c.startTimer(120, "rápido");
    EXPECT_EQ(c.wakeDate(), fast.state.asRunning()->endDate);
    EXPECT_EQ(clock.pendingCount(), 1);
    clock.advance(119.9);
    EXPECT_TRUE(reports.empty());
    clock.advance(0.1);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(c.wakeDate(), slow.state.asRunning()->endDate);
    c.pause(slow.id);
    EXPECT_FALSE(c.wakeDate());
    EXPECT_EQ(clock.pendingCount(), 0);

    c.startPomodoro();
    EXPECT_EQ(c.wakeDate(), in(1500));
    c.resume(slow.id);
    EXPECT_EQ(c.wakeDate(), in(180));
    // An end nearly due is not aimed at sooner than 0.05 s from now.
    c.startTimer(0.01);
    EXPECT_EQ(c.wakeDate(), in(0.05));
    clock.advance(0.05);
    EXPECT_TRUE(c.timers().front().isFinished());
    EXPECT_EQ(c.wakeDate(), in(180 - 0.05));
    EXPECT_EQ(clock.pendingCount(), 1);
}

TEST_F(Center, StartingNamesByDurationAndAZeroLengthCompletesInTheSameCall) {
    TimerCenter& c = make();
    c.startTimer(300);
    c.startTimer(1500);
    EXPECT_EQ(c.timers().front().label, "25:00");
    EXPECT_EQ(c.timers().back().label, "5:00");
    const CountdownTimer zero = c.startTimer(0);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(std::get<CountdownDone>(reports[0]).timer.id, zero.id);
    EXPECT_TRUE(c.timers().front().isFinished());
    EXPECT_EQ(c.timers().front().label, "0:00");

    // One live activity per running countdown.
    ASSERT_EQ(activity.live().size(), 2);
    const LiveActivity* ear = live(TimerCenter::activityID(c.timers()[1].id));
    ASSERT_TRUE(ear);
    EXPECT_EQ(ear->source, "timers");
    EXPECT_EQ(ear->symbol, "timer");
    EXPECT_EQ(ear->title, "25:00");
    EXPECT_EQ(ear->priority, 5);
    EXPECT_TRUE(ear->isCancellable);
    EXPECT_EQ(ear->countdown->end.toMSecsSinceEpoch() - ear->countdown->start.toMSecsSinceEpoch(), 1500000);
    EXPECT_TRUE(ear->id.startsWith("timers.") && ear->id.mid(7) == ear->id.mid(7).toUpper());
}

TEST_F(Center, PauseResumeAndTheEarsRange) {
    TimerCenter& c = make();
    const CountdownTimer t = c.startTimer(300);
    clock.advance(60);
    c.pause(t.id);
    EXPECT_EQ(c.timers().front().state, CountdownState::paused(240));
    EXPECT_EQ(live(TimerCenter::activityID(t.id)), nullptr);
    clock.advance(120);
    c.resume(t.id);
    // The end moved two minutes later; the ear's range still shows a fifth done.
    const QDateTime end = c.timers().front().state.asRunning()->endDate;
    EXPECT_EQ(end, t.state.asRunning()->endDate.addSecs(120));
    const LiveActivity* ear = live(TimerCenter::activityID(t.id));
    ASSERT_TRUE(ear);
    EXPECT_DOUBLE_EQ(*ear->progressAt(clock.now()), 0.2);

    // A negative length (a hand-edited file) gives a range that does not start after its end.
    CountdownTimer odd = c.startTimer(-30);
    EXPECT_TRUE(c.timers().front().isFinished());
    c.restart(odd.id);
    EXPECT_TRUE(c.timers().front().isFinished());  // due again at once
    c.startTimer(1e300, "enorme");
    ear = live(TimerCenter::activityID(c.timers().front().id));
    ASSERT_TRUE(ear);
    EXPECT_LE(ear->countdown->start, ear->countdown->end);
}

TEST_F(Center, CancellingAnEarRemovesItsCountdownOrEndsTheSession) {
    TimerCenter& c = make();
    const CountdownTimer keep = c.startTimer(300, "fica");
    const CountdownTimer drop = c.startTimer(300, "sai");
    c.startPomodoro();
    // The pomodoro first, then the countdowns in the order they appeared.
    EXPECT_EQ(liveIDs(), QStringList({TimerCenter::pomodoroActivityID, TimerCenter::activityID(keep.id),
                                      TimerCenter::activityID(drop.id)}));
    EXPECT_EQ(live(TimerCenter::pomodoroActivityID)->priority, 6);
    EXPECT_EQ(live(TimerCenter::pomodoroActivityID)->symbol, "brain.head.profile");

    activity.cancel(TimerCenter::activityID(drop.id));
    ASSERT_EQ(c.timers().size(), 1u);
    EXPECT_EQ(c.timers().front().id, keep.id);
    EXPECT_EQ(stored()["timers"].size(), 1u);

    activity.cancel(TimerCenter::pomodoroActivityID);
    EXPECT_FALSE(c.pomodoro());
    EXPECT_FALSE(stored().contains("pomodoro"));
    EXPECT_TRUE(c.history().empty());
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(liveIDs(), QStringList({TimerCenter::activityID(keep.id)}));

    // Once the center is gone the handler does nothing.
    center.reset();
    activity.cancel(TimerCenter::activityID(keep.id));
    EXPECT_TRUE(activity.live().isEmpty());
}

TEST_F(Center, APastDueFocusPhaseReadFromTheFileIsRecordedAtItsEndAndTheNextPhaseStartsAtLaunch) {
    const QDateTime end = clock.now().addSecs(-10 * 60);
    for (bool autoAdvance : {false, true}) {
        SCOPED_TRACE(autoAdvance);
        reports.clear();
        writeFile({{"timers", Json::array()}, {"presets", {60, 300}}, {"history", Json::array()},
                   {"pomodoro", focusSession(end)}});
        config.autoAdvance = autoAdvance;
        TimerCenter& c = make();
        // Loading alone changes nothing.
        EXPECT_EQ(c.pomodoro()->phase, PomodoroPhase::focus);
        EXPECT_TRUE(activity.live().isEmpty());
        c.evaluate();

        ASSERT_EQ(c.history().size(), 1u);
        EXPECT_EQ(c.history()[0].date, end);
        EXPECT_EQ(c.history()[0].minutes, 25);
        EXPECT_EQ(c.focusSessionsToday(), 1);
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(std::get<PomodoroDone>(reports[0]), (PomodoroDone{PomodoroPhase::focus, PomodoroPhase::shortBreak}));
        EXPECT_EQ(c.pomodoro()->completedFocus, 1);
        EXPECT_EQ(c.pomodoro()->phase, PomodoroPhase::shortBreak);
        EXPECT_EQ(c.pomodoro()->timer.label, "Pausa curta");
        if (autoAdvance) {
            EXPECT_EQ(c.pomodoro()->timer.state, CountdownState::running(in(300)));
            ASSERT_TRUE(live(TimerCenter::pomodoroActivityID));
            EXPECT_EQ(live(TimerCenter::pomodoroActivityID)->symbol, "cup.and.saucer.fill");
        } else {
            EXPECT_EQ(c.pomodoro()->timer.state, CountdownState::paused(300));
            EXPECT_TRUE(activity.live().isEmpty());
            EXPECT_FALSE(c.wakeDate());
            // The break starts with its full length when resumed.
            clock.advance(45);
            c.togglePomodoroPause();
            EXPECT_EQ(c.pomodoro()->timer.state, CountdownState::running(in(300)));
            EXPECT_TRUE(live(TimerCenter::pomodoroActivityID));
        }
        EXPECT_EQ(stored()["history"][0]["date"], json::formatDate(end));
        c.stopPomodoro();
    }
}

TEST_F(Center, AFocusTimerOf150SecondsRecordsTwoMinutesAndTheHistoryKeeps500) {
    // 600 records read from the file stay until a record is added.
    Json history = Json::array();
    for (int i = 0; i < 600; ++i)
        history.push_back({{"id", QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString()},
                           {"date", json::formatDate(clock.now().addDays(-1 - i))},
                           {"minutes", 25}});
    const Json oldest = history[499];
    writeFile({{"timers", Json::array()}, {"presets", Json::array()}, {"history", history},
               {"pomodoro", focusSession(clock.now().addSecs(150), 0, 150)}});
    TimerCenter& c = make();
    c.evaluate();
    EXPECT_EQ(c.history().size(), 600u);
    EXPECT_TRUE(c.presets().empty());  // stored presets replace the defaults, even none
    clock.advance(150);
    ASSERT_EQ(c.history().size(), 500u);
    EXPECT_EQ(c.history().front().minutes, 2);
    EXPECT_EQ(c.history().back().id, QUuid::fromString(QString::fromStdString(history[498]["id"])));
    EXPECT_NE(c.history().back().id, QUuid::fromString(QString::fromStdString(oldest["id"])));
    EXPECT_EQ(c.focusSessionsToday(), 1);
    EXPECT_EQ(stored()["history"].size(), 500u);
}

TEST_F(Center, SkippingChoosesTheBreakAsIfCompletedButKeepsTheCount) {
    TimerCenter& c = make();
    c.startPomodoro();
    for (int i = 0; i < 3; ++i) {
        clock.advance(1500);  // focus ends
        clock.advance(300);   // short break ends
    }
    EXPECT_EQ(c.pomodoro()->completedFocus, 3);
    EXPECT_EQ(c.history().size(), 3u);
    c.skipPomodoroPhase();  // the fourth focus phase
    EXPECT_EQ(c.pomodoro()->phase, PomodoroPhase::longBreak);
    EXPECT_EQ(c.pomodoro()->completedFocus, 3);
    EXPECT_EQ(c.history().size(), 3u);
    const size_t reported = reports.size();
    clock.advance(900);
    EXPECT_EQ(c.pomodoro()->phase, PomodoroPhase::focus);
    clock.advance(1500);
    EXPECT_EQ(c.pomodoro()->completedFocus, 4);
    EXPECT_EQ(c.pomodoro()->phase, PomodoroPhase::longBreak);
    EXPECT_EQ(reports.size(), reported + 2);

    // Pausing for two minutes moves the phase's end two minutes later.
    const QDateTime end = c.pomodoro()->timer.state.asRunning()->endDate;
    c.togglePomodoroPause();
    EXPECT_EQ(liveIDs(), QStringList());
    clock.advance(120);
    c.togglePomodoroPause();
    EXPECT_EQ(c.pomodoro()->timer.state.asRunning()->endDate, end.addSecs(120));
}

TEST_F(Center, PresetsStayAscendingWithoutDuplicates) {
    TimerCenter& c = make();
    EXPECT_EQ(c.presets(), (std::vector<double>{60, 300, 600, 1500}));
    for (double ignored : {0.0, -5.0, 300.0, std::nan("")})
        EXPECT_FALSE(writes([&] { c.addPreset(ignored); })) << ignored;
    EXPECT_EQ(c.presets(), (std::vector<double>{60, 300, 600, 1500}));
    EXPECT_TRUE(writes([&] { c.addPreset(120); }));
    EXPECT_EQ(c.presets(), (std::vector<double>{60, 120, 300, 600, 1500}));
    c.removePreset(600);
    EXPECT_EQ(c.presets(), (std::vector<double>{60, 120, 300, 1500}));
    EXPECT_EQ(stored()["presets"], Json({60.0, 120.0, 300.0, 1500.0}));
}

TEST_F(Center, OperationsOnNothingWriteNothingExceptRemoveAndStop) {
    TimerCenter& c = make();
    const QUuid nobody = QUuid::createUuid();
    EXPECT_FALSE(writes([&] { c.togglePomodoroPause(); }));
    EXPECT_FALSE(writes([&] { c.skipPomodoroPhase(); }));
    EXPECT_FALSE(writes([&] { c.pause(nobody); }));
    EXPECT_FALSE(writes([&] { c.resume(nobody); }));
    EXPECT_FALSE(writes([&] { c.restart(nobody); }));
    EXPECT_TRUE(writes([&] { c.remove(nobody); }));
    EXPECT_TRUE(writes([&] { c.stopPomodoro(); }));
    EXPECT_FALSE(writes([&] { c.evaluate(); }));  // nothing finished

    // Observers hear only of real changes.
    QSignalSpy timersChanged(&c, &TimerCenter::timersChanged);
    c.remove(nobody);
    EXPECT_EQ(timersChanged.count(), 0);
    c.clearFinished();
    EXPECT_EQ(timersChanged.count(), 0);
    c.startTimer(0);
    c.startTimer(30);
    EXPECT_EQ(timersChanged.count(), 3);  // two starts, one finish
    c.clearFinished();
    EXPECT_EQ(c.timers().size(), 1u);
    EXPECT_EQ(timersChanged.count(), 4);
}

TEST_F(Center, FocusSessionsTodayCountsTheLocalCalendarDay) {
    const QDateTime todayLocal(clock.now().toLocalTime().date(), QTime(0, 30), Qt::LocalTime);
    Json history = Json::array();
    for (const QDateTime& d : {todayLocal, todayLocal.addSecs(-3600), todayLocal.addDays(1), clock.now()})
        history.push_back({{"id", QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString()},
                           {"date", json::formatDate(d)}, {"minutes", 25}});
    writeFile({{"timers", Json::array()}, {"presets", Json::array()}, {"history", history}});
    EXPECT_EQ(make().focusSessionsToday(), 2);
}

TEST_F(Center, FilesWithoutAPomodoroLoadAndFilesWithoutAHistoryAreSetAside) {
    writeFile({{"timers", Json::array({runningTimer("11111111-2222-4333-8444-555555555555", "Lido", 90,
                                                     clock.now().addSecs(30))})},
               {"presets", {90}}, {"history", Json::array()}});
    {
        TimerCenter& c = make();
        EXPECT_FALSE(c.loadIssue());
        EXPECT_FALSE(c.pomodoro());
        ASSERT_EQ(c.timers().size(), 1u);
        EXPECT_EQ(c.timers().front().label, "Lido");
        EXPECT_EQ(c.presets(), std::vector<double>{90});
    }

    clock.setNow(QDateTime::fromSecsSinceEpoch(1772442000, Qt::UTC));
    writeFile({{"timers", Json::array()}, {"presets", {90}}});
    TimerCenter& c = make();
    EXPECT_TRUE(c.timers().empty());
    EXPECT_EQ(c.presets(), TimerCenter::defaultPresets);
    EXPECT_EQ(c.loadIssue(), "Timers: os dados salvos estavam ilegíveis e foram isolados em timers.corrupt-1772442000.json. "
                             "A lista recomeçou vazia.");
    EXPECT_TRUE(QFileInfo::exists(dir.file("timers.corrupt-1772442000.json")));
    EXPECT_FALSE(QFileInfo::exists(file()));
    QSignalSpy issues(&c, &TimerCenter::issuesChanged);
    c.dismissIssues();
    EXPECT_FALSE(c.loadIssue());
    EXPECT_EQ(issues.count(), 1);
    EXPECT_FALSE(QFileInfo::exists(file()));  // dismissing writes nothing
}

TEST_F(Center, ASealedFileIsNeverReplacedAndAFailedSaveIsLabelled) {
    const DataCipher cipher = DataCipher::create(*DataCipher::generateKeyData()).value();
    const QByteArray sealed = cipher.seal(R"({"timers":[],"presets":[],"history":[]})").value();
    test::writeAll(file(), sealed);
    TimerCenter& c = make();
    EXPECT_EQ(c.loadIssue(),
              "Timers: os dados estão criptografados e a chave não está disponível. Nada foi alterado nem será gravado.");
    c.startTimer(60);
    EXPECT_EQ(test::readAll(file()), sealed);
    EXPECT_FALSE(c.lastSaveError());
    c.dismissIssues();
    c.startTimer(60);
    EXPECT_EQ(test::readAll(file()), sealed);
    ASSERT_TRUE(c.lastSaveError());
    EXPECT_TRUE(c.lastSaveError()->startsWith("Timers: não foi possível salvar (")) << c.lastSaveError()->toStdString();
    EXPECT_EQ(c.timers().size(), 2u);  // memory keeps what failed to save

    // A folder that cannot be made: the error is shown until a save succeeds.
    test::writeAll(dir.file("blocked"), "a file, not a folder");
    TimerCenter elsewhere(TimerCenter::Store(dir.file("blocked/timers.json"), std::nullopt, clock), nullptr, clock);
    elsewhere.startTimer(60);
    ASSERT_TRUE(elsewhere.lastSaveError());
    EXPECT_TRUE(elsewhere.lastSaveError()->startsWith("Timers: não foi possível salvar ("));
    QFile::remove(dir.file("blocked"));
    elsewhere.startTimer(60);
    EXPECT_FALSE(elsewhere.lastSaveError());
}
