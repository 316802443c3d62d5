#pragma once

#include "core/activity/ActivityEvent.h"
#include "core/activity/LiveActivity.h"
#include "core/persistence/JSONFileStore.h"
#include "core/persistence/StoreIssues.h"
#include "core/support/Clock.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace velto {

// The program's one feedback channel: the toast shown now, the running items and the history of
// past results (kept in activity-history.json). Lives on the main thread.
class ActivityCenter : public QObject {
    Q_OBJECT

public:
    // Where a posted result goes.
    enum class Presentation {
        standard,       // toast and history
        transientOnly,  // toast only; nothing saved
        historyOnly,    // history only; the toast is left as it is
    };

    static constexpr int kHistoryLimit = 100;
    static constexpr double kFeedbackDuration = 2.4;
    static constexpr double kFeedbackWithFilesDuration = 8.0;
    static constexpr double kSaveDelay = 0.5;

    using Store = JSONFileStore<std::vector<ActivityEvent>>;

    // Loads the history once from the store, pruned at once. Without a store it works in memory.
    ActivityCenter(std::optional<Store> store, int retentionDays, Clock& clock, QObject* parent = nullptr);
    ~ActivityCenter() override;

    const QList<LiveActivity>& live() const { return m_live; }
    const std::optional<ActivityEvent>& feedback() const { return m_feedback; }
    const QList<ActivityEvent>& history() const { return m_history; }
    int retentionDays() const { return m_retentionDays; }
    // Only assigns; the owner prunes with prune(now) when the setting changes.
    void setRetentionDays(int days) { m_retentionDays = days; }

    void post(const ActivityEvent& event, Presentation presentation = Presentation::standard);
    // Clears the toast when it still shows this event, or whatever it shows when no id is given.
    void dismissFeedback(const std::optional<QUuid>& id);

    // Adds or replaces the running item with this id. A cancel procedure given here replaces the
    // earlier one; none given keeps the earlier one in force.
    void upsert(const LiveActivity& activity, std::function<void()> onCancel = {});
    // The normal end: the entry and its cancel procedure go (unrun); the outcome is posted.
    void finish(const QString& id, std::optional<ActivityEvent> outcome = std::nullopt);
    // The user's request: the entry and its registration go first, then the procedure runs.
    void cancel(const QString& id);

    // Drops events dated before the retention cut-off and keeps at most the 100 newest posts.
    void prune(const QDateTime& now);
    void clearHistory();
    // Writes the history now when a store is set, cancelling a pending delayed save.
    void flush();

    // The user's name for the history in problem texts.
    static QString storeLabel() { return QStringLiteral("Atividade"); }
    // What went wrong loading or last saving the history file, as the user reads it; none when
    // all is well. The storage warning of the panel lists them.
    const std::optional<QString>& loadIssue() const { return m_issues.loadIssue(); }
    const std::optional<QString>& lastSaveError() const { return m_issues.lastSaveError(); }
    // Forgets both texts (the history itself is untouched).
    void dismissIssues();
    bool isSavePending() const { return m_save.isPending(); }

Q_SIGNALS:
    void liveChanged();
    void feedbackChanged();
    void historyChanged();
    void issuesChanged();

private:
    void scheduleSave();
    void setHistory(QList<ActivityEvent> history);
    QList<ActivityEvent> pruned(QList<ActivityEvent> history, const QDateTime& now) const;

    Clock& m_clock;
    std::optional<Store> m_store;
    int m_retentionDays;
    QList<LiveActivity> m_live;
    std::optional<ActivityEvent> m_feedback;
    QList<ActivityEvent> m_history;
    std::map<QString, std::function<void()>> m_cancelHandlers;
    Clock::TimerId m_feedbackTimer = 0;
    Debouncer m_save;
    StoreIssues m_issues;
};

}  // namespace velto
