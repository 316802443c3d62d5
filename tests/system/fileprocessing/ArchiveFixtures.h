#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <ostream>

class QString;
// Readable failures: texts print as text.
void PrintTo(const QString& text, std::ostream* out);

namespace velto {
struct ArchiveEntry;
void PrintTo(const ArchiveEntry& entry, std::ostream* out);
}  // namespace velto

// Archives the tests make themselves (libarchive's writer, 7zz for encrypted ones) and the
// environment switches around the archive engine.
namespace velto::test {

struct Member {
    enum class Type { file, folder, link, hardlink };
    QByteArray name;
    Type type = Type::file;
    QByteArray data;
    QByteArray target;        // where a link or hard link points
    std::int64_t zeros = 0;   // zero bytes after `data`, streamed (large members cost no memory)
    int mode = 0644;
};

Member file(const QByteArray& name, const QByteArray& data = "x");
Member folder(const QByteArray& name);
Member linkTo(const QByteArray& name, const QByteArray& target);
Member hardLinkTo(const QByteArray& name, const QByteArray& target);

enum class Format { zip, tar, sevenZip, gzip };

// Writes the members in order with libarchive; `gzip` wraps the archive (a tar) in gzip. The gzip
// format is a bare .gz of the one member's data, made by gzip.
void writeArchive(const QString& path, Format format, const QList<Member>& members, bool gzip = false);

struct ReadMember {
    QString name;
    bool isLink = false;
    bool isDirectory = false;
    QByteArray data;
};
// The members of an archive as libarchive reads them, with their data.
QList<ReadMember> readArchive(const QString& path);
QStringList memberNames(const QString& path);

// Rewrites the uncompressed size the archive declares for its first member (zip: central
// directory; .gz: the trailer), so that its listing lies.
void declareSize(const QString& path, Format format, quint32 size);

// Packs the contents of `folder` with `7zz a -p` (zip with ZipCrypto, or 7z with encrypted headers).
void sevenZipEncrypted(const QString& archive, const QString& folder, const QString& password, bool sevenZ);

// The entries of a folder, hidden ones included, sorted.
QStringList entries(const QString& folder);
// The extraction and zip work folders in a temporary folder.
QStringList workFolders(const QString& temporary);
// No child of this process is left, running or unreaped.
bool noChildLeft();

// Sets (or unsets) an environment variable while alive.
class EnvOverride {
public:
    EnvOverride(const char* name, const std::optional<QByteArray>& value);
    ~EnvOverride();

private:
    const char* m_name;
    std::optional<QByteArray> m_previous;
};

// Points TMPDIR, and so every work folder, at `path` while alive.
class TempDirOverride {
public:
    explicit TempDirOverride(const QString& path);

private:
    EnvOverride m_env;
};

// Leaves the archive engine without 7zz while alive: libarchive does the work.
class WithoutSevenZip {
public:
    WithoutSevenZip();
    ~WithoutSevenZip();

private:
    EnvOverride m_env;
    QStringList m_candidates;
};

}  // namespace velto::test
