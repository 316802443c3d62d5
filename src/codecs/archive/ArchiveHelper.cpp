// velto-archive: libarchive's probing, listing and extraction in a process of their own. The
// engine (system/fileprocessing/ArchiveLibrary) starts it under an address-space and a CPU-time
// limit and a wall-clock watch, so that a decoder that runs away on crafted input ends here, killed
// by the kernel or by the engine, instead of growing or spinning inside the application. No Qt and
// no services: it starts in about a millisecond. The protocol is in ArchiveHelperProtocol.h.

#include "codecs/HelperArguments.h"
#include "system/fileprocessing/ArchiveHelperProtocol.h"
#include "system/fileprocessing/ArchiveNames.h"

#include <archive.h>
#include <archive_entry.h>

#include <cerrno>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <unistd.h>

namespace protocol = velto::ArchiveHelperProtocol;
namespace names = velto::ArchiveNames;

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
// Data written between two progress records.
constexpr std::int64_t kProgressStep = 1 << 20;

[[noreturn]] void exhausted() {
    std::fflush(stdout);
    std::_Exit(protocol::exitExhausted);
}

// libarchive reports a failed allocation as ENOMEM: under our address-space limit that is the
// limit doing its work, not a damaged archive.
void checkMemory(archive* a) {
    if (archive_errno(a) == ENOMEM) exhausted();
}

std::string errorText(archive* a) {
    const char* text = archive_error_string(a);
    return text ? std::string(text) : std::string();
}

// One record: only the last field may hold a tab, so tabs in the others become spaces.
void record(char kind, std::initializer_list<std::string_view> fields) {
    std::fputc(kind, stdout);
    size_t left = fields.size();
    for (std::string_view field : fields) {
        std::fputc('\t', stdout);
        if (--left == 0) {
            std::fwrite(field.data(), 1, field.size(), stdout);
        } else {
            for (char c : field) std::fputc(c == '\t' ? ' ' : c, stdout);
        }
    }
    std::fputc('\0', stdout);
}

int fatal(const std::string& reason) {
    record(protocol::fatalRecord, {reason});
    return protocol::exitFailed;
}

// The name in UTF-8: as the archive declares its encoding where libarchive could convert it
// (the helper runs in a UTF-8 locale), else the bytes with what is not UTF-8 escaped.
std::string converted(const char* utf8, const char* native) {
    if (utf8) return utf8;
    if (native) return names::displayable(native);
    return {};
}

std::string entryName(archive_entry* entry) {
    return converted(archive_entry_pathname_utf8(entry), archive_entry_pathname(entry));
}

enum class Content { tarball, compressedFile, other };

// A compressed file is a tarball only when its first header parses as tar or cpio: a .gz of a
// disk image that starts with zeros reads as an empty tar's end marker, which is no member.
Content probe(const char* path) {
    Reader reader(archive_read_new());
    if (!reader) exhausted();
    archive_read_support_filter_all(reader.get());
    archive_read_support_format_tar(reader.get());
    archive_read_support_format_cpio(reader.get());
    archive_read_support_format_raw(reader.get());  // bids last: anything else is raw data
    if (archive_read_open_filename(reader.get(), path, kBlockSize) != ARCHIVE_OK) {
        checkMemory(reader.get());
        return Content::other;
    }
    archive_entry* entry = nullptr;
    const int status = archive_read_next_header(reader.get(), &entry);
    checkMemory(reader.get());
    if (archive_filter_code(reader.get(), 0) == ARCHIVE_FILTER_NONE) return Content::other;
    const int base = archive_format(reader.get()) & ARCHIVE_FORMAT_BASE_MASK;
    if ((status == ARCHIVE_OK || status == ARCHIVE_WARN) && (base == ARCHIVE_FORMAT_TAR || base == ARCHIVE_FORMAT_CPIO))
        return Content::tarball;
    return Content::compressedFile;
}

// A reader over every format libarchive knows, or, for a compressed single file, over its
// decompressed bytes as one member.
Reader open(const char* path, bool singleFile, const std::string& passphrase, std::string& error) {
    Reader reader(archive_read_new());
    if (!reader) exhausted();
    archive_read_support_filter_all(reader.get());
    if (singleFile) archive_read_support_format_raw(reader.get());
    else archive_read_support_format_all(reader.get());
    if (!passphrase.empty()) archive_read_add_passphrase(reader.get(), passphrase.c_str());
    if (archive_read_open_filename(reader.get(), path, kBlockSize) != ARCHIVE_OK) {
        checkMemory(reader.get());
        error = errorText(reader.get());
        return nullptr;
    }
    return reader;
}

