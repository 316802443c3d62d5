#include "support/TestEnvironment.h"
#include "system/storage/StorageUsage.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <sys/stat.h>

using namespace velto;

TEST(StorageInspector, FormatsDecimalFileSizesInPortuguese) {
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, "Zero KB"},
        {1, "1 byte"},
        {999, "999 bytes"},
        {1000, "1 KB"},
        {12'345, "12 KB"},
        {999'499, "999 KB"},
        {999'999, "1 MB"},  // rounding reaches the next unit
        {1'500'000, "1,5 MB"},
        {2'000'000, "2 MB"},
        {2'345'678'901, "2,35 GB"},
        {-1'500'000, "-1,5 MB"},
        {std::numeric_limits<std::int64_t>::max(), "9,22 EB"},
        {std::numeric_limits<std::int64_t>::min(), "-9,22 EB"},
    };
    for (const auto& [bytes, text] : cases) EXPECT_EQ(StorageInspector::format(bytes), QString::fromUtf8(text)) << bytes;
}

TEST(StorageInspector, SizeCountsAllocatedBlocksOfRegularFilesOnly) {
    test::ScratchDir dir;
    QDir(dir.path()).mkpath("tree/.hidden-folder");
    test::writeAll(dir.file("tree/one-byte"), "x");
    test::writeAll(dir.file("tree/.hidden-folder/.hidden"), QByteArray(5000, 'y'));
    test::writeAll(dir.file("big"), QByteArray(1 << 20, 'z'));
    QFile::link(dir.file("big"), dir.file("tree/link-to-big"));

    std::int64_t expected = 0;
    for (const char* name : {"tree/one-byte", "tree/.hidden-folder/.hidden"}) {
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(dir.file(name)).constData(), &st), 0);
        expected += std::int64_t(st.st_blocks) * 512;
    }
    const std::int64_t measured = StorageInspector::size(dir.file("tree"));
    EXPECT_EQ(measured, expected);
    EXPECT_GE(measured, 4096);  // a 1-byte file takes a whole block
    EXPECT_LT(measured, 1 << 20);  // the link to the big file adds nothing
    EXPECT_EQ(StorageInspector::size(dir.file("missing")), 0);
}

TEST(StorageInspector, ClearContentsEmptiesTheFolderAndKeepsIt) {
    test::ScratchDir dir;
    QDir(dir.path()).mkpath("cache/sub");
    test::writeAll(dir.file("cache/.hidden"), "h");
    test::writeAll(dir.file("cache/sub/file"), "f");
    test::writeAll(dir.file("elsewhere"), "keep");
    QFile::link(dir.file("elsewhere"), dir.file("cache/link"));

    ASSERT_TRUE(StorageInspector::clearContents(dir.file("cache")));
    EXPECT_TRUE(QDir(dir.file("cache")).exists());
    EXPECT_TRUE(QDir(dir.file("cache")).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System));
    EXPECT_EQ(test::readAll(dir.file("elsewhere")), "keep");
    EXPECT_TRUE(StorageInspector::clearContents(dir.file("missing")));
    // Named entries stay, whatever they hold.
    QDir(dir.path()).mkpath("cache/tmp/inner");
    test::writeAll(dir.file("cache/data-key.lock"), "");
    test::writeAll(dir.file("cache/old"), "o");
    ASSERT_TRUE(StorageInspector::clearContents(dir.file("cache"), {"tmp", "data-key.lock"}));
    EXPECT_EQ(QDir(dir.file("cache")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              (QStringList{"data-key.lock", "tmp"}));
    EXPECT_TRUE(QDir(dir.file("cache/tmp/inner")).exists());
    // A file is not a folder: listing it fails with the system's error.
    EXPECT_FALSE(StorageInspector::clearContents(dir.file("elsewhere")));
}
