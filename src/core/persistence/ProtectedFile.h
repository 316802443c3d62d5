#pragma once

#include "core/persistence/DataCipher.h"
#include "core/persistence/StorageError.h"

#include <QByteArray>
#include <QString>

#include <expected>
#include <optional>

namespace velto {

// Reads and writes one file plain or sealed, by its cipher, and never destroys sealed data that
// the cipher has not been seen to open.
class ProtectedFile {
public:
    using ProtectedFileError = velto::ProtectedFileError;

    struct ReadResult {
        QByteArray data;
        bool wasPlaintext = true;
    };

    // What lies at a path, judged from at most its first five bytes.
    enum class Content { nothing, plain, sealed };

    explicit ProtectedFile(std::optional<DataCipher> cipher = std::nullopt) : m_cipher(std::move(cipher)) {}

    const std::optional<DataCipher>& cipher() const { return m_cipher; }

    // Plain files come back unchanged whatever the cipher; sealed ones are opened (locked without
    // a cipher, unreadable when it does not open them). File-system errors are passed on.
    std::expected<ReadResult, StorageError> read(const QString& path) const;

    // Seals when a cipher is set, creates the folder chain and replaces the file atomically.
    // Refused with locked when a sealed file lies there that this cipher has not opened (no
    // cipher, another key, damaged, or its bytes could not be read back); refused with the file
    // error when what lies there cannot be read at all, since it may be sealed.
    std::expected<void, StorageError> write(QByteArrayView bytes, const QString& path) const;

    // Never blocks (a pipe at the path answers at once). A missing file is `nothing`; a file that
    // cannot be opened or read is an error, not `plain`.
    static std::expected<Content, FileError> inspect(const QString& path);

private:
    std::optional<DataCipher> m_cipher;
};

}  // namespace velto
