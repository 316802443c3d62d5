#include "core/files/OutputFile.h"
#include "support/ObeyFilePermissions.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <barrier>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace velto;

TEST(OutputFile, CreateTakesTheFirstFreeNameAndNeverTouchesTakenOnes) {
    test::ScratchDir dir;
    test::writeAll(dir.file("Relatório.pdf"), "old 1");
    test::writeAll(dir.file("Relatório 2.pdf"), "old 2");
    // An existence check that calls every name free (the gap between a check and a write):
    // the exclusive create still refuses the taken names and moves on.
    const auto blind = [](const QString&) { return false; };
    const auto made = OutputFile::create(dir.file("Relatório.pdf"), blind);
    ASSERT_TRUE(made);
    EXPECT_EQ(*made, dir.file("Relatório 3.pdf"));
    EXPECT_EQ(test::readAll(dir.file("Relatório.pdf")), "old 1");
    EXPECT_EQ(test::readAll(dir.file("Relatório 2.pdf")), "old 2");
    EXPECT_EQ(test::readAll(*made), "");

    // The source still holds its own name while it moves.
    const auto moved = OutputFile::moveToFreeName(*made, dir.file("Relatório.pdf"), blind);
    ASSERT_TRUE(moved);
    EXPECT_EQ(*moved, dir.file("Relatório 4.pdf"));
    EXPECT_FALSE(QFile::exists(dir.file("Relatório 3.pdf")));
    EXPECT_EQ(test::readAll(dir.file("Relatório.pdf")), "old 1");
}

TEST(OutputFile, MoveKeepsContentAndFailsWithoutASource) {
    test::ScratchDir dir;
    QDir(dir.path()).mkpath("in");
    test::writeAll(dir.file("in/a.txt"), "new");
    test::writeAll(dir.file("a.txt"), "existing");
    const auto moved = OutputFile::moveToFreeName(dir.file("in/a.txt"), dir.file("a.txt"));
    ASSERT_TRUE(moved);
    EXPECT_EQ(*moved, dir.file("a 2.txt"));
    EXPECT_EQ(test::readAll(*moved), "new");
    EXPECT_EQ(test::readAll(dir.file("a.txt")), "existing");
    EXPECT_FALSE(QFile::exists(dir.file("in/a.txt")));

    // Folders move too.
    QDir(dir.path()).mkpath("Pasta/sub");
    QDir(dir.path()).mkpath("out/Pasta");
    const auto folder = OutputFile::moveToFreeName(dir.file("Pasta"), dir.file("out/Pasta"));
    ASSERT_TRUE(folder);
    EXPECT_EQ(*folder, dir.file("out/Pasta 2"));
    EXPECT_TRUE(QFileInfo(dir.file("out/Pasta 2/sub")).isDir());

    const auto missing = OutputFile::moveToFreeName(dir.file("nothing.txt"), dir.file("b.txt"));
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().code, ENOENT);
    EXPECT_FALSE(QFile::exists(dir.file("b.txt")));
}

TEST(OutputFile, JobsRacingForOneNameNeverOverwriteEachOther) {
    test::ScratchDir dir;
    QDir(dir.path()).mkpath("work");
    constexpr int kJobs = 8;
    constexpr int kRounds = 20;
    const QString target = dir.file("Saída.pdf");

    for (int round = 0; round < kRounds; ++round) {
        // Half the jobs reserve a name and then write; the other half write aside and move in.
        std::vector<QString> results(kJobs);
        std::barrier start(kJobs);
        std::vector<std::thread> jobs;
        for (int j = 0; j < kJobs; ++j) {
            jobs.emplace_back([&, j] {
                const QByteArray content = QByteArray::number(round) + "/" + QByteArray::number(j);
                const QString staged = dir.file(QStringLiteral("work/%1-%2.tmp").arg(round).arg(j));
                if (j % 2) test::writeAll(staged, content);
                start.arrive_and_wait();
                if (j % 2) {
                    if (auto moved = OutputFile::moveToFreeName(staged, target)) results[j] = *moved;
                } else if (auto made = OutputFile::create(target)) {
                    results[j] = *made;
                    QFile file(*made);
                    if (file.open(QIODevice::WriteOnly | QIODevice::ExistingOnly)) file.write(content);
                }
            });
        }
        for (auto& t : jobs) t.join();

        QSet<QString> distinct;
        for (int j = 0; j < kJobs; ++j) {
            ASSERT_FALSE(results[j].isEmpty()) << "round " << round << " job " << j;
            distinct.insert(results[j]);
            EXPECT_EQ(test::readAll(results[j]), QByteArray::number(round) + "/" + QByteArray::number(j));
        }
        EXPECT_EQ(distinct.size(), kJobs);
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), kJobs * kRounds);
}

