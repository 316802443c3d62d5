#pragma once

#include "platform/SecretStore.h"

#include <QHash>

#include <utility>

namespace velto {

// Secrets held in memory for tests and probes, with failures on demand.
class MemorySecretStore final : public SecretStore {
public:
    std::expected<std::optional<QByteArray>, SecretError> read(const QString& service,
                                                               const QString& account) override {
        ++m_reads;
        if (m_failure) return std::unexpected(*m_failure);
        auto found = m_items.constFind({service, account});
        if (found == m_items.constEnd()) return std::optional<QByteArray>();
        return std::optional<QByteArray>(*found);
    }
    std::expected<void, SecretError> write(const QString& service, const QString& account,
                                           const QByteArray& secret) override {
        ++m_writes;
        if (m_failure) return std::unexpected(*m_failure);
        m_items.insert({service, account}, secret);
        return {};
    }
    std::expected<void, SecretError> remove(const QString& service, const QString& account) override {
        if (m_failure) return std::unexpected(*m_failure);
        m_items.remove({service, account});
        return {};
    }

    // Every later call fails with this error (none: calls work again).
    void failWith(std::optional<SecretError> error) { m_failure = std::move(error); }
    int reads() const { return m_reads; }
    int writes() const { return m_writes; }
    int count() const { return static_cast<int>(m_items.size()); }

private:
    QHash<std::pair<QString, QString>, QByteArray> m_items;
    std::optional<SecretError> m_failure;
    int m_reads = 0;
    int m_writes = 0;
};

}  // namespace velto
