#pragma once

#include <QString>

#include <atomic>
#include <functional>
#include <limits>
#include <mutex>
#include <optional>

namespace velto {

class Clock;

// Progress of one job, reported from any thread. Reports closer than 0.1 s to the last one passed
// on are dropped unless forced, so an engine may report every page or frame without flooding the
// main thread. Also carries the job's cancel request, which the work checks where it can stop.
class JobProgress {
public:
    // Receives each report that passes; called on the reporting thread, outside the lock.
    using Send = std::function<void(std::optional<double> fraction, std::optional<QString> detail)>;

    static constexpr double kInterval = 0.1;

    JobProgress(const Clock& clock, Send send);
    JobProgress(const JobProgress&) = delete;
    JobProgress& operator=(const JobProgress&) = delete;

    // An absent fraction means the share done cannot be told; an absent detail clears the second
    // line. The fraction is clamped to 0…1 (not-a-number reads as 0). A forced report always passes
    // and restarts the interval.
    void update(std::optional<double> fraction, std::optional<QString> detail = std::nullopt, bool force = false);

    bool isCancelled() const { return m_cancelled.load(std::memory_order_acquire); }
    void requestCancel() { m_cancelled.store(true, std::memory_order_release); }

private:
    const Clock& m_clock;
    Send m_send;
    std::mutex m_lock;
    double m_lastSent = -std::numeric_limits<double>::infinity();  // the first report always passes
    std::atomic<bool> m_cancelled{false};
};

}  // namespace velto
