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
#include <sys/stat.h>
#include <sys/wait.h>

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
    ToolProcess::Options options;
    options.workingDirectory = folder;
    const auto made = ToolProcess::run("/usr/bin/7zz", arguments, options);
    ASSERT_TRUE(made);
    ASSERT_EQ(made->status, 0) << made->standardError.toStdString();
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

EnvOverride::EnvOverride(const char* name, const std::optional<QByteArray>& value) : m_name(name) {
    if (qEnvironmentVariableIsSet(name)) m_previous = qgetenv(name);
    if (value) qputenv(name, *value);
    else qunsetenv(name);
}

EnvOverride::~EnvOverride() {
    if (m_previous) qputenv(m_name, *m_previous);
    else qunsetenv(m_name);
}

TempDirOverride::TempDirOverride(const QString& path) : m_env("TMPDIR", QFile::encodeName(path)) {}

WithoutSevenZip::WithoutSevenZip() : m_env("VELTO_7ZZ", std::nullopt), m_candidates(ArchiveProcessor::sevenZipCandidates()) {
    ArchiveProcessor::setSevenZipCandidates({});
}

WithoutSevenZip::~WithoutSevenZip() { ArchiveProcessor::setSevenZipCandidates(m_candidates); }

}  // namespace velto::test
