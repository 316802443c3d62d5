#include "system/storage/StorageUsage.h"

#include "core/persistence/FileTree.h"
#include "core/support/ByteCount.h"

#include <QFile>

#include <fts.h>
#include <sys/stat.h>

namespace velto::StorageInspector {

QString format(std::int64_t bytes) { return byteCountText(bytes); }

std::int64_t size(const QString& folder) {
    QByteArray path = QFile::encodeName(folder);
    char* roots[] = {path.data(), nullptr};
    // Physical walk (links are not followed) without changing the process's working folder, so
    // several threads may measure at once.
    FTS* walk = ::fts_open(roots, FTS_PHYSICAL | FTS_NOCHDIR, nullptr);
    if (!walk) return 0;
    std::int64_t total = 0;
    while (FTSENT* entry = ::fts_read(walk)) {
        if (entry->fts_level == 0) continue;
        if (entry->fts_info == FTS_F && entry->fts_statp)
            total += std::int64_t(entry->fts_statp->st_blocks) * 512;
    }
    ::fts_close(walk);
    return total;
}

std::expected<void, FileError> clearContents(const QString& folder, const QStringList& keep) {
    return filetree::clearContents(folder, keep);
}

}  // namespace velto::StorageInspector
