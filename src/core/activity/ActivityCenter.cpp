#include "core/activity/ActivityCenter.h"

#include "core/logging/Log.h"

#include <algorithm>

namespace velto {

ActivityCenter::ActivityCenter(std::optional<Store> store, int retentionDays, Clock& clock, QObject* parent)
    : QObject(parent),
      m_clock(clock),
      m_store(std::move(store)),
      m_retentionDays(retentionDays),
      m_save(clock, kSaveDelay, [this] { flush(); }) {
    if (!m_store) return;
    // The store logs every other outcome; the history then simply starts empty.
    auto loaded = m_store->load();
    m_issues.setLoadIssue(loaded.issue(storeLabel()));
    if (loaded.kind != Store::LoadResult::Kind::loaded || !loaded.value) return;
    m_history = QList<ActivityEvent>(loaded.value->begin(), loaded.value->end());
    m_history = pruned(std::move(m_history), m_clock.now());
}

// The timers go with the center, so they never reach a destroyed one.
ActivityCenter::~ActivityCenter() {
    if (m_feedbackTimer) m_clock.cancel(m_feedbackTimer);
}

void ActivityCenter::post(const ActivityEvent& event, Presentation presentation) {
    if (presentation != Presentation::historyOnly) {
        if (m_feedback != event) {
            m_feedback = event;
            Q_EMIT feedbackChanged();
        }
        if (m_feedbackTimer) m_clock.cancel(m_feedbackTimer);
        const double duration =
            event.hasFiles() ? std::max(kFeedbackWithFilesDuration, kFeedbackDuration) : kFeedbackDuration;
        m_feedbackTimer = m_clock.schedule(duration, [this, id = event.id] {
            m_feedbackTimer = 0;
            dismissFeedback(id);
        });
        if (presentation == Presentation::transientOnly) return;
    }
    QList<ActivityEvent> history = m_history;
    history.prepend(event);
    m_history = pruned(std::move(history), m_clock.now());
    Q_EMIT historyChanged();
    scheduleSave();
}

void ActivityCenter::dismissFeedback(const std::optional<QUuid>& id) {
    if (!m_feedback) return;
    if (id && *id != m_feedback->id) return;
    m_feedback.reset();
    Q_EMIT feedbackChanged();
}

void ActivityCenter::upsert(const LiveActivity& activity, std::function<void()> onCancel) {
    auto it = std::find_if(m_live.begin(), m_live.end(), [&](const LiveActivity& a) { return a.id == activity.id; });
    if (it != m_live.end()) *it = activity;
    else m_live.push_back(activity);
    // Stable: equal priorities keep the order in which they were added.
    std::stable_sort(m_live.begin(), m_live.end(),
                     [](const LiveActivity& a, const LiveActivity& b) { return a.priority > b.priority; });
    if (onCancel) m_cancelHandlers[activity.id] = std::move(onCancel);
    Q_EMIT liveChanged();
}

void ActivityCenter::finish(const QString& id, std::optional<ActivityEvent> outcome) {
    m_live.removeIf([&](const LiveActivity& a) { return a.id == id; });
    m_cancelHandlers.erase(id);
    Q_EMIT liveChanged();
    if (outcome) post(*outcome, Presentation::standard);
}

void ActivityCenter::cancel(const QString& id) {
    std::function<void()> handler;
    if (auto it = m_cancelHandlers.find(id); it != m_cancelHandlers.end()) {
        handler = std::move(it->second);
        m_cancelHandlers.erase(it);
    }
    m_live.removeIf([&](const LiveActivity& a) { return a.id == id; });
    Q_EMIT liveChanged();
    if (handler) handler();
}

QList<ActivityEvent> ActivityCenter::pruned(QList<ActivityEvent> history, const QDateTime& now) const {
    const QDateTime cutoff = now.addSecs(-static_cast<qint64>(std::max(m_retentionDays, 0)) * 86400);
    history.removeIf([&](const ActivityEvent& event) { return event.date < cutoff; });
    if (history.size() > kHistoryLimit) history.resize(kHistoryLimit);
    return history;
}

void ActivityCenter::prune(const QDateTime& now) { setHistory(pruned(m_history, now)); }

void ActivityCenter::clearHistory() {
    m_history.clear();
    Q_EMIT historyChanged();
    scheduleSave();
}

void ActivityCenter::setHistory(QList<ActivityEvent> history) {
    if (history == m_history) return;
    m_history = std::move(history);
    Q_EMIT historyChanged();
}

void ActivityCenter::scheduleSave() {
    if (m_store) m_save.trigger();
}

void ActivityCenter::flush() {
    m_save.cancel();
    if (!m_store) return;
    const std::vector<ActivityEvent> events(m_history.begin(), m_history.end());
    // A failed save keeps the history in memory; the next post, clear or flush tries again.
    std::optional<QString> saveError;
    if (auto saved = m_store->save(events); !saved) {
        Log::error(Log::storage(),
                   QStringLiteral("Falha ao salvar histórico de atividade: %1").arg(saved.error().description()));
        saveError = Store::saveIssue(saved.error(), storeLabel(), m_issues.loadIssue());
    }
    if (m_issues.setSaveError(std::move(saveError))) Q_EMIT issuesChanged();
}

void ActivityCenter::dismissIssues() {
    if (m_issues.dismiss()) Q_EMIT issuesChanged();
}

}  // namespace velto