namespace {

struct stat statOf(const QString& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    return st;
}

// A small tree with what a plain copy gets wrong: a link kept as a link (also a dangling one),
// a read-only folder, an executable, a FIFO and old times.
void makeTree(const QString& root) {
    QDir().mkpath(root + "/sub/locked");
    test::writeAll(root + "/a.txt", "alpha");
    test::writeAll(root + "/sub/run.sh", "#!/bin/sh\n");
    test::writeAll(root + "/sub/locked/inner.txt", "inner");
    ::chmod(QFile::encodeName(root + "/sub/run.sh").constData(), 0750);
    ::symlink("../a.txt", QFile::encodeName(root + "/sub/link").constData());
    ::symlink("/nowhere/at/all", QFile::encodeName(root + "/dangling").constData());
    ::mkfifo(QFile::encodeName(root + "/pipe").constData(), 0640);
    const struct timespec old[2] = {{1'000'000'000, 0}, {1'000'000'000, 0}};
    ::utimensat(AT_FDCWD, QFile::encodeName(root + "/a.txt").constData(), old, 0);
    ::chmod(QFile::encodeName(root + "/sub/locked").constData(), 0500);
    ::utimensat(AT_FDCWD, QFile::encodeName(root + "/sub").constData(), old, 0);
}

void expectSameTree(const QString& from, const QString& to) {
    EXPECT_EQ(test::readAll(to + "/a.txt"), "alpha");
    EXPECT_EQ(test::readAll(to + "/sub/locked/inner.txt"), "inner");
    EXPECT_EQ(QFile::symLinkTarget(to + "/sub/link"), QFileInfo(to + "/a.txt").absoluteFilePath());
    EXPECT_TRUE(S_ISLNK(statOf(to + "/sub/link").st_mode));
    EXPECT_TRUE(S_ISLNK(statOf(to + "/dangling").st_mode));
    EXPECT_TRUE(S_ISFIFO(statOf(to + "/pipe").st_mode));
    EXPECT_EQ(statOf(to + "/sub/run.sh").st_mode & 07777, 0750u);
    EXPECT_EQ(statOf(to + "/sub/locked").st_mode & 07777, 0500u);
    EXPECT_EQ(statOf(to + "/pipe").st_mode & 07777, 0640u);
    EXPECT_EQ(statOf(to + "/a.txt").st_mtim.tv_sec, 1'000'000'000);
    EXPECT_EQ(statOf(to + "/sub").st_mtim.tv_sec, 1'000'000'000);
    (void)from;
}

void unlock(const QString& root) { ::chmod(QFile::encodeName(root + "/sub/locked").constData(), 0700); }

}  // namespace

TEST(OutputFile, CopiesAFolderWholeWithLinksModesAndTimesBesideTakenNames) {
    test::ScratchDir dir;
    makeTree(dir.file("Pasta"));
    QDir(dir.path()).mkpath("Pasta cópia");
    const auto copy = OutputFile::copyToFreeName(dir.file("Pasta"), dir.file("Pasta cópia"));
    ASSERT_TRUE(copy) << copy.error().description.toStdString();
    EXPECT_EQ(*copy, dir.file("Pasta cópia 2"));
    expectSameTree(dir.file("Pasta"), *copy);
    EXPECT_TRUE(QDir(dir.file("Pasta cópia")).isEmpty());

    // A link at the top is copied as the link.
    ::symlink("Pasta/a.txt", QFile::encodeName(dir.file("top-link")).constData());
    const auto link = OutputFile::copyToFreeName(dir.file("top-link"), dir.file("top-link"));
    ASSERT_TRUE(link);
    EXPECT_EQ(*link, dir.file("top-link 2"));
    EXPECT_TRUE(S_ISLNK(statOf(*link).st_mode));

    // A copy into the folder being copied is refused rather than endless, and leaves nothing.
    const auto inside = OutputFile::copyToFreeName(dir.file("Pasta"), dir.file("Pasta/sub/again"));
    ASSERT_FALSE(inside);
    EXPECT_FALSE(FileNaming::exists(dir.file("Pasta/sub/again")));
    unlock(dir.file("Pasta"));
    unlock(*copy);
}

TEST(OutputFile, AFailedCopyRemovesOnlyItsOwnPartialCopy) {
    test::ScratchDir dir;
    QDir(dir.path()).mkpath("Pasta/z-unreadable");
    test::writeAll(dir.file("Pasta/a.txt"), "alpha");
    test::writeAll(dir.file("Pasta/z-unreadable/secret"), "s");
    test::writeAll(dir.file("elsewhere.txt"), "keep");
    ::symlink("../elsewhere.txt", QFile::encodeName(dir.file("Pasta/link")).constData());
    ::chmod(QFile::encodeName(dir.file("Pasta/z-unreadable")).constData(), 0);
    {
        test::ObeyFilePermissions obey;
        const auto copy = OutputFile::copyToFreeName(dir.file("Pasta"), dir.file("Cópia"));
        ASSERT_FALSE(copy);
        EXPECT_EQ(copy.error().code, EACCES);
        EXPECT_TRUE(copy.error().description.contains("Pasta")) << copy.error().description.toStdString();
    }
    ::chmod(QFile::encodeName(dir.file("Pasta/z-unreadable")).constData(), 0700);
    EXPECT_FALSE(FileNaming::exists(dir.file("Cópia")));
    EXPECT_EQ(test::readAll(dir.file("Pasta/a.txt")), "alpha");
    EXPECT_EQ(test::readAll(dir.file("Pasta/z-unreadable/secret")), "s");
    EXPECT_EQ(test::readAll(dir.file("elsewhere.txt")), "keep");
}

TEST(OutputFile, MovesAcrossFileSystemsOnlyAfterACompleteCopy) {
    test::ScratchDir dir;
    const QString other = test::otherFileSystem(dir.path());
    if (other.isEmpty()) GTEST_SKIP() << "no second file system";
    QTemporaryDir away(other + "/velto-move-XXXXXX");
    ASSERT_TRUE(away.isValid());

    makeTree(dir.file("Pasta"));
    test::writeAll(dir.file("solo.txt"), "solo");
    ::chmod(QFile::encodeName(dir.file("solo.txt")).constData(), 0604);
    QDir(away.path()).mkpath("Pasta");
    test::writeAll(away.filePath("solo.txt"), "there first");

    const auto folder = OutputFile::moveToFreeName(dir.file("Pasta"), away.filePath("Pasta"));
    ASSERT_TRUE(folder) << folder.error().description.toStdString();
    EXPECT_EQ(*folder, away.filePath("Pasta 2"));
    expectSameTree(dir.file("Pasta"), *folder);
    EXPECT_FALSE(FileNaming::exists(dir.file("Pasta")));
    unlock(*folder);

    const auto file = OutputFile::moveToFreeName(dir.file("solo.txt"), away.filePath("solo.txt"));
    ASSERT_TRUE(file);
    EXPECT_EQ(*file, away.filePath("solo 2.txt"));
    EXPECT_EQ(test::readAll(*file), "solo");
    EXPECT_EQ(statOf(*file).st_mode & 07777, 0604u);
    EXPECT_EQ(test::readAll(away.filePath("solo.txt")), "there first");
    EXPECT_FALSE(FileNaming::exists(dir.file("solo.txt")));

    // A copy that cannot finish leaves the source whole and nothing on the other side.
    QDir(dir.path()).mkpath("Falha/z-unreadable");
    test::writeAll(dir.file("Falha/a.txt"), "a");
    ::chmod(QFile::encodeName(dir.file("Falha/z-unreadable")).constData(), 0);
    {
        test::ObeyFilePermissions obey;
        EXPECT_FALSE(OutputFile::moveToFreeName(dir.file("Falha"), away.filePath("Falha")));
    }
    ::chmod(QFile::encodeName(dir.file("Falha/z-unreadable")).constData(), 0700);
    EXPECT_FALSE(FileNaming::exists(away.filePath("Falha")));
    EXPECT_EQ(test::readAll(dir.file("Falha/a.txt")), "a");
}

TEST(OutputFile, ExactMovesAndNewFoldersNeverReuseATakenName) {
    test::ScratchDir dir;
    test::writeAll(dir.file("a.txt"), "a");
    test::writeAll(dir.file("b.txt"), "b");
    const auto refused = OutputFile::moveTo(dir.file("a.txt"), dir.file("b.txt"));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().code, EEXIST);
    EXPECT_EQ(test::readAll(dir.file("a.txt")), "a");
    EXPECT_EQ(test::readAll(dir.file("b.txt")), "b");
    ASSERT_TRUE(OutputFile::moveTo(dir.file("a.txt"), dir.file("c.txt")));
    EXPECT_EQ(test::readAll(dir.file("c.txt")), "a");

    QDir(dir.path()).mkpath("Resultado");
    const auto blind = [](const QString&) { return false; };
    const auto folder = OutputFile::makeFolder(dir.file("Resultado"), blind);
    ASSERT_TRUE(folder);
    EXPECT_EQ(*folder, dir.file("Resultado 2"));
    EXPECT_TRUE(QDir(*folder).isEmpty());
}

TEST(OutputFile, AMoveAcrossFileSystemsNeverShowsAPartialFileUnderItsName) {
    test::ScratchDir dir;
    const QString other = test::otherFileSystem(dir.path());
    if (other.isEmpty()) GTEST_SKIP() << "no second file system";
    QTemporaryDir away(other + "/velto-move-XXXXXX");
    const QByteArray data(3 << 20, 'd');
    test::writeAll(away.filePath("grande.bin"), data);
    test::writeAll(dir.file("grande.bin"), "already here");

    // While the data is written, only a hidden name holds it; the target's free name does not exist.
    OutputFile::Options watch;
    int looks = 0;
    watch.copyFault = [&](qint64) {
        const QStringList seen = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        EXPECT_EQ(seen.size(), 2) << seen.join(", ").toStdString();
        EXPECT_TRUE(seen.contains("grande.bin"));
        EXPECT_FALSE(seen.contains("grande 2.bin"));
        EXPECT_EQ(seen.filter(QRegularExpression("^\\.velto-move-[0-9A-F-]{36}$")).size(), 1);
        ++looks;
        return 0;
    };
    const auto moved = OutputFile::moveToFreeName(away.filePath("grande.bin"), dir.file("grande.bin"), watch);
    ASSERT_TRUE(moved) << moved.error().description.toStdString();
    EXPECT_GE(looks, 3);
    EXPECT_EQ(*moved, dir.file("grande 2.bin"));
    EXPECT_EQ(test::readAll(*moved), data);
    EXPECT_EQ(test::readAll(dir.file("grande.bin")), "already here");
    EXPECT_FALSE(QFile::exists(away.filePath("grande.bin")));
}

TEST(OutputFile, ACopyFailingMidwayLeavesTheSourceWholeAndNoPartialFile) {
    test::ScratchDir dir;
    const QString other = test::otherFileSystem(dir.path());
    QTemporaryDir away((other.isEmpty() ? dir.path() : other) + "/velto-fault-XXXXXX");
    const QByteArray data(3 << 20, 'x');
    OutputFile::Options failing;
    failing.copyFault = [](qint64 written) { return written >= (1 << 20) ? EIO : 0; };

    // A file and a folder whose second file fails, moved across file systems and copied.
    test::writeAll(away.filePath("um.bin"), data);
    QDir(away.path()).mkpath("Pasta/sub");
    test::writeAll(away.filePath("Pasta/a.bin"), "pequeno");
    test::writeAll(away.filePath("Pasta/sub/b.bin"), data);
    struct Case {
        const char* name;
        std::function<std::expected<QString, FileError>()> run;
    };
    const std::vector<Case> cases = {
        {"move file", [&] { return OutputFile::moveToFreeName(away.filePath("um.bin"), dir.file("um.bin"), failing); }},
        {"move folder", [&] { return OutputFile::moveToFreeName(away.filePath("Pasta"), dir.file("Pasta"), failing); }},
        {"copy file", [&] { return OutputFile::copyToFreeName(away.filePath("um.bin"), dir.file("um.bin"), failing); }},
        {"copy folder", [&] { return OutputFile::copyToFreeName(away.filePath("Pasta"), dir.file("Pasta"), failing); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (other.isEmpty() && QString(c.name).startsWith("move")) continue;  // a rename copies nothing
        const auto result = c.run();
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().code, EIO);
        EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
        EXPECT_EQ(test::readAll(away.filePath("um.bin")), data);
        EXPECT_EQ(test::readAll(away.filePath("Pasta/a.bin")), "pequeno");
        EXPECT_EQ(test::readAll(away.filePath("Pasta/sub/b.bin")), data);
    }
}

TEST(OutputFile, MoversRacingAcrossFileSystemsForOneNameNeverOverwrite) {
    test::ScratchDir dir;
    const QString other = test::otherFileSystem(dir.path());
    if (other.isEmpty()) GTEST_SKIP() << "no second file system";
    QTemporaryDir away(other + "/velto-race-XXXXXX");
    constexpr int kMovers = 6;
    for (int round = 0; round < 5; ++round) {
        std::vector<QString> results(kMovers);
        std::barrier start(kMovers);
        std::vector<std::thread> movers;
        for (int m = 0; m < kMovers; ++m) {
            const QString source = away.filePath(QStringLiteral("%1-%2/foto.png").arg(round).arg(m));
            QDir().mkpath(QFileInfo(source).path());
            test::writeAll(source, QByteArray::number(round * 100 + m).repeated(50'000));
            movers.emplace_back([&, m, source] {
                start.arrive_and_wait();
                // A return's naming: "foto 2.png", "foto 3.png", ...
                OutputFile::Options options;
                options.naming = FileNaming::numberedFromTwo;
                if (auto moved = OutputFile::moveToFreeName(source, dir.file("foto.png"), options)) results[m] = *moved;
            });
        }
        for (auto& t : movers) t.join();
        QSet<QString> distinct(results.begin(), results.end());
        EXPECT_EQ(distinct.size(), kMovers);
        for (int m = 0; m < kMovers; ++m)
            EXPECT_EQ(test::readAll(results[m]), QByteArray::number(round * 100 + m).repeated(50'000));
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), kMovers);
        for (const QString& r : results) QFile::remove(r);
    }
}
