#pragma once

#include "platform/memory/MemorySecretStore.h"

namespace velto::test {

// Hands the delegate a view of the test's store, which outlives it.
class SharedSecretStore final : public SecretStore {
public:
    explicit SharedSecretStore(MemorySecretStore& store) : m_store(store) {}
    std::expected<std::optional<QByteArray>, SecretError> read(const QString& s, const QString& a) override {
        return m_store.read(s, a);
    }
    std::expected<void, SecretError> write(const QString& s, const QString& a, const QByteArray& v) override {
        return m_store.write(s, a, v);
    }
    std::expected<void, SecretError> remove(const QString& s, const QString& a) override { return m_store.remove(s, a); }
    std::expected<std::optional<QString>, SecretError> label(const QString& s, const QString& a) override {
        return m_store.label(s, a);
    }
    std::expected<void, SecretError> setLabel(const QString& s, const QString& a, const QString& l) override {
        return m_store.setLabel(s, a, l);
    }

private:
    MemorySecretStore& m_store;
};

}  // namespace velto::test
