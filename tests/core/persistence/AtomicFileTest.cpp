#include "core/persistence/AtomicFile.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFileInfo>
#include <QtConcurrent>

#include <atomic>

#include <gtest/gtest.h>

using namespace velto;
using velto::test::ScratchDir;

TEST(AtomicFile, WriteCreatesTheFolderChainAndReplacesWholeFiles) {
    ScratchDir dir;
    const QString target = dir.file("a/b/c/data.json");
    ASSERT_TRUE(AtomicFile::write("first", target));
    EXPECT_EQ(test::readAll(target), "first");
    ASSERT_TRUE(AtomicFile::write("second, longer", target));
    EXPECT_EQ(test::readAll(target), "second, longer");
    // Nothing but the target is left in the folder.
    EXPECT_EQ(QDir(dir.file("a/b/c")).entryList(QDir::Files | QDir::Hidden), QStringList{"data.json"});
}

TEST(AtomicFile, AReaderNeverSeesHalfAFile) {
    ScratchDir dir;
    const QString target = dir.file("race.bin");
    const QByteArray a(256 * 1024, 'a'), b(512 * 1024, 'b');
    ASSERT_TRUE(AtomicFile::write(a, target));
    std::atomic<bool> stop{false};
    std::atomic<int> torn{0};
    auto reader = QtConcurrent::run([&] {
        while (!stop) {
            const QByteArray seen = test::readAll(target);
            if (seen != a && seen != b) ++torn;
        }
    });
    for (int i = 0; i < 60; ++i) ASSERT_TRUE(AtomicFile::write(i % 2 ? a : b, target));
    stop = true;
    reader.waitForFinished();
    EXPECT_EQ(torn.load(), 0);
}

TEST(AtomicFile, WriteFailsWhenAFileBlocksTheFolderChain) {
    ScratchDir dir;
    test::writeAll(dir.file("blocker"), "x");
    auto result = AtomicFile::write("data", dir.file("blocker/inner/file.json"));
    ASSERT_FALSE(result);
    EXPECT_FALSE(result.error().description.isEmpty());
    EXPECT_EQ(test::readAll(dir.file("blocker")), "x");
}

TEST(AtomicFile, QuarantineNamesAndSameSecondCollisions) {
    ScratchDir dir;
    const QDateTime when = QDateTime::fromSecsSinceEpoch(1760000000, Qt::UTC);
    test::writeAll(dir.file("settings.json"), "broken 1");
    auto first = AtomicFile::quarantine(dir.file("settings.json"), when);
    ASSERT_TRUE(first);
    EXPECT_EQ(QFileInfo(*first).fileName(), "settings.corrupt-1760000000.json");
    EXPECT_FALSE(QFileInfo::exists(dir.file("settings.json")));

    // A second file of the same name set aside within the same second gets a free name.
    test::writeAll(dir.file("settings.json"), "broken 2");
    auto second = AtomicFile::quarantine(dir.file("settings.json"), when);
    ASSERT_TRUE(second);
    EXPECT_EQ(QFileInfo(*second).fileName(), "settings.corrupt-1760000000-2.json");
    EXPECT_EQ(test::readAll(*first), "broken 1");
    EXPECT_EQ(test::readAll(*second), "broken 2");
}

TEST(AtomicFile, QuarantineFailureLogsAndLeavesTheFile) {
    ScratchDir dir;
    test::LogCapture log;
    EXPECT_FALSE(AtomicFile::quarantine(dir.file("missing.json")));
    EXPECT_TRUE(log.contains("Não foi possível isolar arquivo corrompido: "));
}
