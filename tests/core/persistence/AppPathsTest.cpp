#include "core/persistence/AppPaths.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace velto {
// Reaches the private migration step to simulate a move that the file system refuses.
struct AppPathsTesting {
    static void migrateWithFailingMove(const QString& from, const QString& to) {
        AppPaths::migrate(from, to, [](const QString&, const QString&) {
            errno = EXDEV;
            return false;
        });
    }
};
}  // namespace velto

using namespace velto;
using velto::test::ScratchDir;

namespace {

QByteArray native(const QString& path) { return QFile::encodeName(path); }

bool isRealFolder(const QString& path) {
    struct stat st {};
    return ::lstat(native(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool isLink(const QString& path) {
    struct stat st {};
    return ::lstat(native(path).constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool nothingAt(const QString& path) {
    struct stat st {};
    return ::lstat(native(path).constData(), &st) != 0 && errno == ENOENT;
}

QString linkTarget(const QString& path) {
    char buffer[4096];
    const ssize_t n = ::readlink(native(path).constData(), buffer, sizeof buffer);
    return n < 0 ? QString() : QFile::decodeName(QByteArray(buffer, n));
}

unsigned modeOf(const QString& path) {
    struct stat st {};
    ::lstat(native(path).constData(), &st);
    return st.st_mode & 07777;
}

// Every item below a folder with its kind (and a link's target), to compare whole trees.
QStringList tree(const QString& root) {
    QStringList out;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString rel = QDir(root).relativeFilePath(path);
        if (isLink(path))
            out << rel + " -> " + linkTarget(path);
        else if (isRealFolder(path))
            out << rel + "/";
        else
            out << rel + " = " + QString::fromUtf8(test::readAll(path));
    }
    out.sort();
    return out;
}

// Points the XDG folders at a scratch folder for one test.
class AppPathsTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* var : {"XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"})
            m_saved.emplace_back(var, qgetenv(var));
        data = dir.file("data");
        cache = dir.file("cache");
        runtime = dir.file("run");
        for (const QString& p : {data, cache, runtime}) QDir().mkpath(p);
        ::chmod(native(runtime).constData(), 0700);
        qputenv("XDG_DATA_HOME", native(data));
        qputenv("XDG_CACHE_HOME", native(cache));
        qputenv("XDG_RUNTIME_DIR", native(runtime));
    }
    void TearDown() override {
        for (const auto& [var, value] : m_saved) qputenv(var, value);
    }

    ScratchDir dir;
    QString data, cache, runtime;

private:
    std::vector<std::pair<const char*, QByteArray>> m_saved;
};

}  // namespace

TEST_F(AppPathsTest, StandardNamesTheFoldersAfterTheApplicationAndCreatesNothing) {
    const AppPaths paths = AppPaths::standard("Velto Deck", "Velto");
    EXPECT_EQ(paths.support, data + "/Velto Deck");
    EXPECT_EQ(paths.caches, cache + "/Velto Deck");
    EXPECT_EQ(paths.temporary, runtime + "/Velto Deck");
    EXPECT_EQ(paths.settingsFile(), data + "/Velto Deck/settings.json");
    EXPECT_EQ(paths.activityHistoryFile(), data + "/Velto Deck/activity-history.json");
    EXPECT_TRUE(nothingAt(paths.support));
    EXPECT_TRUE(nothingAt(paths.caches));
    EXPECT_TRUE(nothingAt(paths.temporary));
}

TEST_F(AppPathsTest, TemporaryFolderMovesInsideCachesWithoutAPrivateRuntimeFolder) {
    const QString realFolder = dir.file("elsewhere");
    QDir().mkpath(realFolder);
    test::writeAll(dir.file("a-file"), "x");
    ASSERT_EQ(::symlink(native(realFolder).constData(), native(dir.file("run-link")).constData()), 0);
    const std::vector<std::pair<const char*, QByteArray>> rows = {
        {"unset", QByteArray()},
        {"relative", "run"},
        {"missing", native(dir.file("nowhere"))},
        {"a file", native(dir.file("a-file"))},
        {"a link to a folder", native(dir.file("run-link"))},
    };
    for (const auto& [label, value] : rows) {
        SCOPED_TRACE(label);
        if (value.isNull())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", value);
        EXPECT_EQ(AppPaths::standard("Velto Deck").temporary, cache + "/Velto Deck/tmp");
    }
    if (::geteuid() == 0) {
        // Only root can hand a folder to another user.
        ASSERT_EQ(::chown(native(runtime).constData(), 4242, 4242), 0);
        qputenv("XDG_RUNTIME_DIR", native(runtime));
        EXPECT_EQ(AppPaths::standard("Velto Deck").temporary, cache + "/Velto Deck/tmp");
    }
}

TEST_F(AppPathsTest, LegacyFoldersAreMovedAndLinkedOnceAndTheTemporaryFolderIsNot) {
    test::writeAll(data + "/Velto/notes.json", "notas");
    test::writeAll(data + "/Velto/.hidden", "h");
    test::writeAll(cache + "/Velto/thumb.png", "png");
    test::writeAll(runtime + "/Velto/old.tmp", "t");

    const AppPaths paths = AppPaths::standard("Velto Deck", "Velto");

    for (const QString& parent : {data, cache}) {
        SCOPED_TRACE(parent.toStdString());
        EXPECT_TRUE(isRealFolder(parent + "/Velto Deck"));
        EXPECT_TRUE(isLink(parent + "/Velto"));
        EXPECT_EQ(linkTarget(parent + "/Velto"), parent + "/Velto Deck");
    }
    EXPECT_EQ(test::readAll(paths.support + "/notes.json"), "notas");
    EXPECT_EQ(test::readAll(paths.support + "/.hidden"), "h");
    EXPECT_EQ(test::readAll(data + "/Velto/notes.json"), "notas");  // the old path still reaches the data
    EXPECT_EQ(test::readAll(paths.caches + "/thumb.png"), "png");
    EXPECT_TRUE(isRealFolder(runtime + "/Velto"));
    EXPECT_TRUE(nothingAt(runtime + "/Velto Deck"));

    const QStringList before = tree(dir.path());
    AppPaths::standard("Velto Deck", "Velto");
    EXPECT_EQ(tree(dir.path()), before);
}

TEST_F(AppPathsTest, MigrationLeavesEverythingAloneWhenItHasNothingToMove) {
    const QString outside = dir.file("outside");
    struct Row {
        const char* label;
        std::function<void()> setUp;
        std::optional<QString> legacyName;
    };
    const std::vector<Row> rows = {
        {"both folders exist: nothing is merged",
         [&] {
             test::writeAll(data + "/Velto/old.json", "old");
             test::writeAll(data + "/Velto Deck/new.json", "new");
         },
         QString("Velto")},
        {"the legacy name is a plain file", [&] { test::writeAll(data + "/Velto", "a file"); }, QString("Velto")},
        {"the legacy name is a link to a folder",
         [&] {
             test::writeAll(outside + "/kept.json", "kept");
             ASSERT_EQ(::symlink(native(outside).constData(), native(data + "/Velto").constData()), 0);
         },
         QString("Velto")},
        {"no legacy name is given", [&] { test::writeAll(data + "/Velto/old.json", "old"); }, std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        QDir(data).removeRecursively();
        QDir(outside).removeRecursively();
        QDir().mkpath(data);
        row.setUp();
        const QStringList before = tree(dir.path());
        AppPaths::standard("Velto Deck", row.legacyName);
        EXPECT_EQ(tree(dir.path()), before);
    }
}

TEST_F(AppPathsTest, AFailedMoveLinksTheNewNameToTheLegacyFolder) {
    test::writeAll(data + "/Velto/notes.json", "notas");
    AppPathsTesting::migrateWithFailingMove(data + "/Velto", data + "/Velto Deck");

    EXPECT_TRUE(isRealFolder(data + "/Velto"));
    EXPECT_TRUE(isLink(data + "/Velto Deck"));
    EXPECT_EQ(linkTarget(data + "/Velto Deck"), data + "/Velto");

    // The system then works in the legacy folder through the new name, and later starts change nothing.
    const AppPaths paths = AppPaths::standard("Velto Deck", "Velto");
    ASSERT_TRUE(paths.ensureExists());
    EXPECT_EQ(test::readAll(paths.support + "/notes.json"), "notas");
    ASSERT_TRUE(AtomicFile::write("novo", paths.settingsFile()));
    EXPECT_EQ(test::readAll(data + "/Velto/settings.json"), "novo");
    EXPECT_TRUE(isLink(data + "/Velto Deck"));
    EXPECT_TRUE(isRealFolder(data + "/Velto"));
}

TEST_F(AppPathsTest, EnsureExistsCreatesThePrivateTemporaryFolder) {
    const AppPaths paths = AppPaths::standard("Velto Deck", "Velto");
    ASSERT_TRUE(paths.ensureExists());
    EXPECT_TRUE(isRealFolder(paths.support));
    EXPECT_TRUE(isRealFolder(paths.caches));
    EXPECT_TRUE(isRealFolder(paths.temporary));
    EXPECT_EQ(modeOf(paths.temporary), 0700u);
    struct stat st {};
    ASSERT_EQ(::stat(native(paths.temporary).constData(), &st), 0);
    EXPECT_EQ(st.st_uid, ::geteuid());

    // An existing folder is no error; one left open to others is closed again.
    ::chmod(native(paths.temporary).constData(), 0755);
    ASSERT_TRUE(paths.ensureExists());
    EXPECT_EQ(modeOf(paths.temporary), 0700u);

    // The fallback inside the caches folder is just as private.
    qunsetenv("XDG_RUNTIME_DIR");
    const AppPaths fallback = AppPaths::standard("Velto Deck");
    ASSERT_TRUE(fallback.ensureExists());
    EXPECT_EQ(modeOf(fallback.temporary), 0700u);
}

// Files an earlier version left readable by every local user become private at the next start;
// nothing is made more open, no link is followed, and what the user put there otherwise stays.
TEST_F(AppPathsTest, EnsureExistsMakesEverythingAlreadyStoredPrivate) {
    const AppPaths paths(dir.file("support"), dir.file("caches"), dir.file("temporary"));
    const QString outside = dir.file("dotfiles/settings.json");
    test::writeAll(outside, "{}");
    struct Item {
        QString path;
        bool folder;
        mode_t before;
        mode_t after;
    };
    const std::vector<Item> items = {
        {paths.support, true, 0755, 0700},
        {paths.support + "/activity-history.json", false, 0644, 0600},
        {paths.support + "/Shelf", true, 0775, 0700},
        {paths.support + "/Shelf/Copies", true, 0777, 0700},
        {paths.support + "/Shelf/Copies/photo.jpg", false, 0755, 0600},
        {paths.support + "/Clipboard/images/a.png", false, 0666, 0600},
        {paths.support + "/notes.json", false, 0400, 0400},    // never more open than it was
        {paths.support + "/locked", true, 0500, 0500},
        {paths.caches, true, 0755, 0700},
        {paths.caches + "/data-key.lock", false, 0644, 0600},
    };
    for (const auto& item : items) {
        if (item.folder) QDir().mkpath(item.path);
        else test::writeAll(item.path, "x");
    }
    for (auto it = items.rbegin(); it != items.rend(); ++it) ::chmod(native(it->path).constData(), it->before);
    // A link to the user's dotfile, a pipe, and the leftover of a write a crash interrupted.
    ::chmod(native(outside).constData(), 0644);
    ASSERT_EQ(::symlink(native(outside).constData(), native(paths.support + "/settings.json").constData()), 0);
    ASSERT_EQ(::mkfifo(native(paths.support + "/pipe").constData(), 0666), 0);
    ::chmod(native(paths.support + "/pipe").constData(), 0666);
    test::writeAll(paths.support + "/.notes.json.tmp-Ab12Cd", "half");

    ASSERT_TRUE(paths.ensureExists());
    for (const auto& item : items) EXPECT_EQ(modeOf(item.path), item.after) << item.path.toStdString();
    EXPECT_EQ(modeOf(outside), 0644u);
    EXPECT_TRUE(isLink(paths.support + "/settings.json"));
    EXPECT_EQ(modeOf(paths.support + "/pipe"), 0666u);
    EXPECT_TRUE(nothingAt(paths.support + "/.notes.json.tmp-Ab12Cd"));
    ::chmod(native(paths.support + "/locked").constData(), 0700);
}

TEST_F(AppPathsTest, EnsureExistsStopsAtTheFirstFailure) {
    test::writeAll(dir.file("blocker"), "x");
    const AppPaths paths(dir.file("support"), dir.file("blocker/caches"), dir.file("temporary"));
    const auto result = paths.ensureExists();
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().code, ENOTDIR);
    EXPECT_TRUE(result.error().description.contains("blocker"));
    EXPECT_TRUE(isRealFolder(dir.file("support")));
    EXPECT_TRUE(nothingAt(dir.file("temporary")));
}

TEST_F(AppPathsTest, ALinkPlantedAtTheTemporaryPlaceIsReplacedNotUsed) {
    const QString outside = dir.file("outside");
    test::writeAll(outside + "/victim.txt", "keep me");
    ::chmod(native(outside).constData(), 0755);
    const AppPaths paths = AppPaths::standard("Velto Deck");
    ASSERT_EQ(::symlink(native(outside).constData(), native(paths.temporary).constData()), 0);

    ASSERT_TRUE(paths.ensureExists());
    EXPECT_TRUE(isRealFolder(paths.temporary));
    EXPECT_EQ(modeOf(paths.temporary), 0700u);
    EXPECT_EQ(modeOf(outside), 0755u);
    paths.purgeTemporary();
    EXPECT_EQ(test::readAll(outside + "/victim.txt"), "keep me");
}

TEST_F(AppPathsTest, SomethingElseAtTheTemporaryPlaceIsRefused) {
    const AppPaths paths = AppPaths::standard("Velto Deck");
    test::writeAll(paths.temporary, "not a folder");
    const auto result = paths.ensureExists();
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().code, ENOTDIR);
    EXPECT_EQ(test::readAll(paths.temporary), "not a folder");

