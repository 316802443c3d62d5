#include "ArchiveFixtures.h"

#include "system/fileprocessing/ArchiveProcessor.h"
#include "support/TestEnvironment.h"
#include "system/process/ToolProcess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace velto {
void PrintTo(const ArchiveEntry& entry, std::ostream* out) {
    *out << "{" << entry.path.toStdString() << ", " << entry.size << (entry.isDirectory ? ", folder}" : "}");
}
}  // namespace velto

namespace velto::test {

Member file(const QByteArray& name, const QByteArray& data) { return {name, Member::Type::file, data, {}, 0, 0644}; }
Member folder(const QByteArray& name) { return {name, Member::Type::folder, {}, {}, 0, 0755}; }
Member linkTo(const QByteArray& name, const QByteArray& target) { return {name, Member::Type::link, {}, target, 0, 0777}; }
Member hardLinkTo(const QByteArray& name, const QByteArray& target) {
    return {name, Member::Type::hardlink, {}, target, 0, 0644};
}
Member fifo(const QByteArray& name) { return {name, Member::Type::fifo, {}, {}, 0, 0644}; }

void writeArchive(const QString& path, Format format, const QList<Member>& members, bool gzip) {
    if (format == Format::gzip) {
        // gzip itself, so the member's name is stored as 7zz reads it.
        ASSERT_EQ(members.size(), 1);
        const QString plain = QFileInfo(path).absolutePath() + "/" + QString::fromUtf8(members.first().name);
        writeAll(plain, members.first().data + QByteArray(members.first().zeros, '\0'));
        const auto packed = ToolProcess::run("/bin/gzip", {"-f", plain});
        ASSERT_TRUE(packed);
        ASSERT_EQ(packed->status, 0);
        if (plain + ".gz" != path) {
            ASSERT_TRUE(QFile::rename(plain + ".gz", path));
        }
        return;
    }
    archive* out = archive_write_new();
    switch (format) {
    case Format::zip: archive_write_set_format_zip(out); break;
    case Format::tar: archive_write_set_format_pax_restricted(out); break;
    case Format::sevenZip: archive_write_set_format_7zip(out); break;
    case Format::ustar: archive_write_set_format_ustar(out); break;
    case Format::cpio: archive_write_set_format_cpio_newc(out); break;
    case Format::gzip: break;
    }
    if (gzip) archive_write_add_filter_gzip(out);
    ASSERT_EQ(archive_write_open_filename(out, QFile::encodeName(path).constData()), ARCHIVE_OK)
        << archive_error_string(out);
    const QByteArray zeros(1 << 20, '\0');
    for (const Member& m : members) {
        archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname(entry, m.name.constData());
        archive_entry_set_perm(entry, m.mode);
        archive_entry_set_mtime(entry, 1'700'000'000, 0);
        switch (m.type) {
        case Member::Type::file:
            archive_entry_set_filetype(entry, AE_IFREG);
            archive_entry_set_size(entry, m.data.size() + m.zeros);
            break;
        case Member::Type::folder:
            archive_entry_set_filetype(entry, AE_IFDIR);
            archive_entry_set_size(entry, 0);
            break;
        case Member::Type::link:
            archive_entry_set_filetype(entry, AE_IFLNK);
            archive_entry_set_symlink(entry, m.target.constData());
            archive_entry_set_size(entry, 0);
            break;
        case Member::Type::hardlink:
            archive_entry_set_filetype(entry, AE_IFREG);
            archive_entry_set_hardlink(entry, m.target.constData());
            archive_entry_set_size(entry, 0);
            break;
        case Member::Type::fifo:
            archive_entry_set_filetype(entry, AE_IFIFO);
            archive_entry_set_size(entry, 0);
            break;
        }
        EXPECT_GE(archive_write_header(out, entry), ARCHIVE_WARN) << archive_error_string(out);
        if (m.type == Member::Type::file) {
            if (!m.data.isEmpty()) archive_write_data(out, m.data.constData(), size_t(m.data.size()));
            for (std::int64_t left = m.zeros; left > 0; left -= zeros.size())
                archive_write_data(out, zeros.constData(), size_t(std::min<std::int64_t>(left, zeros.size())));
        }
        archive_entry_free(entry);
    }
    EXPECT_EQ(archive_write_close(out), ARCHIVE_OK) << archive_error_string(out);
    archive_write_free(out);
}

void writeCompressed(const QString& path, Filter filter, const QByteArray& data) {
    archive* out = archive_write_new();
    archive_write_set_format_raw(out);
    archive_write_set_bytes_in_last_block(out, 1);
    if (filter == Filter::gzip) archive_write_add_filter_gzip(out);
    else archive_write_add_filter_xz(out);
    ASSERT_EQ(archive_write_open_filename(out, QFile::encodeName(path).constData()), ARCHIVE_OK) << archive_error_string(out);
    archive_entry* entry = archive_entry_new();
    archive_entry_set_pathname(entry, "data");
    archive_entry_set_filetype(entry, AE_IFREG);
    archive_entry_set_size(entry, data.size());
    EXPECT_EQ(archive_write_header(out, entry), ARCHIVE_OK) << archive_error_string(out);
    EXPECT_EQ(archive_write_data(out, data.constData(), size_t(data.size())), data.size());
    archive_entry_free(entry);
    EXPECT_EQ(archive_write_close(out), ARCHIVE_OK) << archive_error_string(out);
    archive_write_free(out);
}

quint32 crc32(QByteArrayView data) {
    quint32 crc = 0xFFFFFFFF;
    for (const char c : data) {
        crc ^= quint8(c);
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320 & (0u - (crc & 1)));
    }
    return ~crc;
}

namespace {

void put16(QByteArray& out, quint32 value) {
    out.append(char(value & 0xff));
    out.append(char((value >> 8) & 0xff));
}

void put32(QByteArray& out, quint32 value) {
    put16(out, value & 0xffff);
    put16(out, value >> 16);
}

}  // namespace

void writeZip(const QString& path, const QList<ZipMember>& members) {
    QByteArray out, central;
    for (const ZipMember& m : members) {
        QByteArray extra;
        if (m.unicodePath) {
            put16(extra, 0x7075);
            put16(extra, quint32(5 + m.unicodePath->size()));
            extra.append(char(1));
            put32(extra, crc32(m.name));
            extra.append(*m.unicodePath);
        }
        const quint32 crc = crc32(m.data) ^ (m.badCrc ? 0x5a5a5a5a : 0);
        const quint32 flags = m.utf8Flag ? 0x0800 : 0;
        const quint32 offset = quint32(out.size());
        // Version 2.0, stored, 1980-01-01 00:00.
        const auto common = [&](QByteArray& to) {
            put16(to, 20);
            put16(to, flags);
            put16(to, 0);
            put16(to, 0);
            put16(to, 0x21);
            put32(to, crc);
            put32(to, quint32(m.data.size()));
            put32(to, quint32(m.data.size()));
            put16(to, quint32(m.name.size()));
            put16(to, quint32(extra.size()));
        };
        put32(out, 0x04034b50);
        common(out);
        out += m.name + extra + m.data;
        put32(central, 0x02014b50);
        put16(central, 0x031e);  // made on Unix
        common(central);
        put16(central, 0);  // comment
        put16(central, 0);  // disk
        put16(central, 0);  // internal attributes
        put32(central, 0100644u << 16);
        put32(central, offset);
        central += m.name + extra;
    }
    const quint32 centralAt = quint32(out.size());
    out += central;
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, quint32(members.size()));
    put16(out, quint32(members.size()));
    put32(out, quint32(central.size()));
    put32(out, centralAt);
    put16(out, 0);
    writeAll(path, out);
}

