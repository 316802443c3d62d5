#pragma once

#include "support/EnvOverride.h"
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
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
    enum class Type { file, folder, link, hardlink, fifo };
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
Member fifo(const QByteArray& name);

// tar: pax (a name that is not UTF-8 gets hdrcharset=BINARY); ustar: names as raw bytes;
// cpio: the "newc" format.
enum class Format { zip, tar, sevenZip, gzip, ustar, cpio };

// Writes the members in order with libarchive; `gzip` wraps the archive (a tar) in gzip. The gzip
// format is a bare .gz of the one member's data, made by gzip.
void writeArchive(const QString& path, Format format, const QList<Member>& members, bool gzip = false);

// A compressed single file (no archive inside): `data` through libarchive's gzip or xz filter.
enum class Filter { gzip, xz };
void writeCompressed(const QString& path, Filter filter, const QByteArray& data);

// A stored zip written byte by byte, for what libarchive's writer will not make: a raw name with
// or without the UTF-8 flag, Info-ZIP's unicode-path field, a CRC that does not match the data.
struct ZipMember {
    QByteArray name;                    // as stored
    QByteArray data;
    bool utf8Flag = false;              // general-purpose bit 11
    std::optional<QByteArray> unicodePath;  // an 0x7075 extra field naming the member in UTF-8
    bool badCrc = false;
};
void writeZip(const QString& path, const QList<ZipMember>& members);

// A RAR 4 archive of stored members (folders end in "/"), written by hand: no RAR tool needed.
// `encrypted` flags its headers as encrypted (as `rar -hp` makes them); they are left plain.
void writeRar4(const QString& path, const QList<std::pair<QByteArray, QByteArray>>& members, bool encrypted = false);

// A gzip inside a gzip inside a gzip, a few hundred bytes, holding a cpio header that declares a
// 4 GiB name followed by gigabytes of "a": a reader that buffers the name grows without end.
void writeRecursiveGzipBomb(const QString& path);

// IEEE CRC-32, as zip, gzip and RAR use it.
quint32 crc32(QByteArrayView data);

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

// Runs an archiving tool (`7zz a -v…`, `zip -s`, `split`) in `folder`; a failure fails the test.
void runTool(const QString& folder, const QString& program, const QStringList& arguments);

// What lies at `components` below `root`, read by descriptor, so a tree may go deeper than PATH_MAX.
struct DeepEntry {
    bool exists = false;
    bool isLink = false;
    bool isFifo = false;
    QByteArray data;    // a file's content, read through a link
    QByteArray target;  // a link's
};
DeepEntry deepEntry(const QString& root, const QList<QByteArray>& components);
// Makes the folders `components` below `root` (and `root`) by descriptor, then calls `inside`
// with the deepest one open.
void makeDeepFolders(const QString& root, const QList<QByteArray>& components,
                     const std::function<void(int folder)>& inside = {});

// The entries of a folder, hidden ones included, sorted.
QStringList entries(const QString& folder);
// The extraction and zip work folders in a temporary folder.
QStringList workFolders(const QString& temporary);
// No child of this process is left, running or unreaped.
bool noChildLeft();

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
