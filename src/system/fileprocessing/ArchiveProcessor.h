#pragma once

#include "core/files/JobProgress.h"
#include "core/persistence/AtomicFile.h"
#include "system/fileprocessing/ArchiveError.h"
#include "system/process/ToolProcess.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <expected>
#include <optional>

namespace velto {

// One member of an archive as its table of contents declares it.
struct ArchiveEntry {
    QString path;            // inside the archive, as the archive names it
    std::int64_t size = 0;   // declared uncompressed size; 0 when none is declared
    bool isDirectory = false;

    bool operator==(const ArchiveEntry&) const = default;
};

// Lists, extracts and creates archives. Listing and extraction run 7-Zip's `7zz` when one is
// found; without it, for a format 7zz cannot open (RAR without 7-Zip's RAR codec) and for
// compressed tarballs (which libarchive unpacks in one pass where 7zz would stop at the .tar),
// libarchive reads the archive in the helper process `velto-archive` (ArchiveLibrary; the same
// library and error texts as bsdtar, and a password never reaches a command line). Zip files are
// made by Info-ZIP's `zip`.
//
// The archive is opened once as the file the user named (OpenedFile: only a regular file; a pipe
// or a device is refused before anything runs) and either reader gets that open file, never the
// path. 7zz joins an archive split into volumes: the set's other volumes beside it are opened and
// judged the same way and handed to it too (ArchiveVolumes; libarchive reads one file only). Every reader run is watched: it has its limits (sevenZipLimits), a wall-clock limit, and a
// cancel kills it at once. A run the limits ended leaves nothing behind and says so
// (ArchiveError::limitReached).
//
// Nothing here replaces a file: extraction writes into a private work folder under a size watch,
// walks what was written by descriptor (names that are not UTF-8 renamed, never dropped; FIFOs and
// devices removed; links that would point outside the result removed, at any depth), and only then
// moves the result out under a free name. A member refused or damaged fails alone: the rest comes
// out and the error (ArchiveError::incomplete) names it. Zip creation writes in its own work
// folder, checks that every item is in the zip and moves the finished file out the same way.
// Passwords go to 7zz and the helper on standard input, never on an argument list, and are never
// logged.
//
// Stateless; every operation blocks its (worker) thread. Errors: ArchiveError.
namespace ArchiveProcessor {

// 20 GiB: the default ceiling of what one extraction may write.
inline constexpr std::int64_t defaultSizeLimit = 21'474'836'480;

// Given to libarchive when the user gave no password, so that an encrypted archive fails at once
// with a passphrase error. Never shown, never given to 7zz.
QString dummyPassword();

// --- Tools ---------------------------------------------------------------------------------

// The 7zz to run, looked up afresh on every call: $VELTO_7ZZ when it names an executable file,
// then the first executable candidate; none when nothing fits.
std::optional<QString> sevenZip();
// The candidates after $VELTO_7ZZ (by default /usr/bin/7zz). Tests set an empty list to reach the
// path without 7zz.
QStringList sevenZipCandidates();
void setSevenZipCandidates(const QStringList& candidates);
// Info-ZIP's zip.
QString zipTool();
// What 7zz runs under: the helpers' limits for an archive of `archiveBytes` that may write up to
// `outputBytes` (HelperLimits::forArchive), since it reads the same files they do. Like every tool
// it also dies with the program.
ToolProcess::Limits sevenZipLimits(std::int64_t archiveBytes, std::int64_t outputBytes);

// What one finished tool run left: the exit status and both outputs as UTF-8 (empty when not UTF-8).
struct ProcessResult {
    int status = 0;
    QString standardOutput;
    QString standardError;
};

// Runs `executable` with exactly these arguments (no shell) under `limits` when given, writes
// `input` and a line feed to its standard input when given (else closes it at once), drains both
// outputs together and waits for the end. A non-zero status is returned, not an error; only a
// failed launch is.
std::expected<ProcessResult, FileError> run(const QString& executable, const QStringList& arguments,
                                            const std::optional<QString>& input = std::nullopt,
                                            const std::optional<ToolProcess::Limits>& limits = std::nullopt);

// Turns a failed 7zz run (standard output followed by standard error) into an error: the first real
// reason, with paths in `workFolder` (when given) told relative to the archive; a run its limits
// ended is `limitReached`, as a helper's is.
ArchiveError classify7z(const QString& output, int status, bool passwordGiven, const QString& workFolder = {});
// Turns libarchive's (bsdtar's) error text into an error.
ArchiveError classify(const QString& text, bool passwordGiven);

// --- Listing -----------------------------------------------------------------------------------

// The archive's members in the archive's own order. A cancel of `progress`, when given, ends the
// reader at once with `cancelled`.
std::expected<QList<ArchiveEntry>, ArchiveError> list(const QString& archive,
                                                      const std::optional<QString>& password = std::nullopt,
                                                      JobProgress* progress = nullptr);

// Reads 7zz's technical listing (`l -slt`): blocks of "key = value" lines ended by a blank line.
QList<ArchiveEntry> parseTechnicalListing(const QString& text);

// --- Extraction --------------------------------------------------------------------------------

// Unpacks `archive` into `destination` (none: the archive's folder) and returns what was placed
// there: the single top-level item, or a new folder named baseName(archive) holding them all. A
// compressed file that holds no tarball comes out whole, as baseName(archive). Refuses before any
// work when the listed sizes add up to more than `sizeLimit`, and stops the work when more than
// that is written. Cancellation is looked at every 0.25 s. A reader its limits ended leaves
// nothing (limitReached). When members were refused or damaged,
// the rest is placed all the same and the error is `incomplete` (its result() says where); when
// nothing at all came out of an archive that declares members, it is an error too.
std::expected<QString, ArchiveError> extract(const QString& archive, const std::optional<QString>& destination,
                                             const std::optional<QString>& password, std::int64_t sizeLimit,
                                             JobProgress& progress);

// Removes every symbolic link below `folder` (and `folder` itself when it is one) that points
// outside it once `folder` is moved elsewhere: an absolute target always does; a relative one is
// followed through the links inside, by descriptor at any depth. Each removal is logged (without
// its path).
std::expected<void, ArchiveError> removeEscapingLinks(const QString& folder);

// The archive's file name without its archive suffix (".tar.gz", ".tar.bz2", ".tar.xz", ".tgz",
// ".tbz", ".txz", else the last extension).
QString baseName(const QString& archive);

// --- Zip creation ------------------------------------------------------------------------------

// Packs `items` (at least one) into a new zip named `name` + ".zip" (default: the single item's
// base name, else "Arquivos") in `destination` (none: the first item's folder) and returns its
// path. Items from several folders are copied side by side first, so that equal names are
// numbered. Folders keep their trees, links stay links, "*.DS_Store" files (at any depth) and a
// "__MACOSX" folder at the top of the zip are left out (one deeper down is the user's). An item zip
// could not store (a path past PATH_MAX) fails the whole zip; zip's own failure is told in
// Portuguese, its words going to the log. Progress is the growing zip over the input size, at most 0.95 until the end.
std::expected<QString, ArchiveError> zip(const QStringList& items, const std::optional<QString>& name,
                                         const std::optional<QString>& destination, JobProgress& progress);

}  // namespace ArchiveProcessor
}  // namespace velto
