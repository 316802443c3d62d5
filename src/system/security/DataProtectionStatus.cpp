#include "system/security/DataProtectionStatus.h"

#include "core/logging/Log.h"
#include "core/persistence/StorageError.h"
#include "system/security/KeychainKeyStore.h"

namespace velto {

DataProtectionStatus DataProtectionStatus::enabled(DataCipher cipher, bool keyCreated) {
    return {Kind::enabled, std::move(cipher), keyCreated, {}};
}

DataProtectionStatus DataProtectionStatus::unavailable(QString text) {
    return {Kind::unavailable, std::nullopt, false, std::move(text)};
}

DataProtectionStatus DataProtectionStatus::disabled() { return {Kind::disabled, std::nullopt, false, {}}; }

DataProtectionStatus DataProtectionStatus::fromKeychain(SecretStore& secrets, const QString& lockFile) {
    auto fail = [](const QString& text) {
        Log::error(Log::storage(), QStringLiteral("Chave de criptografia indisponível: %1").arg(text));
        return unavailable(text);
    };
    KeychainKeyStore keys(secrets, lockFile);
    auto loaded = keys.loadOrCreate();
    if (!loaded) return fail(loaded.error().description());
    auto cipher = DataCipher::create(loaded->key);
    loaded->key.fill('\0');
    if (!cipher) return fail(description(cipher.error()));
    return enabled(std::move(*cipher), loaded->created);
}

DataProtectionStatus::Presentation DataProtectionStatus::presentation() const {
    switch (m_kind) {
    case Kind::enabled:
        return {QStringLiteral("lock.fill"), QStringLiteral("Criptografia ativa"),
                QStringLiteral("Notas, tarefas, histórico do clipboard (textos e imagens), prateleira, textos "
                               "reconhecidos nas capturas e histórico de atividade são gravados com AES‑256‑GCM. "
                               "A chave é única deste computador e fica no chaveiro do sistema (item “Velto Deck — "
                               "chave dos dados”)."),
                Tint::standard};
    case Kind::unavailable:
        return {QStringLiteral("exclamationmark.lock.fill"), QStringLiteral("Chave de criptografia indisponível"),
                QStringLiteral("O chaveiro do sistema não liberou a chave (") + m_text +
                    QStringLiteral("). Os dados já criptografados foram mantidos intactos e não serão "
                                   "sobrescritos; reinicie o Velto Deck depois de desbloquear o chaveiro do "
                                   "sistema."),
                Tint::warning};
    case Kind::disabled:
        return {QStringLiteral("lock.open"), QStringLiteral("Criptografia desativada"), std::nullopt, Tint::secondary};
    }
    return {};
}

}  // namespace velto
