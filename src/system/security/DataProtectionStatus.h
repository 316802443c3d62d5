#pragma once

#include "core/persistence/DataCipher.h"

#include <QString>

#include <optional>

namespace velto {

class SecretStore;

// Whether the data files are sealed in this process, resolved once at start-up and never changed:
// unlocking the keyring later takes effect at the next start.
class DataProtectionStatus {
public:
    enum class Kind {
        enabled,      // the data key is at hand
        unavailable,  // the key could be neither read nor created; text() says why
        disabled,     // headless self-checks: nothing is sealed
    };

    static DataProtectionStatus enabled(DataCipher cipher, bool keyCreated);
    static DataProtectionStatus unavailable(QString text);
    static DataProtectionStatus disabled();

    // The key from the secret service, created there on first use; `unavailable` with the error's
    // text (logged) when that fails. Never `disabled`.
    static DataProtectionStatus fromKeychain(SecretStore& secrets, const QString& lockFile);

    Kind kind() const { return m_kind; }
    // The cipher of `enabled`; none otherwise.
    const std::optional<DataCipher>& cipher() const { return m_cipher; }
    // Whether the key was created during this resolution (enabled only).
    bool keyCreated() const { return m_keyCreated; }
    // The reason of `unavailable`; empty otherwise.
    const QString& text() const { return m_text; }

    // How the privacy pane shows the status.
    enum class Tint { standard, warning, secondary };
    struct Presentation {
        QString symbol;
        QString title;
        std::optional<QString> text;
        Tint tint = Tint::standard;
    };
    Presentation presentation() const;

private:
    DataProtectionStatus(Kind kind, std::optional<DataCipher> cipher, bool created, QString text)
        : m_kind(kind), m_cipher(std::move(cipher)), m_keyCreated(created), m_text(std::move(text)) {}

    Kind m_kind;
    std::optional<DataCipher> m_cipher;
    bool m_keyCreated = false;
    QString m_text;
};

}  // namespace velto
