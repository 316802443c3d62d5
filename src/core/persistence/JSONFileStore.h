#pragma once

#include "core/persistence/DataCipher.h"
#include "core/persistence/JsonCoding.h"
#include "core/persistence/ProtectedFile.h"
#include "core/persistence/StorageError.h"
#include "core/support/Clock.h"

#include <QString>

#include <exception>
#include <expected>
#include <optional>
#include <string_view>

namespace velto {

namespace jsonstore {

enum class LoadKind { loaded, recovered, missing, locked };

// The parts of the store that do not depend on the kept type.
class JSONFileStoreCore {
public:
    JSONFileStoreCore(QString url, std::optional<DataCipher> cipher, const Clock& clock, qint64 sizeLimit)
        : m_url(std::move(url)), m_file(std::move(cipher), sizeLimit), m_clock(&clock) {}

    const QString& url() const { return m_url; }
    const ProtectedFile& file() const { return m_file; }

    // Removes the file when one exists (a link is removed, not its target).
    std::expected<void, FileError> deleteFile();

    // Writes text that already is the compact encoding of the kept value, for a store that keeps
    // the encoded text of its unchanged parts between saves. Refused exactly as a save is.
    std::expected<void, StorageError> saveEncoded(std::string_view compactJson);

protected:
    struct Failure {
        LoadKind kind;  // recovered or locked
        std::optional<QString> quarantinedAt;
        std::optional<StorageError> keptInPlace;
    };
    bool nothingAtUrl() const;
    // Logs a failed load. A file whose content cannot be used (not locked) is set aside; a file
    // that could not be read at all or was refused by the reader is left exactly where it is. A
    // file left in place (also when setting it aside failed) is remembered so that no save
    // replaces it.
    Failure fail(const StorageError& error);
    void reportSealedAtLoad(const std::expected<void, StorageError>& saved) const;
    // Refuses while an unreadable file that could not be set aside still lies at the url.
    std::optional<StorageError> refusal();
    std::expected<void, StorageError> writeJson(const Json& value);

    QString m_url;
    ProtectedFile m_file;
    const Clock* m_clock;
    // Why the unusable file at the url is kept; saves are refused while it is there.
    std::optional<StorageError> m_keptInPlace;
};

std::optional<QString> loadIssue(LoadKind kind, const std::optional<QString>& quarantinedAt,
                                 const std::optional<StorageError>& keptInPlace, const QString& label);
std::optional<QString> saveIssue(const StorageError& error, const QString& label,
                                 const std::optional<QString>& loadIssue);

}  // namespace jsonstore

// Keeps one value of T in one compact JSON file (sorted keys, ISO 8601 dates), plain or sealed
// by its cipher, loaded once with recovery from every kind of damage and written back whole.
//
// Every load reads through DataFileReader (ProtectedFile): a file at the url that is not a regular
// file (a folder, a pipe, a socket, a device, a link to one), that is larger than `sizeLimit`, or
// that cannot be read (no permission, I/O error) is never opened or is left as it is, the load is
// `recovered` without a set-aside copy and with the reason in `keptInPlace`, and every save is
// refused while anything is at the url. Only a file that was read and whose content is unusable
// is set aside under its ".corrupt-" name. A store whose data may pass 256 MB passes a larger cap.
template <class T>
class JSONFileStore : public jsonstore::JSONFileStoreCore {
public:
    struct LoadResult {
        using Kind = jsonstore::LoadKind;
        Kind kind = Kind::missing;
        std::optional<T> value;  // loaded only
        // recovered: where the unusable file was set aside; none when it stays in place (it could
        // not be moved, or it was refused or unreadable), and every save is refused while it does.
        std::optional<QString> quarantinedAt;
        // recovered and left in place on purpose: why (RefusedFile, or the read's FileError).
        std::optional<StorageError> keptInPlace;

        static LoadResult loaded(T v) { return {Kind::loaded, std::move(v), std::nullopt, std::nullopt}; }
        static LoadResult recovered(std::optional<QString> at, std::optional<StorageError> kept = std::nullopt) {
            return {Kind::recovered, std::nullopt, std::move(at), std::move(kept)};
        }
        static LoadResult missing() { return {Kind::missing, std::nullopt, std::nullopt, std::nullopt}; }
        static LoadResult locked() { return {Kind::locked, std::nullopt, std::nullopt, std::nullopt}; }

        // The text the user sees for this outcome, or none when all is well. A file left in place
        // is named with the reason.
        std::optional<QString> issue(const QString& label) const {
            return jsonstore::loadIssue(kind, quarantinedAt, keptInPlace, label);
        }
    };

    JSONFileStore(QString url, std::optional<DataCipher> cipher, const Clock& clock,
                  qint64 sizeLimit = DataFileReader::defaultSizeLimit)
        : JSONFileStoreCore(std::move(url), std::move(cipher), clock, sizeLimit) {}

    // Never fails: a missing file is `missing`, sealed data that does not open is `locked` and
    // left alone, a refused or unreadable file is `recovered` and left alone, unusable content is
    // set aside and `recovered`. A plain file read while a cipher is set is sealed at once.
    LoadResult load() {
        m_keptInPlace.reset();
        if (nothingAtUrl()) return LoadResult::missing();
        auto read = m_file.read(m_url);
        if (!read) {
            // Gone between the look and the read.
            if (DataFileReader::isMissing(read.error())) return LoadResult::missing();
            return failed(read.error());
        }
        std::optional<T> value;
        try {
            value = json::decode<T>(json::parse(read->data));
        } catch (const std::exception& e) {
            return failed(CodingFailure{QString::fromUtf8(e.what())});
        }
        if (read->wasPlaintext && m_file.cipher()) reportSealedAtLoad(save(*value));
        return LoadResult::loaded(std::move(*value));
    }

    // Refused with locked over sealed data the cipher does not open, and while an unusable file
    // that was left in place is still there: with RefusedFile when the reader refused it, with
    // UnreadableFileError when it could not be read or set aside.
    std::expected<void, StorageError> save(const T& value) {
        if (auto refused = refusal()) return std::unexpected(*refused);
        Json encoded;
        try {
            encoded = json::encode(value);
        } catch (const std::exception& e) {
            return std::unexpected(CodingFailure{QString::fromUtf8(e.what())});
        }
        return writeJson(encoded);
    }

    static std::optional<QString> saveIssue(const StorageError& error, const QString& label,
                                            const std::optional<QString>& loadIssue) {
        return jsonstore::saveIssue(error, label, loadIssue);
    }

private:
    LoadResult failed(const StorageError& error) {
        const Failure f = fail(error);
        return f.kind == jsonstore::LoadKind::locked ? LoadResult::locked()
                                                     : LoadResult::recovered(f.quarantinedAt, f.keptInPlace);
    }
};

}  // namespace velto