void writeRar4(const QString& path, const QList<std::pair<QByteArray, QByteArray>>& members, bool encrypted) {
    // A block: its CRC (the low half of the CRC-32 of what follows it), type, flags, size.
    const auto block = [](quint8 type, quint32 flags, const QByteArray& body) {
        QByteArray head;
        head.append(char(type));
        put16(head, flags);
        put16(head, quint32(7 + body.size()));
        head += body;
        QByteArray out;
        put16(out, crc32(head) & 0xffff);
        return out + head;
    };
    QByteArray out("Rar!\x1a\x07\x00", 7);
    out += block(0x73, encrypted ? 0x0080 : 0, QByteArray(6, '\0'));  // the archive header
    for (auto [name, data] : members) {
        const bool folder = name.endsWith('/');
        if (folder) name.chop(1);
        QByteArray body;
        put32(body, quint32(data.size()));  // packed
        put32(body, quint32(data.size()));  // unpacked
        body.append(char(3));                // made on Unix
        put32(body, crc32(data));
        put32(body, 0x5a210000);             // a DOS date in 2025
        body.append(char(29));               // needs RAR 2.9
        body.append(char(0x30));             // stored
        put16(body, quint32(name.size()));
        put32(body, folder ? 040755u : 0100644u);
        body += name;
        // 0x8000: a data area follows; 0x00e0: a folder.
        const quint32 flags = 0x8000 | (folder ? 0x00e0 : 0);
        out += block(0x74, flags, body) + data;
    }
    out += block(0x7b, 0x4000, {});  // the end of the archive
    writeAll(path, out);
}

