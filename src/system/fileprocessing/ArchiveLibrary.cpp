#include "system/fileprocessing/ArchiveLibrary.h"

#include "system/storage/StorageUsage.h"

#include <QFile>

#include <archive.h>
#include <archive_entry.h>

#include <memory>

namespace velto::ArchiveLibrary {

namespace {

struct ReadDeleter {
    void operator()(archive* a) const { archive_read_free(a); }
};
struct WriteDeleter {
    void operator()(archive* a) const { archive_write_free(a); }
};
using Reader = std::unique_ptr<archive, ReadDeleter>;
using Writer = std::unique_ptr<archive, WriteDeleter>;

constexpr size_t kBlockSize = 1 << 16;

QString errorText(archive* a) {
    const char* text = archive_error_string(a);
    return text ? QString::fromUtf8(text) : QString();
}

// A reader over every format and filter libarchive knows (as bsdtar reads), or its error text.
std::expected<Reader, QString> open(const QString& path, const QString& passphrase) {
    Reader reader(archive_read_new());
    if (!reader) return std::unexpected(QStringLiteral("Out of memory"));
    archive_read_support_filter_all(reader.get());
    archive_read_support_format_all(reader.get());
    if (!passphrase.isEmpty()) archive_read_add_passphrase(reader.get(), passphrase.toUtf8().constData());
    if (archive_read_open_filename(reader.get(), QFile::encodeName(path).constData(), kBlockSize) != ARCHIVE_OK)
        return std::unexpected(errorText(reader.get()));
    return reader;
}

QString entryName(archive_entry* entry) {
    if (const char* utf8 = archive_entry_pathname_utf8(entry)) return QString::fromUtf8(utf8);
    if (const char* native = archive_entry_pathname(entry)) return QFile::decodeName(native);
    return {};
}

// Why an entry's own name may not be written below the work folder: the checks libarchive's
// SECURE_NOABSOLUTEPATHS and SECURE_NODOTDOT make, done here because the folder's absolute path
// is put in front of every name (libarchive writes relative to the process's working folder,
// which worker threads must not change).
const char* unsafeName(const QByteArray& name) {
    if (name.startsWith('/')) return "Path is absolute";
    for (const QByteArray& part : name.split('/'))
        if (part == "..") return "Path contains '..'";
    return nullptr;
}

}  // namespace

bool isCompressedTarball(const QString& path) {
    // Only the two formats asked about: a zip's reader would read its whole directory first.
    Reader reader(archive_read_new());
    if (!reader) return false;
    archive_read_support_filter_all(reader.get());
    archive_read_support_format_tar(reader.get());
    archive_read_support_format_cpio(reader.get());
    if (archive_read_open_filename(reader.get(), QFile::encodeName(path).constData(), kBlockSize) != ARCHIVE_OK)
        return false;
    archive_entry* entry = nullptr;
    // At least one member: a .gz of zeros also reads as an empty tar.
    if (archive_read_next_header(reader.get(), &entry) < ARCHIVE_WARN) return false;
    const int base = archive_format(reader.get()) & ARCHIVE_FORMAT_BASE_MASK;
    return archive_filter_code(reader.get(), 0) != ARCHIVE_FILTER_NONE &&
           (base == ARCHIVE_FORMAT_TAR || base == ARCHIVE_FORMAT_CPIO);
}

std::expected<QList<ArchiveEntry>, QString> list(const QString& path, const QString& passphrase) {
    auto reader = open(path, passphrase);
    if (!reader) return std::unexpected(reader.error());
    QList<ArchiveEntry> entries;
    archive_entry* entry = nullptr;
    for (;;) {
        const int status = archive_read_next_header(reader->get(), &entry);
        if (status == ARCHIVE_EOF) break;
        if (status < ARCHIVE_WARN) return std::unexpected(errorText(reader->get()));
        ArchiveEntry item;
        item.path = entryName(entry);
        item.size = archive_entry_size_is_set(entry) ? archive_entry_size(entry) : 0;
        item.isDirectory = archive_entry_filetype(entry) == AE_IFDIR || item.path.endsWith(QLatin1Char('/'));
        entries.push_back(std::move(item));
    }
    return entries;
}

Extraction extract(const QString& path, const QString& folder, const QString& passphrase, std::int64_t sizeLimit,
                   std::int64_t listedTotal, JobProgress& progress) {
    Extraction result;
    QStringList errors;
    const auto fail = [&](Extraction::Outcome outcome) {
        result.outcome = outcome;
        result.errorText = errors.join(QLatin1Char('\n'));
        return result;
    };
    auto reader = open(path, passphrase);
    if (!reader) {
        errors << reader.error();
        return fail(Extraction::Outcome::failed);
    }
    Writer writer(archive_write_disk_new());
    // The user owns what is written and the umask shapes its modes (bsdtar's --no-same-owner and
    // --no-same-permissions); nothing is written through a link.
    archive_write_disk_set_options(writer.get(), ARCHIVE_EXTRACT_TIME | ARCHIVE_EXTRACT_SECURE_SYMLINKS |
                                                     ARCHIVE_EXTRACT_SECURE_NODOTDOT);
    const QByteArray prefix = QFile::encodeName(folder) + '/';

    std::int64_t written = 0;
    bool fatal = false;
    archive_entry* entry = nullptr;
    while (!fatal) {
        if (progress.isCancelled()) return fail(Extraction::Outcome::cancelled);
        const int status = archive_read_next_header(reader->get(), &entry);
        if (status == ARCHIVE_EOF) break;
        if (status < ARCHIVE_WARN) {
            errors << errorText(reader->get());
            if (status == ARCHIVE_FATAL) break;
            continue;
        }
        // The name in the locale's encoding; UTF-8 when the locale cannot spell it.
        const char* native = archive_entry_pathname(entry);
        if (!native) native = archive_entry_pathname_utf8(entry);
        const QByteArray name = native ? QByteArray(native) : QByteArray();
        const QString shown = entryName(entry);
        if (name.isEmpty()) continue;
        const char* refused = unsafeName(name);
        const char* hardlink = archive_entry_hardlink(entry);
        if (!refused && hardlink) refused = unsafeName(hardlink);
        const mode_t type = archive_entry_filetype(entry);
        if (!refused && (type == AE_IFCHR || type == AE_IFBLK)) refused = "Can't create device node";
        if (refused) {
            errors << shown + QStringLiteral(": ") + QString::fromUtf8(refused);
            continue;
        }
        archive_entry_copy_pathname(entry, (prefix + name).constData());
        if (hardlink) archive_entry_copy_hardlink(entry, (prefix + hardlink).constData());
        // No set-id bits; folders stay open to their owner so that they can be moved and removed.
        mode_t perm = archive_entry_perm(entry) & 01777;
        if (type == AE_IFDIR) perm |= 0700;
        archive_entry_set_perm(entry, perm);

        if (archive_write_header(writer.get(), entry) < ARCHIVE_WARN) {
            errors << shown + QStringLiteral(": ") + errorText(writer.get());
            continue;
        }
        {
            const void* block = nullptr;
            size_t size = 0;
            la_int64_t offset = 0;
            for (;;) {
                const int got = archive_read_data_block(reader->get(), &block, &size, &offset);
                if (got == ARCHIVE_EOF) break;
                if (got < ARCHIVE_WARN) {
                    errors << shown + QStringLiteral(": ") + errorText(reader->get());
                    fatal = got == ARCHIVE_FATAL;
                    break;
                }
                if (__builtin_add_overflow(written, std::int64_t(size), &written) || written > sizeLimit)
                    return fail(Extraction::Outcome::tooLarge);
                if (progress.isCancelled()) return fail(Extraction::Outcome::cancelled);
                if (archive_write_data_block(writer.get(), block, size, offset) < ARCHIVE_WARN) {
                    errors << shown + QStringLiteral(": ") + errorText(writer.get());
                    break;
                }
                if (listedTotal >= 1)
                    progress.update(double(written) / double(listedTotal), StorageInspector::format(written));
            }
        }
        if (archive_write_finish_entry(writer.get()) < ARCHIVE_WARN)
            errors << shown + QStringLiteral(": ") + errorText(writer.get());
    }
    // Folder modes and times are set at the close, after their content.
    if (archive_write_close(writer.get()) < ARCHIVE_WARN) errors << errorText(writer.get());
    if (!errors.isEmpty()) return fail(Extraction::Outcome::failed);
    return result;
}

}  // namespace velto::ArchiveLibrary
