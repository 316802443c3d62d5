#pragma once

#include "core/activity/FeedbackStyle.h"
#include "core/activity/LiveActivity.h"
#include "core/files/JobProgress.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <expected>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class QThreadPool;

namespace velto {

class ActivityCenter;
class Clock;

// What a job's work returns when it gets to the end.
struct JobOutcome {
    QString message;
    std::optional<QString> detail;
    QList<QUrl> outputURLs;
    FeedbackStyle style = FeedbackStyle::success;
    // The feed's symbol; none gives the check mark (the warning sign for an error style).
    std::optional<QString> symbol;
    // Whether the outputs go to the outputs handler (the shelf takes those in the notch). Work on
    // files the user already placed (a duplicate, a move) reports them without handing them over.
    bool offerOutputs = true;
    // Posts no result to the feed: the caller shows it where the user looks (a file moved into the
    // notch appears in the drop result and on the shelf). A cancel or a failed work still posts.
    bool quiet = false;
};

// Why a job's work stopped without an outcome: it saw its cancel request, or it failed with a user
// message (the engines' own error descriptions).
struct JobError {
    enum class Kind { cancelled, failed };
    Kind kind = Kind::failed;
    QString message;

    static JobError cancelled() { return {Kind::cancelled, {}}; }
    static JobError failed(QString message) { return {Kind::failed, std::move(message)}; }
    QString description() const { return message; }
};

using JobResult = std::expected<JobOutcome, JobError>;

// Runs long file work on a worker pool as a cancellable live activity ("job.<UUID>", priority 4)
// and ends each job with one result in the activity center. The live activity appears as the job
// starts, so that it can be followed and cancelled from its first moment. Main thread only, except
// the work itself and its JobProgress.
class JobCenter : public QObject {
    Q_OBJECT
    Q_PROPERTY(qint64 runningCount READ runningCount NOTIFY runningCountChanged)

public:
    using Work = std::function<JobResult(JobProgress& progress)>;
    // Called on the main thread with the job's result, after its event is posted.
    using Finished = std::function<void(const JobResult& result)>;

    // `pool` defaults to the program's pool for jobs (WorkerPools::jobs()), never Qt's global one.
    JobCenter(ActivityCenter& activity, Clock& clock, QThreadPool* pool = nullptr, QObject* parent = nullptr);
    ~JobCenter() override;

    // Starts the work and returns the job id. The work is always called, even when a cancel request
    // came first: cancelling only marks the job's JobProgress, which the work checks.
    QString run(const QString& title, const QString& symbol, const QString& source, Work work,
                Finished finished = {});

    // Jobs started and not yet completed.
    qint64 runningCount() const { return m_runningCount; }

    static constexpr std::int64_t kPriority = 4;

Q_SIGNALS:
    void runningCountChanged(qint64 count);
    // The outputs of every job whose work returned an outcome that offers them (also an empty list).
    void outputsReady(const QList<QUrl>& outputs);

private:
    void complete(const QString& id, const QString& title, const QString& source, JobResult result,
                  const Finished& finished);
    void setRunningCount(qint64 count);
    void report(const QString& id, std::optional<double> fraction, std::optional<QString> detail);

    ActivityCenter& m_activity;
    Clock& m_clock;
    QThreadPool* m_pool;
    qint64 m_runningCount = 0;
    // A running job: the progress object that carries its cancel request and its live activity as
    // last reported.
    struct Task {
        std::shared_ptr<JobProgress> progress;
        LiveActivity live;
    };
    std::map<QString, Task> m_tasks;
    // What workers and handlers hold instead of the center: checked on the main thread only.
    std::shared_ptr<JobCenter*> m_self;
};

}  // namespace velto
