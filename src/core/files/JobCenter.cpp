#include "core/files/JobCenter.h"

#include "core/activity/ActivityCenter.h"
#include "core/support/Clock.h"
#include "core/support/WorkerPools.h"

#include <QCoreApplication>
#include <QThreadPool>
#include <QUuid>

#include <exception>

namespace velto {

namespace {

// Runs `action` on the main thread, after what is already queued there.
void onMainThread(std::function<void()> action) {
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(action), Qt::QueuedConnection);
}

}  // namespace

JobCenter::JobCenter(ActivityCenter& activity, Clock& clock, QThreadPool* pool, QObject* parent)
    : QObject(parent),
      m_activity(activity),
      m_clock(clock),
      m_pool(pool ? pool : WorkerPools::jobs()),
      m_self(std::make_shared<JobCenter*>(this)) {}

// Running work is not cancelled; its result is dropped when it arrives.
JobCenter::~JobCenter() = default;

QString JobCenter::run(const QString& title, const QString& symbol, const QString& source, Work work,
                       Finished finished) {
    const QString id = QStringLiteral("job.") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    const std::weak_ptr<JobCenter*> weak = m_self;

    LiveActivity live;
    live.id = id;
    live.source = source;
    live.symbol = symbol;
    live.title = title;
    live.priority = kPriority;
    live.isCancellable = true;

    auto progress = std::make_shared<JobProgress>(m_clock, [weak, id](std::optional<double> fraction,
                                                                      std::optional<QString> detail) {
        onMainThread([weak, id, fraction, detail = std::move(detail)] {
            if (const auto self = weak.lock()) (*self)->report(id, fraction, detail);
        });
    });

    m_tasks[id] = Task{progress, live};
    m_activity.upsert(live, [weak, id] {
        const auto self = weak.lock();
        if (!self) return;
        const auto task = (*self)->m_tasks.find(id);
        if (task != (*self)->m_tasks.end()) task->second.progress->requestCancel();
    });
    setRunningCount(m_runningCount + 1);

    m_pool->start([weak, id, title, source, progress, work = std::move(work), finished = std::move(finished)] {
        JobResult result = [&]() -> JobResult {
            // A failing work never escapes the job.
            try {
                return work(*progress);
            } catch (const std::exception& e) {
                return std::unexpected(JobError::failed(QString::fromUtf8(e.what())));
            } catch (...) {
                return std::unexpected(JobError::failed(QStringLiteral("Erro desconhecido")));
            }
        }();
        onMainThread([weak, id, title, source, finished, result = std::move(result)]() mutable {
            if (const auto self = weak.lock()) (*self)->complete(id, title, source, std::move(result), finished);
        });
    });
    return id;
}

void JobCenter::report(const QString& id, std::optional<double> fraction, std::optional<QString> detail) {
    const auto it = m_tasks.find(id);
    // A report that arrives after the job ended changes nothing.
    if (it == m_tasks.end()) return;
    it->second.live.progress = fraction;
    it->second.live.detail = std::move(detail);
    // Without a cancel procedure, so that the one given at the start stays in force.
    m_activity.upsert(it->second.live);
}

void JobCenter::complete(const QString& id, const QString& title, const QString& source, JobResult result,
                         const Finished& finished) {
    m_tasks.erase(id);
    setRunningCount(m_runningCount - 1);

    std::optional<ActivityEvent> event;
    if (result) {
        if (result->offerOutputs) Q_EMIT outputsReady(result->outputURLs);
        const bool failed = result->style == FeedbackStyle::error;
        if (!result->quiet)
            event = ActivityEvent::make(m_clock,
                                        result->symbol ? *result->symbol
                                        : failed       ? QStringLiteral("exclamationmark.triangle.fill")
                                                       : QStringLiteral("checkmark.circle.fill"),
                                        result->message, result->style, source, result->detail, result->outputURLs);
    } else if (result.error().kind == JobError::Kind::cancelled) {
        event = ActivityEvent::make(m_clock, QStringLiteral("xmark.circle"), title + QStringLiteral(": cancelado"),
                                    FeedbackStyle::info, source);
    } else {
        event = ActivityEvent::make(m_clock, QStringLiteral("exclamationmark.triangle.fill"),
                                    title + QStringLiteral(": falhou"), FeedbackStyle::error, source,
                                    result.error().description());
    }
    m_activity.finish(id, std::move(event));
    if (finished) finished(result);
}

void JobCenter::setRunningCount(qint64 count) {
    if (count == m_runningCount) return;
    m_runningCount = count;
    Q_EMIT runningCountChanged(count);
}

}  // namespace velto
