#include "system/fileprocessing/ZipDirectory.h"

#include <QByteArray>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velto::ZipDirectory {

namespace {

constexpr std::uint32_t kEndSignature = 0x06054b50;
constexpr std::uint32_t kEnd64Signature = 0x06064b50;
constexpr std::uint32_t kLocator64Signature = 0x07064b50;
constexpr std::uint32_t kCentralSignature = 0x02014b50;
constexpr qsizetype kEndSize = 22, kLocator64Size = 20, kEnd64Size = 56, kCentralSize = 46;
// A directory larger than this (about a million members) is left to 7zz.
constexpr std::int64_t kMaxDirectory = 64 << 20;
// General-purpose flags: strong encryption, and a directory encrypted as a whole.
constexpr unsigned kStrongEncryption = 0x0040, kDirectoryEncrypted = 0x2000;

std::uint64_t little(const char* at, int bytes) {
    std::uint64_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(at[i]);
    return value;
}

class File {
public:
    explicit File(const QString& path)
        // Non-blocking: a FIFO named like an archive is no zip.
        : m_fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)) {}
    ~File() {
        if (m_fd >= 0) ::close(m_fd);
    }
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    std::optional<std::int64_t> size() const {
        struct stat st {};
        if (m_fd < 0 || ::fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
        return std::int64_t(st.st_size);
    }
    // Exactly `length` bytes at `offset`, or none.
    std::optional<QByteArray> read(std::int64_t offset, std::int64_t length) const {
        QByteArray bytes(qsizetype(length), Qt::Uninitialized);
        std::int64_t done = 0;
        while (done < length) {
            const ssize_t n = ::pread(m_fd, bytes.data() + done, size_t(length - done), off_t(offset + done));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return std::nullopt;
            done += n;
        }
        return bytes;
    }

private:
    int m_fd;
};

// The end record: the last signature whose comment reaches exactly to the end of the file.
std::optional<std::int64_t> findEnd(const File& file, std::int64_t size) {
    const std::int64_t tail = std::min<std::int64_t>(size, kEndSize + 0xFFFF);
    const auto bytes = file.read(size - tail, tail);
    if (!bytes) return std::nullopt;
    for (qsizetype at = bytes->size() - kEndSize; at >= 0; --at) {
        const char* p = bytes->constData() + at;
        if (little(p, 4) != kEndSignature) continue;
        if (at + kEndSize + qsizetype(little(p + 20, 2)) == bytes->size()) return size - tail + at;
        return std::nullopt;
    }
    return std::nullopt;
}

struct Directory {
    std::int64_t offset = 0, size = 0, entries = 0;
};

// Where the central directory lies and how many entries it declares (from the Zip64 record when
// there is one), checked to end right where the end records begin: nothing between, nothing
// before the archive.
std::optional<Directory> locate(const File& file, std::int64_t endAt) {
    const auto end = file.read(endAt, kEndSize);
    if (!end) return std::nullopt;
    const char* e = end->constData();
    const std::optional<QByteArray> locator =
        endAt >= kLocator64Size ? file.read(endAt - kLocator64Size, kLocator64Size) : std::nullopt;
    Directory dir;
    std::int64_t directoryEnd = endAt;
    if (locator && little(locator->constData(), 4) == kLocator64Signature) {
        const char* l = locator->constData();
        // One volume: the record on the first disk, one disk in all.
        if (little(l + 4, 4) != 0 || little(l + 16, 4) != 1) return std::nullopt;
        const std::uint64_t at = little(l + 8, 8);
        if (at > std::uint64_t(endAt - kLocator64Size - kEnd64Size)) return std::nullopt;
        const auto record = file.read(std::int64_t(at), kEnd64Size);
        if (!record || little(record->constData(), 4) != kEnd64Signature) return std::nullopt;
        const char* r = record->constData();
        // The record (with any extensible data) ends where the locator begins.
        if (12 + little(r + 4, 8) != std::uint64_t(endAt - kLocator64Size) - at) return std::nullopt;
        if (little(r + 16, 4) != 0 || little(r + 20, 4) != 0 || little(r + 24, 8) != little(r + 32, 8)) return std::nullopt;
        const std::uint64_t entries = little(r + 32, 8), size = little(r + 40, 8), offset = little(r + 48, 8);
        if (entries > std::uint64_t(kMaxDirectory) || size > std::uint64_t(kMaxDirectory) || offset > at)
            return std::nullopt;
        dir = {std::int64_t(offset), std::int64_t(size), std::int64_t(entries)};
        directoryEnd = std::int64_t(at);
    } else {
        if (little(e + 4, 2) != 0 || little(e + 6, 2) != 0 || little(e + 8, 2) != little(e + 10, 2)) return std::nullopt;
        dir = {std::int64_t(little(e + 16, 4)), std::int64_t(little(e + 12, 4)), std::int64_t(little(e + 10, 2))};
        // Values too large for this record need the Zip64 one.
        if (dir.entries == 0xFFFF || dir.size == 0xFFFFFFFF || dir.offset == 0xFFFFFFFF) return std::nullopt;
    }
    if (dir.size > kMaxDirectory || dir.offset > directoryEnd || dir.offset + dir.size != directoryEnd) return std::nullopt;
    return dir;
}

}  // namespace

std::optional<Totals> read(const QString& path) {
    const File file(path);
    const auto size = file.size();
    if (!size || *size < kEndSize) return std::nullopt;
    const auto endAt = findEnd(file, *size);
    if (!endAt) return std::nullopt;
    const auto dir = locate(file, *endAt);
    if (!dir) return std::nullopt;
    const auto bytes = file.read(dir->offset, dir->size);
    if (!bytes) return std::nullopt;

    Totals totals;
    std::int64_t sum = 0;
    bool overflow = false;
    const char* const data = bytes->constData();
    const qsizetype n = bytes->size();
    qsizetype at = 0;
    while (at < n) {
        if (n - at < kCentralSize) return std::nullopt;
        const char* c = data + at;
        if (little(c, 4) != kCentralSignature) return std::nullopt;
        if (little(c + 8, 2) & (kStrongEncryption | kDirectoryEncrypted)) return std::nullopt;
        const qsizetype nameLength = qsizetype(little(c + 28, 2)), extraLength = qsizetype(little(c + 30, 2)),
                        commentLength = qsizetype(little(c + 32, 2));
        const qsizetype length = kCentralSize + nameLength + extraLength + commentLength;
        if (n - at < length) return std::nullopt;
        std::uint64_t entrySize = little(c + 24, 4);
        if (entrySize == 0xFFFFFFFF) {
            // The real size is the first field of the Zip64 extra field.
            std::optional<std::uint64_t> found;
            const char* extra = c + kCentralSize + nameLength;
            for (qsizetype e = 0; e + 4 <= extraLength;) {
                const unsigned id = unsigned(little(extra + e, 2));
                const qsizetype fieldLength = qsizetype(little(extra + e + 2, 2));
                if (e + 4 + fieldLength > extraLength) break;
                if (id == 0x0001 && fieldLength >= 8) found = little(extra + e + 4, 8);
                e += 4 + fieldLength;
            }
            if (!found) return std::nullopt;
            entrySize = *found;
        }
        if (entrySize > std::uint64_t(INT64_MAX) || __builtin_add_overflow(sum, std::int64_t(entrySize), &sum))
            overflow = true;
        ++totals.members;
        at += length;
    }
    if (totals.members != dir->entries) return std::nullopt;
    if (!overflow) totals.size = sum;
    return totals;
}

}  // namespace velto::ZipDirectory
