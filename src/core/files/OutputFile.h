#pragma once

#include "core/files/FileNaming.h"
#include "core/persistence/AtomicFile.h"

#include <QString>

#include <expected>
#include <functional>

namespace velto {

class JobProgress;

// Puts outputs at free names without ever replacing a file. Looking a name up and then writing
// leaves a gap in which another job can take it; these use no-replace primitives instead and, when
// the name was taken meanwhile, go on with the next free name (FileNaming::uniqueURL's numbering).
//
// The `exists` test only proposes names; the claim itself is always exclusive, so a test that
// calls a taken name free costs one more attempt, never a replaced file. Any thread.
class OutputFile {
public:
    // What a call may change beyond its defaults.
    struct Options {
        // Proposes names; the claim is exclusive whatever it answers.
        FileNaming::ExistsTest exists = FileNaming::exists;
        // Makes the next free name from the wanted one.
        FileNaming::NameRule naming = FileNaming::uniqueURL;
        // Called before each piece of regular data a copy writes, with the bytes of that file
        // written so far; a non-zero errno fails the copy there (a test's failing disk, a job's
        // cancel as ECANCELED).
        std::function<int(qint64 written)> copyFault;
    };

    // Options for item `index` of `count` of a job: before each piece of data a copy looks at the
    // job's cancel request (failing with ECANCELED) and reports the share done, `path`'s bytes
    // within its item. Without a job, the plain options.
    static Options forJob(JobProgress* progress, qsizetype index, qsizetype count, const QString& path);

    // Creates an empty file (O_CREAT | O_EXCL) at `path` or the next free name and returns where.
    // The caller then owns that name and writes its content there.
    static std::expected<QString, FileError> create(const QString& path,
                                                    const FileNaming::ExistsTest& exists = FileNaming::exists);

    // Creates a folder (mkdir, mode 0777 less the umask) at `path` or the next free name and
    // returns where. The folder is new and empty: an existing one is never reused.
    static std::expected<QString, FileError> makeFolder(const QString& path,
                                                        const FileNaming::ExistsTest& exists = FileNaming::exists);

    // Moves a file, link or folder to `target` or the next free name and returns where.
    // Same file system: renameat2 with RENAME_NOREPLACE (where the file system lacks it, a hard
    // link for a file or link, an exclusive mkdir replaced by the folder for a folder).
    // Across file systems: a whole copy (links as links, modes and times kept) is written under a
    // hidden ".velto-move-<UUID>" name in the target folder and flushed to disk, then renamed to
    // the free name without replacing; the source is removed only after that. A failed copy
    // removes only its own partial copy and keeps the source whole, and an interrupted one never
    // leaves a file under the target's name. When the copy is complete but the source cannot be
    // removed entirely, the error names the source (a file's copy is then taken back, a folder's
    // copy stays).
    static std::expected<QString, FileError> moveToFreeName(const QString& source, const QString& target,
                                                            const FileNaming::ExistsTest& exists = FileNaming::exists);
    static std::expected<QString, FileError> moveToFreeName(const QString& source, const QString& target,
                                                            const Options& options);

    // Moves as moveToFreeName does, but to exactly `target`: fails with EEXIST (and touches
    // nothing) when anything is there.
    static std::expected<void, FileError> moveTo(const QString& source, const QString& target);

    // Copies a file, a link (as a link) or a whole folder to `target` or the next free name and
    // returns where. The top of the copy is claimed exclusively (O_EXCL, mkdir, symlink); inside a
    // folder, links stay links (never followed), FIFOs and sockets are made anew, and modes and
    // times are kept (set-id bits only for this user's own files). Regular data goes through
    // copy_file_range, so file systems that share extents clone it. When the copy fails, what it
    // made is removed (without following links) and the source is untouched.
    static std::expected<QString, FileError> copyToFreeName(const QString& source, const QString& target,
                                                            const FileNaming::ExistsTest& exists = FileNaming::exists);
    static std::expected<QString, FileError> copyToFreeName(const QString& source, const QString& target,
                                                            const Options& options);
};

}  // namespace velto