    if (::geteuid() == 0) {
        // Only root can make a folder that belongs to another user.
        ASSERT_EQ(::unlink(native(paths.temporary).constData()), 0);
        ASSERT_EQ(::mkdir(native(paths.temporary).constData(), 0700), 0);
        ASSERT_EQ(::chown(native(paths.temporary).constData(), 4242, 4242), 0);
        const auto foreign = paths.ensureExists();
        ASSERT_FALSE(foreign);
        EXPECT_EQ(foreign.error().code, EPERM);
    }
}

TEST_F(AppPathsTest, PurgeRemovesEveryItemInsideHiddenOnesIncluded) {
    const AppPaths paths = AppPaths::standard("Velto Deck");
    ASSERT_TRUE(paths.ensureExists());
    const QString t = paths.temporary;
    test::writeAll(t + "/Velto-1.png", "1");
    test::writeAll(t + "/.hidden", "2");
    test::writeAll(t + "/folder/.inner/deep.bin", "3");
    QDir().mkpath(t + "/empty");

    paths.purgeTemporary();
    EXPECT_TRUE(isRealFolder(t));
    EXPECT_EQ(tree(t), QStringList());

    // A missing folder is no error and is not created.
    const AppPaths missing(dir.file("s"), dir.file("c"), dir.file("no-such-folder"));
    missing.purgeTemporary();
    EXPECT_TRUE(nothingAt(dir.file("no-such-folder")));
}

