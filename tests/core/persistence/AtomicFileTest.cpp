#include "core/persistence/AtomicFile.h"
#include "support/OddFiles.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFileInfo>
#include <QtConcurrent>

#include <atomic>

#include <sys/stat.h>
#include <unistd.h>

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

namespace {
mode_t modeOf(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 07777;
}

// Sets the process's file-creation mask for a scope.
class Umask {
public:
    explicit Umask(mode_t mask) : m_old(::umask(mask)) {}
    ~Umask() { ::umask(m_old); }

private:
    mode_t m_old;
};
}  // namespace

// The user's data stays the user's: whatever the process's mask, and whatever mode an older
// file had, what is written is 0600 and the folders made for it 0700.
TEST(AtomicFile, FilesArePrivateAndNewFoldersToo) {
    Umask open(0);
    ScratchDir dir;
    const QString target = dir.file("support/Shelf/shelf.json");
    ASSERT_TRUE(AtomicFile::write("one", target));
    EXPECT_EQ(modeOf(target), 0600u);
    EXPECT_EQ(modeOf(dir.file("support/Shelf")), 0700u);
    EXPECT_EQ(modeOf(dir.file("support")), 0700u);

    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0666), 0);
    ASSERT_TRUE(AtomicFile::write("two", target));
    EXPECT_EQ(modeOf(target), 0600u);

    // A file the user keeps elsewhere (an export) is an ordinary document.
    const QString exported = dir.file("Documents/VeltoDeck-configuracoes.json");
    ASSERT_TRUE(AtomicFile::write("{}", exported, AtomicFile::Access::userDocument));
    EXPECT_EQ(modeOf(exported), 0644u);
}

// Users keep dotfiles as links into a repository: the link stays and its target is replaced.
TEST(AtomicFile, ALinkIsWrittenThroughAndStaysALink) {
    ScratchDir dir;
    const QString real = dir.file("dotfiles/velto/settings.json");
    test::writeAll(real, "old");
    const QString link = dir.file("support/settings.json");
    QDir().mkpath(dir.file("support"));
    // Relative, as `ln -s ../dotfiles/...` makes it; and a link to that link.
    ASSERT_EQ(::symlink("../dotfiles/velto/settings.json", QFile::encodeName(link).constData()), 0);
    const QString second = dir.file("support/second.json");
    ASSERT_EQ(::symlink("settings.json", QFile::encodeName(second).constData()), 0);

    ASSERT_TRUE(AtomicFile::write("new", link));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(test::readAll(real), "new");
    ASSERT_TRUE(AtomicFile::write("newer", second));
    EXPECT_TRUE(QFileInfo(second).isSymLink());
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(test::readAll(real), "newer");
    EXPECT_EQ(test::entriesIn(dir.file("dotfiles/velto")), QStringList{"settings.json"});
    EXPECT_EQ(test::entriesIn(dir.file("support")), (QStringList{"second.json", "settings.json"}));
}

TEST(AtomicFile, WhatIsNoRegularFileIsNeverReplaced) {
    for (const auto kind : {test::OddFile::pipe, test::OddFile::socket, test::OddFile::deviceLink, test::OddFile::folder}) {
        SCOPED_TRACE(test::oddFileName(kind));
        ScratchDir dir;
        const QString path = dir.file("settings.json");
        test::makeOddFile(kind, path, 0);
        const QString before = test::fingerprint(path);
        const auto written = AtomicFile::write("{}", path);
        ASSERT_FALSE(written);
        EXPECT_TRUE(written.error().description.startsWith("settings.json não é um arquivo comum"))
            << written.error().description.toStdString();
        EXPECT_EQ(test::fingerprint(path), before);
        EXPECT_EQ(test::entriesIn(dir.path()), QStringList{"settings.json"});
    }
}

TEST(AtomicFile, LeftoversOfAnInterruptedWriteAreKnownByTheirName) {
    for (const char* name : {".settings.json.tmp-a8Kd3Z", ".shelf.json.tmp-000000", ".x.tmp-abcdef"})
        EXPECT_TRUE(AtomicFile::isLeftover(name)) << name;
    for (const char* name : {"settings.json", ".settings.json", "settings.json.tmp-a8Kd3Z", ".settings.json.tmp-a8Kd3",
                             ".tmp-a8Kd3Z", ".settings.json.tmp-a8Kd3Z.json"})
        EXPECT_FALSE(AtomicFile::isLeftover(name)) << name;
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
