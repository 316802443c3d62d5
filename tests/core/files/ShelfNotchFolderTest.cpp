// The shelf's own files on real folders: moving in, going back, the Trash, the copies area.

#include "core/activity/ActivityCenter.h"
#include "core/files/JobCenter.h"
#include "core/files/ShelfStore.h"
#include "core/support/Clock.h"
#include "support/ObeyFilePermissions.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace velto;

namespace {

struct Notch {
    test::ScratchDir dir;
    ManualClock clock;
    ActivityCenter activity{std::nullopt, 7, clock};
    QThreadPool pool;
    JobCenter jobs{activity, clock, &pool};
    QString shelfFolder() const { return dir.file("support/Shelf"); }
    QString notch() const { return dir.file("home/No Notch"); }
    QString copies() const { return shelfFolder() + "/Copies"; }
    std::unique_ptr<ShelfStore> open(bool withNotchFolder = true) {
        return std::make_unique<ShelfStore>(shelfFolder(), std::nullopt,
                                            withNotchFolder ? std::optional<QString>(notch()) : std::nullopt, clock);
    }
    QString file(const QString& relative, const QByteArray& content = "x") {
        const QString path = dir.file(relative);
        QDir().mkpath(QFileInfo(path).path());
        test::writeAll(path, content);
        return path;
    }
    // Runs the migration's job to its end; how many files it moved.
    std::optional<int> migrate(ShelfStore& store) {
        std::optional<int> moved;
        store.migrateIntoNotchFolder(jobs, [&](int count) { moved = count; });
        pool.waitForDone();
        QCoreApplication::sendPostedEvents();
        return moved;
    }
    QUuid idOf(ShelfStore& store, const QString& path) {
        for (const auto& item : store.items())
            if (item.file() && item.file()->path == path) return item.id;
        ADD_FAILURE() << "no entry for " << path.toStdString();
        return {};
    }
};

QString downloads() { return ShelfStore::downloadsFolder(); }

void clearDownloads() { QDir(downloads()).removeRecursively(); }

}  // namespace

TEST(ShelfNotchFolder, MovingInWithoutANotchFolderUsesTheCopiesArea) {
    Notch n;
    auto store = n.open(false);
    const QString desktop = n.dir.file("Área de Trabalho");
    const QString source = n.file("Área de Trabalho/a.png", "um");
    const auto moved = store->moveIn(source);
    ASSERT_TRUE(moved) << moved.error().description.toStdString();
    EXPECT_EQ(*moved, n.copies() + "/Mesa/a.png");
    EXPECT_FALSE(QFile::exists(source));
    EXPECT_TRUE(store->isInNotch(*moved));
    const ShelfItem& item = store->items().front();
    EXPECT_EQ(item.originalFolder, desktop);
    EXPECT_TRUE(item.isFile(ShelfItem::Storage::moved));
    EXPECT_EQ(item.name, "a.png");

    // A second a.png from elsewhere is numbered in the notch and keeps its name on the shelf.
    const auto second = store->moveIn(n.file("Outra/a.png", "dois"));
    ASSERT_TRUE(second);
    EXPECT_EQ(*second, n.copies() + "/Mesa/a 2.png");
    EXPECT_EQ(store->items().front().name, "a.png");
    EXPECT_EQ(test::readAll(*moved), "um");
}

TEST(ShelfNotchFolder, AFailedMoveInChangesNothing) {
    Notch n;
    auto withoutPlace = std::make_unique<ShelfStore>(std::nullopt, std::nullopt, std::nullopt, n.clock);
    const QString source = n.file("a.txt");
    const auto refused = withoutPlace->moveIn(source);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().code, ENOENT);

    auto store = n.open();
    const auto missing = store->moveIn(n.dir.file("nada.txt"));
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().code, ENOENT);
    EXPECT_TRUE(store->items().isEmpty());
    EXPECT_FALSE(QFile::exists(n.shelfFolder() + "/shelf.json"));
}