std::string readPassphrase() {
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(STDIN_FILENO, buffer, sizeof buffer)) != 0;) {
        if (n < 0) {
            if (errno == EINTR) continue;
            break;
        }
        text.append(buffer, size_t(n));
    }
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

// The archive to list or extract, with the passphrase from standard input; none after a fatal record.
struct Opened {
    Reader reader;
    bool singleFile = false;
};

std::optional<Opened> openArchive(const char* path) {
    const std::string passphrase = readPassphrase();
    Opened opened;
    opened.singleFile = probe(path) == Content::compressedFile;
    std::string error;
    opened.reader = open(path, opened.singleFile, passphrase, error);
    if (!opened.reader) {
        fatal(error);
        return std::nullopt;
    }
    return opened;
}

int list(const char* path, const std::string& singleFileName) {
    auto opened = openArchive(path);
    if (!opened) return protocol::exitFailed;
    const Reader& reader = opened->reader;
    const bool singleFile = opened->singleFile;
    archive_entry* entry = nullptr;
    for (;;) {
        const int status = archive_read_next_header(reader.get(), &entry);
        if (status == ARCHIVE_EOF) break;
        if (status == ARCHIVE_FATAL) {
            checkMemory(reader.get());
            return fatal(errorText(reader.get()));
        }
        if (status < ARCHIVE_WARN) continue;  // this header is unusable; the next may be fine
        const bool folder = !singleFile && archive_entry_filetype(entry) == AE_IFDIR;
        const std::string size = archive_entry_size_is_set(entry) ? std::to_string(archive_entry_size(entry)) : "-";
        record(protocol::entryRecord, {folder ? "d" : "f", size, singleFile ? singleFileName : entryName(entry)});
    }
    return protocol::exitDone;
}

bool isUnsafeLinkTarget(std::string_view target) {
    if (target.starts_with('/')) return true;
    for (size_t from = 0; from <= target.size();) {
        const size_t slash = std::min(target.find('/', from), target.size());
        if (target.substr(from, slash - from) == "..") return true;
        from = slash + 1;
    }
    return false;
}

