#pragma once

#include "core/files/JobCenter.h"
#include "core/persistence/AtomicFile.h"

#include <QString>
#include <QStringList>

#include <cstdint>

namespace velto {

// Why an archive operation stopped. The first six kinds are the archive engine's own, with the
// Portuguese texts the user sees; `fileSystem` passes a file-system or launch error on unchanged,
// and `cancelled` is the job's cancel request. `limitReached`: the archive reader ran out of its
// time (processor or wall clock) or its memory, and was ended there; `exhausted`: it ended outside
// its protocol otherwise (it crashed on the file). `incomplete`: an extraction placed its result but some members were
// refused or damaged; the detail lists them, one "<member>: <reason>" per line. Equal when kind
// and payload are equal.
class ArchiveError {
public:
    enum class Kind {
        unsupported,
        failed,
        tooLarge,
        unsafeEntry,
        passwordRequired,
        wrongPassword,
        fileSystem,
        cancelled,
        exhausted,
        incomplete,
        limitReached,
    };
    // Which of the reader's limits ended it.
    enum class Limit { time, memory };

    static ArchiveError unsupported(QString detail) { return {Kind::unsupported, std::move(detail)}; }
    static ArchiveError failed(QString detail) { return {Kind::failed, std::move(detail)}; }
    static ArchiveError tooLarge(std::int64_t limit) {
        ArchiveError e{Kind::tooLarge, {}};
        e.m_limit = limit;
        return e;
    }
    static ArchiveError unsafeEntry(QString detail) { return {Kind::unsafeEntry, std::move(detail)}; }
    static ArchiveError passwordRequired() { return {Kind::passwordRequired, {}}; }
    static ArchiveError wrongPassword() { return {Kind::wrongPassword, {}}; }
    static ArchiveError fileSystem(const FileError& error) {
        ArchiveError e{Kind::fileSystem, error.description};
        e.m_code = error.code;
        return e;
    }
    static ArchiveError cancelled() { return {Kind::cancelled, {}}; }
    static ArchiveError exhausted() { return {Kind::exhausted, {}}; }
    static ArchiveError limitReached(Limit limit) {
        ArchiveError e{Kind::limitReached, {}};
        e.m_code = int(limit);
        return e;
    }
    // Nothing came out of an archive that declares members; `problems` says why, when known.
    static ArchiveError nothingExtracted(const QStringList& problems);
    static ArchiveError incomplete(QString result, const QStringList& problems) {
        ArchiveError e{Kind::incomplete, problems.join(QLatin1Char('\n'))};
        e.m_result = std::move(result);
        return e;
    }

    Kind kind() const { return m_kind; }
    const QString& detail() const { return m_detail; }
    std::int64_t limit() const { return m_limit; }
    // errno of a file-system error, else 0.
    int code() const { return m_kind == Kind::fileSystem ? m_code : 0; }
    // What a limitReached error ran out of.
    Limit reachedLimit() const { return Limit(m_code); }
    // The reader was ended by its limits or it crashed: whatever it wrote is no part of the archive.
    bool endedTheReader() const { return m_kind == Kind::exhausted || m_kind == Kind::limitReached; }
    // Where an incomplete extraction placed what it could extract, else empty.
    const QString& result() const { return m_result; }

    // The text shown as the detail of a failed job.
    QString description() const;
    // `text` cut in its middle to a length a message can show (deep paths run to thousands of
    // characters).
    static QString shortened(const QString& text);
    // What a job's work returns for this error.
    JobError jobError() const;

    bool operator==(const ArchiveError& other) const = default;

private:
    ArchiveError(Kind kind, QString detail) : m_kind(kind), m_detail(std::move(detail)) {}

    Kind m_kind;
    QString m_detail;
    std::int64_t m_limit = 0;
    int m_code = 0;  // the errno of a file-system error, the Limit of limitReached
    QString m_result;
};

}  // namespace velto