TEST_F(AppPathsTest, PurgeNeverFollowsALinkOutOfTheFolder) {
    const QString outside = dir.file("outside");
    test::writeAll(outside + "/a.txt", "a");
    test::writeAll(outside + "/sub/.b", "b");
    const QStringList outsideBefore = tree(outside);
    const AppPaths paths = AppPaths::standard("Velto Deck");
    ASSERT_TRUE(paths.ensureExists());
    const QString t = paths.temporary;
    QDir().mkpath(t + "/nested");
    ASSERT_EQ(::symlink(native(outside).constData(), native(t + "/to-folder").constData()), 0);
    ASSERT_EQ(::symlink(native(outside + "/a.txt").constData(), native(t + "/to-file").constData()), 0);
    ASSERT_EQ(::symlink(native(outside).constData(), native(t + "/nested/deeper-link").constData()), 0);

    paths.purgeTemporary();
    EXPECT_EQ(tree(t), QStringList());
    EXPECT_EQ(tree(outside), outsideBefore);

    // When the temporary folder itself has become a link, nothing is removed through it.
    ASSERT_TRUE(QDir(t).removeRecursively());
    ASSERT_EQ(::symlink(native(outside).constData(), native(t).constData()), 0);
    paths.purgeTemporary();
    EXPECT_EQ(tree(outside), outsideBefore);
}