// Writes every member below the working folder. libarchive's secure-extraction flags refuse
// absolute names, ".." components and writing through a link; refused and damaged members are
// reported (F) and the rest goes on, as bsdtar does. Device nodes, FIFOs and sockets are skipped
// like set-id bits: an extraction makes files, folders and links only.
int extract(const char* path, const char* folder, std::int64_t sizeLimit, const std::string& singleFileName) {
    auto opened = openArchive(path);
    if (!opened) return protocol::exitFailed;
    const Reader& reader = opened->reader;
    const bool singleFile = opened->singleFile;
    if (::chdir(folder) != 0) return fatal(std::strerror(errno));
    Writer writer(archive_write_disk_new());
    if (!writer) exhausted();
    // The user owns what is written and the umask shapes its modes (bsdtar's --no-same-owner and
    // --no-same-permissions).
    archive_write_disk_set_options(writer.get(), ARCHIVE_EXTRACT_TIME | ARCHIVE_EXTRACT_SECURE_SYMLINKS |
                                                     ARCHIVE_EXTRACT_SECURE_NODOTDOT |
                                                     ARCHIVE_EXTRACT_SECURE_NOABSOLUTEPATHS);

    std::int64_t written = 0, reported = 0;
    archive_entry* entry = nullptr;
    for (;;) {
        const int status = archive_read_next_header(reader.get(), &entry);
        if (status == ARCHIVE_EOF) break;
        if (status == ARCHIVE_FATAL) {
            checkMemory(reader.get());
            return fatal(errorText(reader.get()));
        }
        if (status == ARCHIVE_RETRY) continue;
        const std::string name = singleFile ? singleFileName : entryName(entry);
        if (status < ARCHIVE_WARN || name.empty()) {
            const std::string reason = errorText(reader.get());
            record(protocol::failedRecord, {reason.empty() ? "Entry has no name" : reason, name});
            continue;
        }

        archive_entry_copy_pathname(entry, name.c_str());
        const mode_t type = singleFile ? AE_IFREG : archive_entry_filetype(entry);
        if (singleFile) {
            archive_entry_set_filetype(entry, AE_IFREG);
            archive_entry_set_perm(entry, 0644);
        } else {
            if (type == AE_IFIFO || type == AE_IFCHR || type == AE_IFBLK || type == AE_IFSOCK) continue;
            if (const char* hardlink = archive_entry_hardlink(entry)) {
                const std::string target = converted(archive_entry_hardlink_utf8(entry), hardlink);
                if (isUnsafeLinkTarget(target)) {
                    record(protocol::failedRecord, {"Hard link target is outside the archive", name});
                    continue;
                }
                archive_entry_copy_hardlink(entry, target.c_str());
            }
            if (type == AE_IFLNK)
                archive_entry_copy_symlink(entry,
                                           converted(archive_entry_symlink_utf8(entry), archive_entry_symlink(entry)).c_str());
            // No set-id bits; folders stay open to their owner so that they can be moved and removed.
            mode_t perm = archive_entry_perm(entry) & 01777;
            if (type == AE_IFDIR) perm |= 0700;
            archive_entry_set_perm(entry, perm);
        }

        if (archive_write_header(writer.get(), entry) < ARCHIVE_WARN) {
            checkMemory(writer.get());
            record(protocol::failedRecord, {errorText(writer.get()), name});
            continue;
        }
        bool failed = false, stop = false;
        for (;;) {
            const void* block = nullptr;
            size_t size = 0;
            la_int64_t offset = 0;
            const int got = archive_read_data_block(reader.get(), &block, &size, &offset);
            if (got == ARCHIVE_EOF) break;
            // A warning here is damage (a CRC or size that does not match): the member fails.
            if (got != ARCHIVE_OK) {
                checkMemory(reader.get());
                record(protocol::failedRecord, {errorText(reader.get()), name});
                failed = true;
                stop = got == ARCHIVE_FATAL;
                break;
            }
            if (__builtin_add_overflow(written, std::int64_t(size), &written) || written > sizeLimit)
                return protocol::exitTooLarge;
            if (archive_write_data_block(writer.get(), block, size, offset) < ARCHIVE_WARN) {
                checkMemory(writer.get());
                record(protocol::failedRecord, {errorText(writer.get()), name});
                failed = true;
                break;
            }
            if (written - reported >= kProgressStep) {
                reported = written;
                record(protocol::progressRecord, {std::to_string(written)});
                std::fflush(stdout);
            }
        }
        if (archive_write_finish_entry(writer.get()) < ARCHIVE_WARN && !failed) {
            record(protocol::failedRecord, {errorText(writer.get()), name});
            failed = true;
        }
        if (!failed) record(protocol::writtenRecord, {name});
        if (stop) return fatal(errorText(reader.get()));
    }
    // Folder modes and times are set here, after their content.
    if (archive_write_close(writer.get()) < ARCHIVE_WARN) return fatal(errorText(writer.get()));
    record(protocol::progressRecord, {std::to_string(written)});
    return protocol::exitDone;
}

int usage() {
    std::fputs("usage: velto-archive probe <archive>\n"
               "       velto-archive list <archive> <single-file name>\n"
               "       velto-archive extract <archive> <folder> <size limit> <single-file name>\n",
               stderr);
    return protocol::exitUsage;
}

int run(int argc, char** argv) {
    // The memory, processor-time and core limits are the engine's, set before this started.
    const int at = 1;
    // Names convert to UTF-8 whatever the user's locale; libarchive's own texts stay English.
    if (!std::setlocale(LC_CTYPE, "C.UTF-8")) std::setlocale(LC_CTYPE, "C.utf8");

    const int left = argc - at;
    if (left < 1) return usage();
    const std::string_view command = argv[at];
    if (command == "probe" && left == 2) {
        const Content content = probe(argv[at + 1]);
        std::puts(content == Content::tarball          ? protocol::tarball
                  : content == Content::compressedFile ? protocol::compressedFile
                                                       : protocol::other);
        return protocol::exitDone;
    }
    if (command == "list" && left == 3) return list(argv[at + 1], argv[at + 2]);
    std::int64_t sizeLimit = 0;
    if (command == "extract" && left == 5 && velto::helper::parseCount(argv[at + 3], sizeLimit))
        return extract(argv[at + 1], argv[at + 2], sizeLimit, argv[at + 4]);
    return usage();
}

}  // namespace

int main(int argc, char** argv) {
    std::set_new_handler(exhausted);
    std::setvbuf(stdout, nullptr, _IOFBF, 1 << 16);
    const int status = run(argc, argv);
    std::fflush(stdout);
    return status;
}
