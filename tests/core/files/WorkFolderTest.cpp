#include "core/files/WorkFolder.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace velto;

namespace {

// Points the system temporary directory at a scratch folder for one test.
struct TempDirOverride {
    QByteArray previous = qgetenv("TMPDIR");
    explicit TempDirOverride(const QString& path) { qputenv("TMPDIR", QFile::encodeName(path)); }
    ~TempDirOverride() {
        if (previous.isEmpty()) qunsetenv("TMPDIR");
        else qputenv("TMPDIR", previous);
    }
};

}  // namespace

TEST(WorkFolder, IsPrivateNamedByKindAndGoesWithEverythingInsideButNotWhatLinksPointAt) {
    test::ScratchDir dir;
    TempDirOverride tmp(dir.path());
    test::writeAll(dir.file("outside.txt"), "keep");
    QDir(dir.path()).mkpath("outside-folder");
    test::writeAll(dir.file("outside-folder/inner.txt"), "keep too");

    QString path;
    {
        auto work = WorkFolder::create(WorkFolder::Kind::extract);
        ASSERT_TRUE(work);
        path = work->path();
        EXPECT_TRUE(QRegularExpression("^VeltoDeck-extract-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$")
                        .match(QFileInfo(path).fileName())
                        .hasMatch());
        EXPECT_EQ(QFileInfo(path).absolutePath(), QDir(dir.path()).absolutePath());
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0700u);

        QDir(path).mkpath("a/b");
        test::writeAll(work->file("a/b/.hidden"), "x");
        QFile::link(dir.file("outside.txt"), work->file("a/link-to-file"));
        QFile::link(dir.file("outside-folder"), work->file("link-to-folder"));
        // Moving hands the folder over; only the last owner removes it.
        WorkFolder moved = std::move(*work);
        EXPECT_EQ(moved.path(), path);
    }
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_EQ(test::readAll(dir.file("outside.txt")), "keep");
    EXPECT_EQ(test::readAll(dir.file("outside-folder/inner.txt")), "keep too");
}

TEST(WorkFolder, LeftoversOfThisUserAreRemovedAndNothingElse) {
    test::ScratchDir dir;
    QDir root(dir.path());
    for (const char* name : {"VeltoDeck-extract-1", "VeltoDeck-zip-2", "VeltoDeck-pdf-3", "VeltoCompress-4", "other"})
        root.mkpath(name);
    test::writeAll(dir.file("VeltoDeck-zip-2/big.bin"), "data");
    root.mkpath("target");
    test::writeAll(dir.file("target/precious.txt"), "keep");
    QFile::link(dir.file("target"), dir.file("VeltoDeck-pdf-link"));
    test::writeAll(dir.file("VeltoDeck-extract-file"), "a file, not a work folder");

    WorkFolder::purgeLeftovers(dir.path());

    QStringList left = root.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden);
    left.sort();
    EXPECT_EQ(left, (QStringList{"VeltoCompress-4", "VeltoDeck-extract-file", "VeltoDeck-pdf-link", "other", "target"}));
    EXPECT_EQ(test::readAll(dir.file("target/precious.txt")), "keep");
}

TEST(WorkFolder, AMissingTemporaryFolderIsMadeNeverReplacedByTheRoot) {
    // Qt answers an empty temporary path for a TMPDIR that does not exist.
    test::ScratchDir dir;
    TempDirOverride tmp(dir.file("not/yet"));
    auto work = WorkFolder::create(WorkFolder::Kind::zip);
    ASSERT_TRUE(work) << work.error().description.toStdString();
    EXPECT_EQ(QFileInfo(work->path()).absolutePath(), dir.file("not/yet"));

    // Where the folder cannot be made, creation fails rather than going elsewhere.
    test::writeAll(dir.file("file"), "x");
    TempDirOverride blocked(dir.file("file/tmp"));
    const auto refused = WorkFolder::create(WorkFolder::Kind::zip);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().code, ENOTDIR);
}

TEST(WorkFolder, TheSystemTemporaryFolderIsTmpWhenTMPDIRNamesNoFolder) {
    test::ScratchDir dir;
    test::writeAll(dir.file("file"), "x");
    const struct {
        QString tmpdir;
        QString expected;
    } cases[] = {
        {dir.path(), QDir(dir.path()).canonicalPath()},
        {dir.file("missing"), "/tmp"},
        {dir.file("file"), "/tmp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tmpdir.toStdString());
        TempDirOverride tmp(c.tmpdir);
        EXPECT_EQ(systemTemporaryFolder(), c.expected);
    }
}

TEST(WorkFolder, AFolderInUseSurvivesAnotherProcesssPurge) {
    test::ScratchDir dir;
    QString path;
    {
        std::optional<TempDirOverride> tmp(std::in_place, dir.path());
        auto work = WorkFolder::create(WorkFolder::Kind::pdf);
        tmp.reset();
        ASSERT_TRUE(work);
        path = work->path();
        test::writeAll(work->file("candidate.pdf"), "%PDF");
        // A starting instance purges what crashed runs left: not a folder whose job still runs.
        WorkFolder::purgeLeftovers(dir.path());
        EXPECT_EQ(test::readAll(work->file("candidate.pdf")), "%PDF");
    }
    EXPECT_FALSE(QFileInfo::exists(path));
}
