#include "core/files/OutputFile.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QSet>

#include <gtest/gtest.h>

#include <barrier>
#include <thread>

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