TEST(ShelfNotchFolder, RemovedMovedFilesGoBackWithoutReplacingAnything) {
    struct Case {
        const char* name;
        bool numberedInNotch;       // the notch already held an a.png: the file lies there as "a 2.png"
        QStringList takenInTarget;  // names already in the folder the file goes back to
        bool deleteOriginalFolder;  // then it goes to Downloads
        const char* expected;       // where it lands, in its target folder
    };
    const std::vector<Case> cases = {
        {"free", false, {}, false, "a.png"},
        {"taken", false, {"a.png"}, false, "a 2.png"},
        {"taken twice", false, {"a.png", "a 2.png"}, false, "a 3.png"},
        {"back under its notch name", true, {}, false, "a 2.png"},
        {"notch name taken", true, {"a 2.png"}, false, "a 2 2.png"},
        {"notch name taken twice", true, {"a 2.png", "a 2 2.png"}, false, "a 2 3.png"},
        {"original folder gone", false, {}, true, "a.png"},
        {"Downloads taken", false, {"a.png"}, true, "a 2.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clearDownloads();
        Notch n;
        auto store = n.open();
        const QString original = n.dir.file("Documentos");
        n.file("Documentos/a.png", "meu");
        if (c.numberedInNotch) n.file("home/No Notch/a.png", "outro");
        const auto moved = store->moveIn(original + "/a.png");
        ASSERT_TRUE(moved);
        EXPECT_EQ(QFileInfo(*moved).fileName(), c.numberedInNotch ? "a 2.png" : "a.png");
        const QString target = c.deleteOriginalFolder ? downloads() : original;
        if (c.deleteOriginalFolder) QDir(original).removeRecursively();
        QDir().mkpath(target);
        for (const QString& taken : c.takenInTarget) test::writeAll(target + "/" + taken, "alheio");
        store->remove({n.idOf(*store, *moved)});

        EXPECT_TRUE(store->items().isEmpty());
        EXPECT_EQ(test::readAll(target + "/" + c.expected), "meu");
        for (const QString& taken : c.takenInTarget) EXPECT_EQ(test::readAll(target + "/" + taken), "alheio");
        EXPECT_FALSE(QFile::exists(*moved));
    }
    clearDownloads();
}

TEST(ShelfNotchFolder, AnAdoptedOutputGoesToDownloadsMadeWhenMissing) {
    clearDownloads();
    Notch n;
    auto store = n.open();
    const QString output = n.file("home/No Notch/relatório (comprimido).pdf", "pdf");
    const QString outside = n.file("fora.pdf");
    store->adoptOutputs({outside, n.notch() + "/nada.pdf"});
    EXPECT_FALSE(QFile::exists(n.shelfFolder() + "/shelf.json"));  // nothing added, nothing written
    store->adoptOutputs({output, output});
    ASSERT_EQ(store->items().size(), 1);
    EXPECT_FALSE(store->items().front().originalFolder);
    struct stat before {}, after {};
    ::stat(QFile::encodeName(n.shelfFolder() + "/shelf.json").constData(), &before);
    store->adoptOutputs({output});  // already on the shelf: not written again
    ::stat(QFile::encodeName(n.shelfFolder() + "/shelf.json").constData(), &after);
    EXPECT_EQ(store->items().size(), 1);
    EXPECT_EQ(before.st_ino, after.st_ino);

    store->remove({store->items().front().id});
    EXPECT_EQ(test::readAll(downloads() + "/relatório (comprimido).pdf"), "pdf");
    clearDownloads();
}

TEST(ShelfNotchFolder, AReturnedFileLeavesItsFolderInANotchFolderNamedLikeTheCopiesArea) {
    clearDownloads();
    Notch n;
    // The notch folder sits beside the copies area, its name beginning with the copies area's.
    auto store = std::make_unique<ShelfStore>(n.shelfFolder(), std::nullopt, n.copies() + " 2", n.clock);
    const QString output = n.file("support/Shelf/Copies 2/pasta/a.pdf", "pdf");
    store->adoptOutputs({output});
    ASSERT_EQ(store->items().size(), 1);
    store->remove({store->items().front().id});
    EXPECT_EQ(test::readAll(downloads() + "/a.pdf"), "pdf");
    // Only an emptied folder of the copies area itself goes: the user's own folder stays.
    EXPECT_TRUE(QFileInfo(n.copies() + " 2/pasta").isDir());
    clearDownloads();
}

TEST(ShelfNotchFolder, AFailedReturnKeepsTheEntryAndIsCountedUntilDismissed) {
    Notch n;
    auto store = n.open();
    const QString locked = n.dir.file("Bloqueada");
    const auto a = store->moveIn(n.file("Bloqueada/a.txt"));
    const auto b = store->moveIn(n.file("Livre/b.txt"));
    ASSERT_TRUE(a && b);
    ::chmod(QFile::encodeName(locked).constData(), 0500);
    test::LogCapture log;
    {
        test::ObeyFilePermissions obey;
        store->remove({n.idOf(*store, *a), n.idOf(*store, *b)});
    }
    ::chmod(QFile::encodeName(locked).constData(), 0700);
    ASSERT_EQ(store->items().size(), 1);
    EXPECT_EQ(store->items().front().file()->path, *a);
    EXPECT_EQ(store->lastReturnFailure(), 1);
    EXPECT_TRUE(log.contains("Não foi possível devolver a.txt: ")) << "logged";
    EXPECT_TRUE(QFile::exists(*a));
    EXPECT_TRUE(QFile::exists(n.dir.file("Livre/b.txt")));

    // A later removal without failures leaves the count as it was.
    store->addText("t");
    store->remove({store->items().front().id});
    EXPECT_EQ(store->lastReturnFailure(), 1);
    store->dismissIssues();
    EXPECT_FALSE(store->lastReturnFailure());
    store->remove({n.idOf(*store, *a)});
    EXPECT_TRUE(store->items().isEmpty());
    EXPECT_TRUE(QFile::exists(locked + "/a.txt"));
}

TEST(ShelfNotchFolder, IsInNotch) {
    Notch n;
    auto store = n.open();
    auto noNotch = n.open(false);
    const std::vector<std::tuple<ShelfStore*, QString, bool>> cases = {
        {store.get(), n.notch(), false},
        {store.get(), n.notch() + "/", false},
        {store.get(), n.notch() + "/a.png", true},
        {store.get(), n.notch() + "/pasta/b.png", true},
        {store.get(), n.notch() + "/../No Notch/a.png", true},
        {store.get(), n.notch() + " 2/a.png", false},
        {store.get(), n.copies() + "/6F9619FF-8B86-D011-B42D-00C04FC964FF/a.png", true},
        {store.get(), n.shelfFolder() + "/shelf.json", false},
        {noNotch.get(), n.notch() + "/a.png", false},
        {noNotch.get(), n.copies() + "/Mesa/a.png", true},
    };
    for (const auto& [s, path, expected] : cases) EXPECT_EQ(s->isInNotch(path), expected) << path.toStdString();
    EXPECT_EQ(store->newCopyFolder()->section('/', 0, -2), n.copies());
    EXPECT_FALSE(QFile::exists(*store->newCopyFolder()));
}

TEST(ShelfNotchFolder, MigrationBringsTheCopiesAreaIntoTheNotchFolder) {
    Notch n;
    {
        // An older start without a notch folder: a moved file and a copy in the copies area.
        auto before = n.open(false);
        ASSERT_TRUE(before->moveIn(n.file("Docs/nota.txt", "nota")));
        ASSERT_TRUE(before->copyIn(n.file("Docs/foto.png", "foto")));
    }
    // A per-file folder no entry knows, with a stray file and a .DS_Store.
    const QString stray = n.copies() + "/6F9619FF-8B86-D011-B42D-00C04FC964FF";
    n.file(QDir(n.dir.path()).relativeFilePath(stray + "/solto.txt"), "solto");
    n.file(QDir(n.dir.path()).relativeFilePath(stray + "/.DS_Store"), "");
    // The notch folder already holds a nota.txt of the user's.
    n.file("home/No Notch/nota.txt", "do usuário");

    test::LogCapture log;
    auto store = n.open();
    EXPECT_EQ(n.migrate(*store), 3);
    EXPECT_EQ(test::readAll(n.notch() + "/nota.txt"), "do usuário");
    EXPECT_EQ(test::readAll(n.notch() + "/nota 2.txt"), "nota");
    EXPECT_EQ(test::readAll(n.notch() + "/foto.png"), "foto");
    EXPECT_EQ(test::readAll(n.notch() + "/solto.txt"), "solto");
    EXPECT_FALSE(QFileInfo::exists(stray));
    EXPECT_FALSE(QFileInfo::exists(n.copies() + "/Mesa"));  // emptied, removed

    ASSERT_EQ(store->items().size(), 3);
    EXPECT_EQ(store->items()[0].name, "solto.txt");
    EXPECT_TRUE(store->items()[0].isFile(ShelfItem::Storage::moved));
    EXPECT_FALSE(store->items()[0].originalFolder);
    EXPECT_TRUE(store->items()[1].isFile(ShelfItem::Storage::copy));  // a copy stays a copy
    EXPECT_EQ(store->items()[2].file()->path, n.notch() + "/nota 2.txt");
    EXPECT_EQ(store->items()[2].originalFolder, n.dir.file("Docs"));
    // Nothing left to move: the answer comes at once, without a job.
    std::optional<int> again;
    store->migrateIntoNotchFolder(n.jobs, [&](int count) { again = count; });
    EXPECT_EQ(again, 0);
    EXPECT_EQ(n.jobs.runningCount(), 0);
    EXPECT_EQ(n.open()->items().size(), 3);
    EXPECT_TRUE(n.activity.history().isEmpty());  // a quiet job
}

TEST(ShelfNotchFolder, CopiesLeaveOnlyThroughTheTrash) {
    Notch n;
    auto store = n.open(false);
    // The copies area's per-file layout: a copy alone in its folder beside a .DS_Store.
    const QString folder = *store->newCopyFolder();
    const QString copy = n.file(QDir(n.dir.path()).relativeFilePath(folder + "/c.txt"), "cópia");
    n.file(QDir(n.dir.path()).relativeFilePath(folder + "/.DS_Store"), "");
    store->addCopy(copy, "c.txt");

    // A trash that fails: the entry goes, the copy stays, the failure is logged.
    store->setTrash([](const QString&) -> std::expected<void, QString> { return std::unexpected(QString("sem Lixo")); });
    test::LogCapture log;
    store->remove({store->items().front().id});
    EXPECT_TRUE(store->items().isEmpty());
    EXPECT_EQ(test::readAll(copy), "cópia");
    EXPECT_TRUE(log.contains("Não foi possível mandar para o Lixo c.txt: sem Lixo"));

    // A trash that works: the emptied per-file folder goes with its .DS_Store.
    QStringList trashed;
    store->setTrash([&](const QString& path) -> std::expected<void, QString> {
        trashed << path;
        QFile::remove(path);
        return {};
    });
    store->addCopy(copy, "c.txt");
    store->remove({store->items().front().id});
    EXPECT_EQ(trashed, QStringList{copy});
    EXPECT_FALSE(QFileInfo::exists(folder));

    // A moved file's folder in the copies area holding a .DS_Store stays.
    const QString movedFolder = *store->newCopyFolder();
    const QString moved = n.file(QDir(n.dir.path()).relativeFilePath(movedFolder + "/m.txt"), "m");
    n.file(QDir(n.dir.path()).relativeFilePath(movedFolder + "/.DS_Store"), "");
    store->adoptOutputs({moved});
    QFile::remove(moved);
    store->forgetMissingFiles();
    EXPECT_TRUE(store->items().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(movedFolder + "/.DS_Store"));
}

TEST(ShelfNotchFolder, TheDefaultTrashIsTheDesktopsTrash) {
    Notch n;
    auto store = n.open();
    const auto copy = store->copyIn(n.file("origem/f.txt", "dados"));
    ASSERT_TRUE(copy);
    EXPECT_EQ(test::readAll(n.dir.file("origem/f.txt")), "dados");  // the source stays
    store->remove({store->items().front().id});
    EXPECT_FALSE(QFile::exists(*copy));
    // The private HOME's trash: the file and its record of where it came from.
    const QString trash = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Trash";
    EXPECT_EQ(test::readAll(trash + "/files/f.txt"), "dados");
    EXPECT_TRUE(test::readAll(trash + "/info/f.txt.trashinfo").contains("Path="));
}