namespace {

// Deflate's bits, least significant first; Huffman codes go in most significant bit first.
class BitWriter {
public:
    void put(quint32 value, int count) {
        m_bits |= quint64(value) << m_count;
        m_count += count;
        while (m_count >= 8) {
            m_out.append(char(m_bits & 0xff));
            m_bits >>= 8;
            m_count -= 8;
        }
    }
    void code(quint32 code, int length) {
        quint32 reversed = 0;
        for (int i = 0; i < length; ++i) reversed = (reversed << 1) | ((code >> i) & 1);
        put(reversed, length);
    }
    // A literal byte in the fixed code.
    void literal(quint8 byte) {
        if (byte < 144) code(0x30 + byte, 8);
        else code(0x190 + byte - 144, 9);
    }
    // "Copy 258 bytes from 1 back" in the fixed code: 13 bits.
    void repeatLast() {
        code(0xc5, 8);
        code(0, 5);
    }
    int pending() const { return m_count; }
    QByteArray& bytes() { return m_out; }

private:
    QByteArray m_out;
    quint64 m_bits = 0;
    int m_count = 0;
};

QByteArray gzipOf(const QByteArray& data) {
    QByteArray packed;
    archive* out = archive_write_new();
    archive_write_set_format_raw(out);
    archive_write_set_bytes_in_last_block(out, 1);
    archive_write_add_filter_gzip(out);
    archive_write_set_filter_option(out, "gzip", "compression-level", "9");
    size_t used = 0;
    packed.resize(data.size() / 100 + 4096);
    EXPECT_EQ(archive_write_open_memory(out, packed.data(), size_t(packed.size()), &used), ARCHIVE_OK);
    archive_entry* entry = archive_entry_new();
    archive_entry_set_pathname(entry, "data");
    archive_entry_set_filetype(entry, AE_IFREG);
    archive_entry_set_size(entry, data.size());
    EXPECT_EQ(archive_write_header(out, entry), ARCHIVE_OK);
    archive_write_data(out, data.constData(), size_t(data.size()));
    archive_entry_free(entry);
    EXPECT_EQ(archive_write_close(out), ARCHIVE_OK) << archive_error_string(out);
    archive_write_free(out);
    packed.truncate(qsizetype(used));
    return packed;
}

}  // namespace

void writeRecursiveGzipBomb(const QString& path) {
    // A "newc" cpio header whose name is 0xFFFFFFF0 bytes long.
    QByteArray header("070701");
    for (quint32 field : {1u, 0100644u, 0u, 0u, 1u, 0u, 0u, 0u, 0u, 0u, 0u, 0xFFFFFFF0u, 0u})
        header += QByteArray::number(field, 16).toUpper().rightJustified(8, '0');
    // The innermost gzip: one fixed-code deflate block that never ends, 4 GB of "a".
    BitWriter bits;
    for (const char c : QByteArray("\x1f\x8b\x08\0\0\0\0\0\0\x03", 10)) bits.put(quint8(c), 8);
    bits.put(1, 1);  // the last block
    bits.put(1, 2);  // fixed codes
    for (const char c : header) bits.literal(quint8(c));
    bits.literal('a');
    // Copies until a byte ends, then eight copies are exactly 13 bytes that repeat.
    while (bits.pending() != 0) bits.repeatLast();
    BitWriter run;
    for (int i = 0; i < 8; ++i) run.repeatLast();
    ASSERT_EQ(run.pending(), 0);
    const QByteArray unit = run.bytes();
    QByteArray inner = bits.bytes() + unit.repeated(2'000'000);
    writeAll(path, gzipOf(gzipOf(inner)));
}

void declareSize(const QString& path, Format format, quint32 size) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray bytes = f.readAll();
    const auto put = [&](qsizetype at) {
        for (int i = 0; i < 4; ++i) bytes[at + i] = char((size >> (8 * i)) & 0xff);
    };
    if (format == Format::gzip) {
        put(bytes.size() - 4);
    } else {
        // Every place a zip names the size: local header, data descriptor, central directory.
        const qsizetype local = bytes.indexOf(QByteArray("PK\x03\x04", 4));
        const qsizetype central = bytes.indexOf(QByteArray("PK\x01\x02", 4));
        const qsizetype descriptor = bytes.indexOf(QByteArray("PK\x07\x08", 4));
        ASSERT_GE(local, 0);
        ASSERT_GE(central, 0);
        put(local + 22);
        put(central + 24);
        if (descriptor >= 0 && descriptor < central) put(descriptor + 12);
    }
    f.seek(0);
    f.write(bytes);
}

