#pragma once

#include "core/persistence/DataCipher.h"
#include "core/persistence/DataFileReader.h"
#include "core/persistence/StorageError.h"

#include <QByteArray>
#include <QString>

#include <expected>
#include <optional>

namespace velto {

// Reads and writes one file plain or sealed, by its cipher, and never destroys sealed data that
// the cipher has not been seen to open. Every read goes through DataFileReader: only a regular
// file (or a link to one) of at most `sizeLimit` bytes is read, and anything else at the path is
// refused with RefusedFile and never written over.
class ProtectedFile {
public:
    using ProtectedFileError = velto::ProtectedFileError;

    struct ReadResult {
        QByteArray data;
        bool wasPlaintext = true;
    };

    // What lies at a path, judged from at most its first five bytes.
    enum class Content { nothing, plain, sealed };

    explicit ProtectedFile(std::optional<DataCipher> cipher = std::nullopt,
                           qint64 sizeLimit = DataFileReader::defaultSizeLimit)
        : m_cipher(std::move(cipher)), m_sizeLimit(sizeLimit) {}

    const std::optional<DataCipher>& cipher() const { return m_cipher; }
    // The largest file that read() accepts, sealed bytes included.
    qint64 sizeLimit() const { return m_sizeLimit; }

    // Plain files come back unchanged whatever the cipher; sealed ones are opened (locked without
    // a cipher, unreadable when it does not open them). File-system errors and RefusedFile (not a
    // regular file, or over the size limit) are passed on.
    std::expected<ReadResult, StorageError> read(const QString& path) const;

    // Seals when a cipher is set, creates the folder chain and replaces the file atomically.
    // Refused with locked when a sealed file lies there that this cipher has not opened (no
    // cipher, another key, damaged, or its bytes could not be read back); refused with the file
    // error when what lies there cannot be read at all, since it may be sealed; refused with
    // RefusedFile when something other than a regular file lies there. A link to a regular file
    // is written through: the link stays and its target gets the new bytes.
    std::expected<void, StorageError> write(QByteArrayView bytes, const QString& path) const;

    // Never blocks. A missing file is `nothing`; a file that cannot be opened or read is an error,
    // not `plain`, and so is anything but a regular file (RefusedFile).
    static std::expected<Content, StorageError> inspect(const QString& path);

private:
    std::optional<DataCipher> m_cipher;
    qint64 m_sizeLimit;
};

}  // namespace velto
