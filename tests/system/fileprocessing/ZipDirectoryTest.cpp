#include "ArchiveFixtures.h"
#include "support/TestEnvironment.h"
#include "system/fileprocessing/ZipDirectory.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace velto;
using test::file;
using test::folder;
using test::Format;

namespace {

void put16(QByteArray& to, quint64 v) {
    for (int i = 0; i < 2; ++i) to.append(char((v >> (8 * i)) & 0xff));
}
void put32(QByteArray& to, quint64 v) {
    for (int i = 0; i < 4; ++i) to.append(char((v >> (8 * i)) & 0xff));
}
void put64(QByteArray& to, quint64 v) {
    for (int i = 0; i < 8; ++i) to.append(char((v >> (8 * i)) & 0xff));
}

// One stored member whose sizes stand in a Zip64 extra field (as streaming writers make them),
// with the Zip64 end record and locator.
QByteArray zip64(const QByteArray& name, const QByteArray& data) {
    QByteArray extra;
    put16(extra, 0x0001);
    put16(extra, 16);
    put64(extra, quint64(data.size()));
    put64(extra, quint64(data.size()));
    const auto common = [&](QByteArray& to) {
        put16(to, 45);
        put16(to, 0);
        put16(to, 0);  // stored
        put16(to, 0);
        put16(to, 0x21);
        put32(to, test::crc32(data));
        put32(to, 0xFFFFFFFF);
        put32(to, 0xFFFFFFFF);
        put16(to, quint64(name.size()));
        put16(to, quint64(extra.size()));
    };
    QByteArray out;
    put32(out, 0x04034b50);
    common(out);
    out += name + extra + data;
    const qsizetype centralAt = out.size();
    put32(out, 0x02014b50);
    put16(out, 0x032d);
    common(out);
    put16(out, 0);
    put16(out, 0);
    put16(out, 0);
    put32(out, 0100644u << 16);
    put32(out, 0);
    out += name + extra;
    const qsizetype centralSize = out.size() - centralAt;
    const qsizetype recordAt = out.size();
    put32(out, 0x06064b50);
    put64(out, 44);
    put16(out, 45);
    put16(out, 45);
    put32(out, 0);
    put32(out, 0);
    put64(out, 1);
    put64(out, 1);
    put64(out, quint64(centralSize));
    put64(out, quint64(centralAt));
    put32(out, 0x07064b50);
    put32(out, 0);
    put64(out, quint64(recordAt));
    put32(out, 1);
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, 0xFFFF);
    put16(out, 0xFFFF);
    put32(out, 0xFFFFFFFF);
    put32(out, 0xFFFFFFFF);
    put16(out, 0);
    return out;
}

qsizetype endRecord(const QByteArray& zip) { return zip.lastIndexOf(QByteArray("PK\x05\x06", 4)); }

struct Case {
    const char* what;
    std::function<QByteArray(QByteArray)> change;
    std::optional<std::int64_t> size;  // none: the reader declines (7zz is asked instead)
    std::int64_t members = 3;
};

}  // namespace

TEST(ZipDirectory, DeclaresWhatTheDirectorySaysOrDeclines) {
    test::ScratchDir dir;
    const QString base = dir.file("base.zip");
    test::writeArchive(base, Format::zip,
                       {folder("d"), file("d/a", QByteArray(300, 'a')), file("b", QByteArray(5000, 'b'))});
    const QByteArray zip = test::readAll(base);
    ASSERT_GT(endRecord(zip), 0);
    const QList<Case> cases{
        {"as written", [](QByteArray z) { return z; }, 5300},
        {"with a comment",
         [](QByteArray z) {
             const qsizetype end = endRecord(z);
             z[end + 20] = char(7);
             return z + "comment";
         },
         5300},
        {"data before the archive", [](QByteArray z) { return QByteArray("MZ stub.") + z; }, std::nullopt},
        {"bytes after the end record", [](QByteArray z) { return z + "x"; }, std::nullopt},
        {"cut short", [](QByteArray z) { return z.mid(1); }, std::nullopt},
        {"a count that does not match",
         [](QByteArray z) {
             const qsizetype end = endRecord(z);
             z[end + 8] = char(z[end + 8] + 1);
             z[end + 10] = char(z[end + 10] + 1);
             return z;
         },
         std::nullopt},
        {"the second volume",
         [](QByteArray z) {
             z[endRecord(z) + 4] = char(1);
             return z;
         },
         std::nullopt},
        {"Zip64 sizes", [](QByteArray) { return zip64("big.bin", "hello"); }, 5, 1},
        {"not a zip", [](QByteArray) { return QByteArray("just text, no archive"); }, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.file("case.zip");
        test::writeAll(path, c.change(zip));
        const auto totals = ZipDirectory::read(path);
        ASSERT_EQ(totals.has_value(), c.size.has_value());
        if (!totals) continue;
        EXPECT_EQ(totals->size, c.size);
        EXPECT_EQ(totals->members, c.members);
    }
}

TEST(ZipDirectory, AFifoNamedLikeAZipIsDeclinedWithoutBlocking) {
    test::ScratchDir dir;
    const QString path = dir.file("pipe.zip");
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    EXPECT_FALSE(ZipDirectory::read(path));
}
