#pragma once

#include "core/persistence/AtomicFile.h"

#include <QString>

#include <type_traits>
#include <variant>

namespace velto {

// Opening sealed bytes failed, or the key is not a key.
enum class CipherError { invalidKey, notSealed, unreadable };
QString description(CipherError error);

// Sealed data that no available key opens: reading it is refused and it is never overwritten.
enum class ProtectedFileError { locked };
QString description(ProtectedFileError error);

// The cipher library itself failed while sealing (no memory, no randomness), in its own words.
struct CryptoLibraryError {
    QString description;
};

// A value that could not be encoded or decoded. The coder's own words (English, naming the key
// and the byte) are for the debug log; the user reads description().
struct CodingFailure {
    QString detail;

    QString description() const;
};

// A save refused because a file that could be neither read nor set aside still lies at the path:
// writing would destroy the only copy of what it holds.
enum class UnreadableFileError { inPlace };
QString description(UnreadableFileError error);

// What stands at a data file's path when it is not a regular file.
enum class FileKind { folder, pipe, socket, characterDevice, blockDevice, other };
// The kind a stat's mode names, for what is no regular file.
FileKind fileKindOf(unsigned int mode);

// A data file that the reader leaves exactly as it is, without opening it: something other than
// a regular file (a link to a regular file is fine), or a file larger than the reader's cap. Its
// store treats it like an unreadable file: it starts empty, shows the issue and never writes over it.
struct RefusedFile {
    enum class Reason { notRegularFile, tooLarge };
    Reason reason = Reason::notRegularFile;
    QString path;
    FileKind kind = FileKind::other;  // notRegularFile
    qint64 size = 0;                  // tooLarge: the size found
    qint64 limit = 0;                 // tooLarge: the cap it passed

    // Names the file (its last path component) and why it was left alone, in Portuguese.
    QString description() const;
};

// Every failure of a protected read or write and of a store's save, with the text the user sees.
class StorageError {
public:
    using Cause = std::variant<FileError, ProtectedFileError, CipherError, CryptoLibraryError, CodingFailure,
                               UnreadableFileError, RefusedFile>;

    // Every cause converts implicitly, so that `std::unexpected(cause)` returns a StorageError.
    template <class E>
        requires std::is_constructible_v<Cause, E>
    StorageError(E cause) : m_cause(std::move(cause)) {}  // NOLINT(google-explicit-constructor)

    const Cause& cause() const { return m_cause; }
    template <class E>
    const E* as() const {
        return std::get_if<E>(&m_cause);
    }
    template <class E>
    bool is() const {
        return std::holds_alternative<E>(m_cause);
    }
    // Refusals that protect a file the store could not use (locked data, an unreadable or refused
    // file left in place): the load issue already tells the user about them.
    bool isRefusal() const { return is<ProtectedFileError>() || is<UnreadableFileError>() || is<RefusedFile>(); }

    QString description() const;

private:
    Cause m_cause;
};

}  // namespace velto
