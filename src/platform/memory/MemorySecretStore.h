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
        // Replacing a secret gives the item its default name again, as the desktop keyring does.
        m_items.insert({service, account}, secret);
        m_labels.remove({service, account});
        return {};
    }
    std::expected<void, SecretError> remove(const QString& service, const QString& account) override {
        if (m_failure) return std::unexpected(*m_failure);
        m_items.remove({service, account});
        m_labels.remove({service, account});
        return {};
    }
    std::expected<std::optional<QString>, SecretError> label(const QString& service,
                                                             const QString& account) override {
        if (m_failure) return std::unexpected(*m_failure);
        if (!m_items.contains({service, account})) return std::optional<QString>();
        // A new item is shown under its service name, as the desktop keyring does.
        return std::optional<QString>(m_labels.value({service, account}, service));
    }
    std::expected<void, SecretError> setLabel(const QString& service, const QString& account,
                                              const QString& label) override {
        if (m_failure) return std::unexpected(*m_failure);
        if (!m_items.contains({service, account}))
            return std::unexpected(SecretError{SecretError::Kind::failed, 0, QStringLiteral("No such item")});
        m_labels.insert({service, account}, label);
        return {};
    }

    // Puts an item in place without counting a write (an item left by another program).
    void seed(const QString& service, const QString& account, const QByteArray& secret,
              std::optional<QString> label = std::nullopt) {
        m_items.insert({service, account}, secret);
        if (label) m_labels.insert({service, account}, *label);
    }
    std::optional<QByteArray> secret(const QString& service, const QString& account) const {
        auto found = m_items.constFind({service, account});
        if (found == m_items.constEnd()) return std::nullopt;
        return *found;
    }

    // Every later call fails with this error (none: calls work again).
    void failWith(std::optional<SecretError> error) { m_failure = std::move(error); }
    int reads() const { return m_reads; }
    int writes() const { return m_writes; }
    int count() const { return static_cast<int>(m_items.size()); }

private:
    QHash<std::pair<QString, QString>, QByteArray> m_items;
    QHash<std::pair<QString, QString>, QString> m_labels;
    std::optional<SecretError> m_failure;
    int m_reads = 0;
    int m_writes = 0;
};

}  // namespace velto
