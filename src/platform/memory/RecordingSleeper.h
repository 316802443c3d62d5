#pragma once

#include "platform/Sleeper.h"

#include <QList>

#include <condition_variable>
#include <mutex>

namespace velto {

// Notes every wait and returns at once, until it is told to hold: from then on a wait lasts until
// the stop request (or release()).
class RecordingSleeper final : public Sleeper {
public:
    bool sleep(double seconds, std::stop_token stop) override {
        std::unique_lock lock(m_mutex);
        m_waits.append(seconds);
        m_changed.notify_all();
        if (stop.stop_requested()) return false;
        if (m_holdAfter >= 0 && m_waits.size() > m_holdAfter) {
            const int generation = m_generation;
            m_changed.wait(lock, stop, [&] { return m_generation != generation; });
            return !stop.stop_requested();
        }
        return true;
    }

    // Waits after the first `count` hold (-1: none holds).
    void holdAfter(int count) {
        std::lock_guard lock(m_mutex);
        m_holdAfter = count;
    }
    // Ends the waits held now.
    void release() {
        std::lock_guard lock(m_mutex);
        ++m_generation;
        m_changed.notify_all();
    }
    QList<double> waits() const {
        std::lock_guard lock(m_mutex);
        return m_waits;
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable_any m_changed;
    QList<double> m_waits;
    int m_holdAfter = -1;
    int m_generation = 0;
};

}  // namespace velto