QList<ReadMember> readArchive(const QString& path) {
    QList<ReadMember> members;
    archive* in = archive_read_new();
    archive_read_support_filter_all(in);
    archive_read_support_format_all(in);
    EXPECT_EQ(archive_read_open_filename(in, QFile::encodeName(path).constData(), 1 << 16), ARCHIVE_OK)
        << archive_error_string(in);
    archive_entry* entry = nullptr;
    while (archive_read_next_header(in, &entry) == ARCHIVE_OK) {
        ReadMember m;
        m.name = QString::fromUtf8(archive_entry_pathname(entry));
        m.isLink = archive_entry_filetype(entry) == AE_IFLNK;
        m.isDirectory = archive_entry_filetype(entry) == AE_IFDIR;
        char buffer[4096];
        for (la_ssize_t n; (n = archive_read_data(in, buffer, sizeof buffer)) > 0;) m.data.append(buffer, n);
        members.push_back(m);
    }
    archive_read_free(in);
    return members;
}

QStringList memberNames(const QString& path) {
    QStringList names;
    for (const ReadMember& m : readArchive(path)) names << m.name;
    names.sort();
    return names;
}

void sevenZipEncrypted(const QString& archive, const QString& folder, const QString& password, bool sevenZ) {
    QStringList arguments{"a", sevenZ ? "-t7z" : "-tzip", "-p" + password, "-bsp0", "-bso0", archive, "."};
    if (sevenZ) arguments.insert(3, "-mhe=on");
    runTool(folder, "/usr/bin/7zz", arguments);
}

void runTool(const QString& folder, const QString& program, const QStringList& arguments) {
    ToolProcess::Options options;
    options.workingDirectory = folder;
    const auto made = ToolProcess::run(program, arguments, options);
    ASSERT_TRUE(made);
    ASSERT_EQ(made->status, 0) << made->standardOutput.toStdString() << made->standardError.toStdString();
}

DeepEntry deepEntry(const QString& root, const QList<QByteArray>& components) {
    DeepEntry found;
    int fd = ::open(QFile::encodeName(root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (qsizetype i = 0; fd >= 0 && i + 1 < components.size(); ++i) {
        const int child = ::openat(fd, components[i].constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        ::close(fd);
        fd = child;
    }
    if (fd < 0) return found;
    const char* name = components.last().constData();
    struct stat st {};
    if (::fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
        found.exists = true;
        found.isLink = S_ISLNK(st.st_mode);
        found.isFifo = S_ISFIFO(st.st_mode);
        if (found.isLink) {
            char target[4096];
            const ssize_t n = ::readlinkat(fd, name, target, sizeof target);
            if (n > 0) found.target = QByteArray(target, n);
        }
        if (!found.isFifo) {
            const int file = ::openat(fd, name, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
            char buffer[4096];
            for (ssize_t n; file >= 0 && (n = ::read(file, buffer, sizeof buffer)) > 0;) found.data.append(buffer, n);
            if (file >= 0) ::close(file);
        }
    }
    ::close(fd);
    return found;
}

void makeDeepFolders(const QString& root, const QList<QByteArray>& components, const std::function<void(int)>& inside) {
    QDir().mkpath(root);
    int fd = ::open(QFile::encodeName(root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    for (const QByteArray& part : components) {
        ::mkdirat(fd, part.constData(), 0755);
        const int child = ::openat(fd, part.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        ::close(fd);
        ASSERT_GE(child, 0);
        fd = child;
    }
    if (inside) inside(fd);
    ::close(fd);
}

QStringList entries(const QString& folder) {
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

QStringList workFolders(const QString& temporary) {
    return QDir(temporary).entryList({"VeltoDeck-*"}, QDir::AllEntries | QDir::Hidden | QDir::System);
}

bool noChildLeft() {
    int status = 0;
    return ::waitpid(-1, &status, WNOHANG) < 0 && errno == ECHILD;
}

TempDirOverride::TempDirOverride(const QString& path) : m_env("TMPDIR", QFile::encodeName(path)) {}

WithoutSevenZip::WithoutSevenZip() : m_env("VELTO_7ZZ", std::nullopt), m_candidates(ArchiveProcessor::sevenZipCandidates()) {
    ArchiveProcessor::setSevenZipCandidates({});
}

WithoutSevenZip::~WithoutSevenZip() { ArchiveProcessor::setSevenZipCandidates(m_candidates); }

}  // namespace velto::test
