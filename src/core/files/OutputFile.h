#pragma once

#include "core/files/FileNaming.h"
#include "core/persistence/AtomicFile.h"

#include <QString>

#include <expected>

namespace velto {

// Puts outputs at free names without ever replacing a file. Looking a name up and then writing
// leaves a gap in which another job can take it; these use no-replace primitives instead and, when
// the name was taken meanwhile, go on with the next free name (FileNaming::uniqueURL's numbering).
class OutputFile {
public:
    // Creates an empty file (O_CREAT | O_EXCL) at `path` or the next free name and returns where.
    // The caller then owns that name and writes its content there.
    static std::expected<QString, FileError> create(const QString& path,
                                                    const FileNaming::ExistsTest& exists = FileNaming::exists);

    // Creates an empty folder (mkdir, which never takes an existing name) at `path` or the next free
    // name and returns where. The parent must exist.
    static std::expected<QString, FileError> createFolder(const QString& path,
                                                          const FileNaming::ExistsTest& exists = FileNaming::exists);

    // Moves a file or folder to `target` or the next free name (renameat2 with RENAME_NOREPLACE;
    // link and unlink where the file system lacks it; a copy across file systems) and returns where.
    static std::expected<QString, FileError> moveToFreeName(const QString& source, const QString& target,
                                                            const FileNaming::ExistsTest& exists = FileNaming::exists);
};

}  // namespace velto
