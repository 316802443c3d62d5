#pragma once

#include "platform/NearbySend.h"

#include <QFileInfo>

#include <chrono>
#include <mutex>
#include <optional>
#include <thread>

namespace velto {

// Nearby sending driven by a test: what the receivers are, and how each send ends. Safe to call
// from any thread.
class MemoryNearbySend final : public NearbySend {
public:
    struct Sent {
        Device device;
        QStringList files;
    };

    void setReceivers(std::expected<QList<Device>, Unavailable> answer) {
        std::lock_guard guard(m_lock);
        m_receivers = std::move(answer);
    }
    // Each send from now on fails this way once half of its first file is sent; none: it succeeds.
    void setFailure(std::optional<Failure> failure) {
        std::lock_guard guard(m_lock);
        m_failure = std::move(failure);
    }
    // Each send from now on, once half of its first file is sent, waits until it is cancelled.
    void setHoldUntilCancelled(bool hold) {
        std::lock_guard guard(m_lock);
        m_hold = hold;
    }
    QList<Sent> sent() const {
        std::lock_guard guard(m_lock);
        return m_sent;
    }
    int receiverQueries() const {
        std::lock_guard guard(m_lock);
        return m_queries;
    }

    std::expected<QList<Device>, Unavailable> receivers() override {
        std::lock_guard guard(m_lock);
        ++m_queries;
        return m_receivers;
    }

    std::expected<void, Failure> send(const Device& device, const QStringList& files, const Progress& progress,
                                      const Cancelled& cancelled) override {
        std::optional<Failure> failure;
        bool hold = false;
        {
            std::lock_guard guard(m_lock);
            m_sent.push_back({device, files});
            failure = m_failure;
            hold = m_hold;
        }
        for (int i = 0; i < files.size(); ++i) {
            const qint64 size = QFileInfo(files[i]).size();
            if (progress) progress(i, size / 2, size);
            if (i == 0 && hold) {
                while (!cancelled()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
                return std::unexpected(Failure{Failure::Kind::cancelled, files[i], {}});
            }
            if (i == 0 && failure) {
                Failure f = *failure;
                f.file = files[i];
                return std::unexpected(f);
            }
            if (progress) progress(i, size, size);
        }
        return {};
    }

private:
    mutable std::mutex m_lock;
    std::expected<QList<Device>, Unavailable> m_receivers = QList<Device>{};
    std::optional<Failure> m_failure;
    bool m_hold = false;
    QList<Sent> m_sent;
    int m_queries = 0;
};

}  // namespace velto
