#include "core/timers/TimerCenter.h"

#include "core/activity/ActivityCenter.h"
#include "core/logging/Log.h"
#include "core/support/Clock.h"
#include "core/timers/TimerMath.h"

#include <QPointer>

#include <algorithm>

namespace velto {

const QString TimerCenter::pomodoroActivityID = QStringLiteral("timers.pomodoro");
const QString TimerCenter::activitySource = QStringLiteral("timers");
const QString TimerCenter::issueLabel = QStringLiteral("Timers");
const std::vector<double> TimerCenter::defaultPresets{60, 300, 600, 1500};

namespace {
constexpr int kCountdownPriority = 5;
constexpr int kPomodoroPriority = 6;

QString phaseSymbol(PomodoroPhase phase) {
    return phase == PomodoroPhase::focus ? QStringLiteral("brain.head.profile") : QStringLiteral("cup.and.saucer.fill");
}

// The ear of a running timer: its range runs from end − duration to the end, so a countdown
// paused and resumed still shows the right share done; a negative length (only a hand-edited
// file has one) gives an empty range at the end.
LiveActivity activityOf(const CountdownTimer& timer, QString id, QString symbol, int priority) {
    const QDateTime end = timer.state.asRunning()->endDate;
    LiveActivity a;
    a.id = std::move(id);
    a.source = TimerCenter::activitySource;
    a.symbol = std::move(symbol);
    a.title = timer.label;
    a.countdown = DateRange{std::min(timer_math::addSeconds(end, -timer.duration), end), end};
    a.priority = priority;
    a.isCancellable = true;
    return a;
}
}  // namespace

TimerCenter::TimerCenter(std::optional<Store> store, ActivityCenter* activity, Clock& clock, QObject* parent)
    : QObject(parent), m_clock(clock), m_store(std::move(store)), m_activity(activity) {
    if (!m_store) return;
    auto result = m_store->load();
    if (result.value) {
        m_timers = std::move(result.value->timers);
        m_presets = std::move(result.value->presets);
        m_pomodoro = std::move(result.value->pomodoro);
        m_history = std::move(result.value->history);
    }
    m_issues.setLoadIssue(result.issue(issueLabel));
}

TimerCenter::~TimerCenter() {
    if (m_wake) m_clock.cancel(m_wake);
}

QString TimerCenter::activityID(const QUuid& timerID) {
    return QStringLiteral("timers.") + timerID.toString(QUuid::WithoutBraces).toUpper();
}

// ---- evaluation -------------------------------------------------------------------------------

void TimerCenter::evaluate() { evaluate(false); }

void TimerCenter::evaluate(bool saveAlways) {
    const QDateTime now = m_clock.now();
    std::vector<Completion> completions;

    std::vector<CountdownTimer> timers = m_timers;
    for (CountdownTimer& timer : timers) {
        const auto* running = timer.state.asRunning();
        if (!running || running->endDate > now) continue;
        timer.state = CountdownState::finished(running->endDate);
        completions.push_back(CountdownCompletion{timer});
    }
    setTimers(std::move(timers));

    if (m_pomodoro) {
        const auto* running = m_pomodoro->timer.state.asRunning();
        if (running && running->endDate <= now) {
            PomodoroSession session = *m_pomodoro;
            const PomodoroPhase ended = session.phase;
            if (ended == PomodoroPhase::focus) {
                std::vector<PomodoroRecord> history = m_history;
                history.insert(history.begin(),
                               PomodoroRecord(QUuid::createUuid(), running->endDate,
                                              timer_math::truncated(session.timer.duration / 60)));
                if (history.size() > static_cast<size_t>(kHistoryLimit)) history.resize(kHistoryLimit);
                setHistory(std::move(history));
            }
            session.advance(m_config, now);
            const PomodoroPhase next = session.phase;
            setPomodoro(std::move(session));
            completions.push_back(PomodoroCompletion{ended, next});
        }
    }

    publishActivities();
    scheduleWake();
    if (saveAlways || !completions.empty()) save();
    // A receiver may call back into the center; it works on copies of the reports.
    for (const Completion& completion : completions) Q_EMIT completed(completion);
}

void TimerCenter::publishActivities() {
    if (!m_activity) return;
    QPointer<TimerCenter> self(this);
    for (const CountdownTimer& timer : m_timers) {
        const QString id = activityID(timer.id);
        if (!timer.isRunning()) {
            hide(id);
            continue;
        }
        show(activityOf(timer, id, QStringLiteral("timer"), kCountdownPriority), [self, timerID = timer.id] {
            if (self) self->remove(timerID);
        });
    }
    if (m_pomodoro && m_pomodoro->timer.isRunning()) {
        show(activityOf(m_pomodoro->timer, pomodoroActivityID, phaseSymbol(m_pomodoro->phase), kPomodoroPriority),
             [self] {
                 if (self) self->endSession();
             });
    } else {
        hide(pomodoroActivityID);
    }
}

const LiveActivity* TimerCenter::shownActivity(const QString& id) const {
    const auto& live = m_activity->live();
    auto it = std::find_if(live.begin(), live.end(), [&](const LiveActivity& a) { return a.id == id; });
    return it == live.end() ? nullptr : &*it;
}

// Only real changes reach the feed: an ear that is already shown as it is stays untouched, so
// nothing beside the notch is rebuilt for an operation that did not change it.
void TimerCenter::show(const LiveActivity& activity, std::function<void()> onCancel) {
    const LiveActivity* shown = shownActivity(activity.id);
    if (shown && *shown == activity) return;
    m_activity->upsert(activity, std::move(onCancel));
}

void TimerCenter::hide(const QString& id) {
    if (shownActivity(id)) m_activity->finish(id);
}

void TimerCenter::scheduleWake() {
    if (m_wake) m_clock.cancel(m_wake);
    m_wake = 0;
    m_wakeDate.reset();
    std::optional<QDateTime> earliest;
    auto consider = [&](const CountdownTimer& timer) {
        if (const auto* r = timer.state.asRunning(); r && (!earliest || r->endDate < *earliest)) earliest = r->endDate;
    };
    for (const CountdownTimer& timer : m_timers) consider(timer);
    if (m_pomodoro) consider(m_pomodoro->timer);
    if (!earliest) return;
    const QDateTime soonest = m_clock.now().addMSecs(static_cast<qint64>(kMinimumWakeDelay * 1000));
    m_wakeDate = std::max(*earliest, soonest);
    QPointer<TimerCenter> self(this);
    m_wake = m_clock.scheduleAt(*m_wakeDate, [self] {
        if (!self) return;
        self->m_wake = 0;
        self->m_wakeDate.reset();
        self->evaluate();
    });
}

void TimerCenter::save() {
    if (!m_store) {
        setLastSaveError(std::nullopt);
        return;
    }
    const auto saved = m_store->save(Snapshot{m_timers, m_presets, m_pomodoro, m_history});
    if (saved) {
        setLastSaveError(std::nullopt);
        return;
    }
    Log::error(Log::storage(), QStringLiteral("Falha ao salvar timers: %1").arg(saved.error().description()));
    setLastSaveError(Store::saveIssue(saved.error(), issueLabel, m_issues.loadIssue()));
}

// ---- countdowns -------------------------------------------------------------------------------

CountdownTimer TimerCenter::startTimer(double duration, const std::optional<QString>& label) {
    CountdownTimer timer(QUuid::createUuid(), label ? *label : format(duration), duration, m_clock.now());
    std::vector<CountdownTimer> timers = m_timers;
    timers.insert(timers.begin(), timer);
    setTimers(std::move(timers));
    evaluateAndSave();
    return timer;
}

bool TimerCenter::mutate(const QUuid& id, const std::function<void(CountdownTimer&)>& change) {
    std::vector<CountdownTimer> timers = m_timers;
    auto it = std::find_if(timers.begin(), timers.end(), [&](const CountdownTimer& t) { return t.id == id; });
    if (it == timers.end()) return false;
    change(*it);
    setTimers(std::move(timers));
    evaluateAndSave();
    return true;
}

void TimerCenter::pause(const QUuid& id) {
    mutate(id, [now = m_clock.now()](CountdownTimer& t) { t.pause(now); });
}

void TimerCenter::resume(const QUuid& id) {
    mutate(id, [now = m_clock.now()](CountdownTimer& t) { t.resume(now); });
}

void TimerCenter::restart(const QUuid& id) {
    mutate(id, [now = m_clock.now()](CountdownTimer& t) { t.restart(now); });
}

void TimerCenter::remove(const QUuid& id) {
    std::vector<CountdownTimer> timers = m_timers;
    std::erase_if(timers, [&](const CountdownTimer& t) { return t.id == id; });
    setTimers(std::move(timers));
    if (m_activity) hide(activityID(id));
    evaluateAndSave();
}

void TimerCenter::clearFinished() {
    std::vector<CountdownTimer> timers = m_timers;
    std::erase_if(timers, [](const CountdownTimer& t) { return t.isFinished(); });
    setTimers(std::move(timers));
    evaluateAndSave();
}

// ---- presets ----------------------------------------------------------------------------------

void TimerCenter::addPreset(double seconds) {
    if (!(seconds > 0) || std::find(m_presets.begin(), m_presets.end(), seconds) != m_presets.end()) return;
    std::vector<double> presets = m_presets;
    presets.push_back(seconds);
    std::sort(presets.begin(), presets.end());
    setPresets(std::move(presets));
    evaluateAndSave();
}

void TimerCenter::removePreset(double seconds) {
    std::vector<double> presets = m_presets;
    std::erase(presets, seconds);
    setPresets(std::move(presets));
    evaluateAndSave();
}

// ---- pomodoro ---------------------------------------------------------------------------------

void TimerCenter::startPomodoro() {
    setPomodoro(PomodoroSession(m_config, m_clock.now()));
    evaluateAndSave();
}

void TimerCenter::togglePomodoroPause() {
    if (!m_pomodoro) return;
    PomodoroSession session = *m_pomodoro;
    const QDateTime now = m_clock.now();
    if (session.timer.isRunning()) session.timer.pause(now);
    else session.timer.resume(now);
    setPomodoro(std::move(session));
    evaluateAndSave();
}

void TimerCenter::skipPomodoroPhase() {
    if (!m_pomodoro) return;
    PomodoroSession session = *m_pomodoro;
    const std::int64_t completed = session.completedFocus;
    session.advance(m_config, m_clock.now());
    session.completedFocus = completed;
    setPomodoro(std::move(session));
    evaluateAndSave();
}

void TimerCenter::stopPomodoro() { endSession(); }

void TimerCenter::endSession() {
    setPomodoro(std::nullopt);
    if (m_activity) hide(pomodoroActivityID);
    evaluateAndSave();
}

int TimerCenter::focusSessionsToday() const {
    const QDate today = m_clock.now().toLocalTime().date();
    return static_cast<int>(std::count_if(m_history.begin(), m_history.end(), [&](const PomodoroRecord& r) {
        return r.date.toLocalTime().date() == today;
    }));
}

void TimerCenter::clearHistory() {
    setHistory({});
    evaluateAndSave();
}

void TimerCenter::dismissIssues() {
    if (m_issues.dismiss()) Q_EMIT issuesChanged();
}

// ---- observed fields --------------------------------------------------------------------------

namespace {
// Assigns only a different value; true when it did.
template <class T>
bool changed(T& field, T value) {
    if (field == value) return false;
    field = std::move(value);
    return true;
}
}  // namespace

void TimerCenter::setTimers(std::vector<CountdownTimer> timers) {
    if (changed(m_timers, std::move(timers))) Q_EMIT timersChanged();
}

void TimerCenter::setPresets(std::vector<double> presets) {
    if (changed(m_presets, std::move(presets))) Q_EMIT presetsChanged();
}

void TimerCenter::setPomodoro(std::optional<PomodoroSession> session) {
    if (changed(m_pomodoro, std::move(session))) Q_EMIT pomodoroChanged();
}

void TimerCenter::setHistory(std::vector<PomodoroRecord> history) {
    if (changed(m_history, std::move(history))) Q_EMIT historyChanged();
}

void TimerCenter::setLastSaveError(std::optional<QString> text) {
    if (m_issues.setSaveError(std::move(text))) Q_EMIT issuesChanged();
}

// ---- file -------------------------------------------------------------------------------------

Json toJson(const TimerCenter::Snapshot& snapshot) {
    Json j{{"timers", json::encode(snapshot.timers)},
           {"presets", json::encode(snapshot.presets)},
           {"history", json::encode(snapshot.history)}};
    json::setOptional(j, "pomodoro", snapshot.pomodoro);
    return j;
}

void fromJson(const Json& j, TimerCenter::Snapshot& snapshot) {
    snapshot.timers = json::field<std::vector<CountdownTimer>>(j, "timers");
    snapshot.presets = json::field<std::vector<double>>(j, "presets");
    snapshot.pomodoro = json::optionalField<PomodoroSession>(j, "pomodoro");
    snapshot.history = json::field<std::vector<PomodoroRecord>>(j, "history");
}

}  // namespace velto
