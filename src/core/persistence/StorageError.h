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

// A value that could not be encoded or decoded, in the coder's words.
struct CodingFailure {
    QString description;
};

// A save refused because a file that could be neither read nor set aside still lies at the path:
// writing would destroy the only copy of what it holds.
enum class UnreadableFileError { inPlace };
QString description(UnreadableFileError error);

// Every failure of a protected read or write and of a store's save, with the text the user sees.
class StorageError {
public:
    using Cause = std::variant<FileError, ProtectedFileError, CipherError, CryptoLibraryError, CodingFailure,
                               UnreadableFileError>;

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
    // Refusals that protect a file the store could not use (locked data, an unreadable file left
    // in place): the load issue already tells the user about them.
    bool isRefusal() const { return is<ProtectedFileError>() || is<UnreadableFileError>(); }

    QString description() const;

private:
    Cause m_cause;
};

}  // namespace velto
