#pragma once

#include "core/activity/LiveActivity.h"
#include "core/persistence/JSONFileStore.h"
#include "core/persistence/StoreIssues.h"
#include "core/timers/CountdownTimer.h"
#include "core/timers/PomodoroConfig.h"
#include "core/timers/PomodoroRecord.h"
#include "core/timers/PomodoroSession.h"
#include "core/timers/TimerFormat.h"

#include <QObject>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>
#include <variant>
#include <vector>

namespace velto {

class ActivityCenter;
class Clock;

// Every countdown and the one pomodoro session of the program. It finishes what runs out, also
// while the panel is closed, through one wake aimed at the earliest end date (Clock::scheduleAt:
// a wall clock set forward or a machine that slept finishes them at once); it reports each
// completion to its handler, shows every running item as a live activity beside the collapsed
// notch, keeps the history of focus phases and writes its whole state to timers.json, always
// plain, after every change. Main thread.
//
//   center.setConfig(settings.settings().pomodoro);  // again whenever the settings change
//   connect(&center, &TimerCenter::completed, &announcer, &TimerAnnouncer::announce);
//   center.evaluate();                       // what ran out while the program was closed
//   center.startTimer(300);                  // "5:00", at the front of timers()
class TimerCenter : public QObject {
    Q_OBJECT

public:
    // The content of timers.json; "pomodoro" is left out when there is no session, the other
    // three keys are required.
    struct Snapshot {
        std::vector<CountdownTimer> timers;
        std::vector<double> presets;
        std::optional<PomodoroSession> pomodoro;
        std::vector<PomodoroRecord> history;
        bool operator==(const Snapshot&) const = default;
    };
    using Store = JSONFileStore<Snapshot>;

    // A countdown that finished (in its finished state), or a pomodoro phase that ended and the
    // one that follows it.
    struct CountdownCompletion {
        CountdownTimer timer;
        bool operator==(const CountdownCompletion&) const = default;
    };
    struct PomodoroCompletion {
        PomodoroPhase finished;
        PomodoroPhase next;
        bool operator==(const PomodoroCompletion&) const = default;
    };
    using Completion = std::variant<CountdownCompletion, PomodoroCompletion>;

    static constexpr int kHistoryLimit = 500;
    // The earliest a wake is aimed after now, so that an end due or nearly due never spins.
    static constexpr double kMinimumWakeDelay = 0.05;
    static const QString pomodoroActivityID;  // "timers.pomodoro"
    static const QString activitySource;      // "timers"
    static const QString issueLabel;          // "Timers"
    static const std::vector<double> defaultPresets;  // 60, 300, 600, 1500

    // Loads the store once (none: works in memory and writes nothing); neither evaluates nor arms
    // a wake. Live activities go to `activity` when one is given.
    TimerCenter(std::optional<Store> store, ActivityCenter* activity, Clock& clock, QObject* parent = nullptr);
    ~TimerCenter() override;

    const std::vector<CountdownTimer>& timers() const { return m_timers; }
    const std::vector<double>& presets() const { return m_presets; }
    const std::optional<PomodoroSession>& pomodoro() const { return m_pomodoro; }
    const std::vector<PomodoroRecord>& history() const { return m_history; }
    const std::optional<QString>& loadIssue() const { return m_issues.loadIssue(); }
    const std::optional<QString>& lastSaveError() const { return m_issues.lastSaveError(); }

    // The pomodoro settings the next phase starts with (default: PomodoroConfig()).
    void setConfig(const PomodoroConfig& config) { m_config = config; }

    // Finishes what is due (a countdown at its own end date; one pomodoro phase at most, the next
    // starting now), publishes the live activities, aims the wake at the next end, saves when
    // something finished and reports, countdowns in list order, then the pomodoro.
    void evaluate();
    void start() { evaluate(); }
    // The date the wake is aimed at, none when nothing runs.
    std::optional<QDateTime> wakeDate() const { return m_wakeDate; }

    // Countdowns. A new one goes to the front, named format(duration) without a label. The
    // operations by id do nothing when no countdown has it (remove still evaluates and saves).
    CountdownTimer startTimer(double duration, const std::optional<QString>& label = std::nullopt);
    void pause(const QUuid& id);
    void resume(const QUuid& id);
    void restart(const QUuid& id);
    void remove(const QUuid& id);
    void clearFinished();

    // Presets in seconds, kept ascending: only a positive value not yet present is added.
    void addPreset(double seconds);
    void removePreset(double seconds);

    // The pomodoro. Toggle and skip do nothing without a session; skipping neither records nor
    // reports, and keeps the count of completed focus phases.
    void startPomodoro();
    void togglePomodoroPause();
    void skipPomodoroPhase();
    void stopPomodoro();
    // Records dated on the current day of the local calendar.
    int focusSessionsToday() const;
    void clearHistory();

    void dismissIssues();

    // Seconds as the timers show them: TimerFormat::format.
    static QString format(double seconds) { return TimerFormat::format(seconds); }
    // The live activity id of a countdown: "timers." and its UUID.
    static QString activityID(const QUuid& timerID);

Q_SIGNALS:
    // Once per completion, after the state is saved.
    void completed(const velto::TimerCenter::Completion& completion);
    void timersChanged();
    void presetsChanged();
    void pomodoroChanged();
    void historyChanged();
    void issuesChanged();

private:
    void evaluate(bool saveAlways);
    // An operation's end: the evaluation, with one write before the reports.
    void evaluateAndSave() { evaluate(true); }
    void save();
    void publishActivities();
    void scheduleWake();
    bool mutate(const QUuid& id, const std::function<void(CountdownTimer&)>& change);
    void endSession();
    // The live activity shown under `id` now, if any.
    const LiveActivity* shownActivity(const QString& id) const;
    void show(const LiveActivity& activity, std::function<void()> onCancel);
    void hide(const QString& id);

    void setTimers(std::vector<CountdownTimer> timers);
    void setPresets(std::vector<double> presets);
    void setPomodoro(std::optional<PomodoroSession> session);
    void setHistory(std::vector<PomodoroRecord> history);
    void setLastSaveError(std::optional<QString> text);

    Clock& m_clock;
    std::optional<Store> m_store;
    ActivityCenter* m_activity;
    std::vector<CountdownTimer> m_timers;
    std::vector<double> m_presets = defaultPresets;
    std::optional<PomodoroSession> m_pomodoro;
    std::vector<PomodoroRecord> m_history;
    StoreIssues m_issues;
    PomodoroConfig m_config;
    quint64 m_wake = 0;
    std::optional<QDateTime> m_wakeDate;
};

Json toJson(const TimerCenter::Snapshot& snapshot);
void fromJson(const Json& j, TimerCenter::Snapshot& snapshot);

}  // namespace velto
