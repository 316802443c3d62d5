// The shelf's moves in and back as jobs, over real folders and, where there is one, a tmpfs:
// what joins or leaves the shelf and when, failures, and cancels that leave every file whole.

#include "core/activity/ActivityCenter.h"
#include "core/files/JobCenter.h"
#include "core/files/ShelfStore.h"
#include "core/support/Clock.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <cerrno>

using namespace velto;

namespace {

struct ShelfJobs : ::testing::Test {
    test::ScratchDir dir;
    ManualClock clock;
    ActivityCenter activity{std::nullopt, 7, clock};
    QThreadPool pool;
    JobCenter jobs{activity, clock, &pool};
    // The files' own folder: on another file system when there is one, so that moves copy.
    std::unique_ptr<QTemporaryDir> away;
    bool acrossFileSystems = false;

    ShelfJobs() {
        const QString other = test::otherFileSystem(dir.path());
        acrossFileSystems = !other.isEmpty();
        away = std::make_unique<QTemporaryDir>((acrossFileSystems ? other : dir.path()) + "/velto-shelf-XXXXXX");
    }

    QString notch() const { return dir.file("home/No Notch"); }
    std::unique_ptr<ShelfStore> open() {
        return std::make_unique<ShelfStore>(dir.file("Shelf"), std::nullopt, notch(), clock);
    }
    QString source(const QString& name, const QByteArray& content) {
        const QString path = away->filePath(name);
        test::writeAll(path, content);
        return path;
    }
    // Lets the jobs end and delivers what their workers handed to the main thread.
    void settle() {
        pool.waitForDone();
        QCoreApplication::sendPostedEvents();
    }
    // Holds the pool's one thread until the returned semaphore is released, so that a job started
    // meanwhile can be cancelled before it starts.
    std::shared_ptr<QSemaphore> blockPool() {
        pool.setMaxThreadCount(1);
        auto gate = std::make_shared<QSemaphore>();
        pool.start([gate] { gate->acquire(); });
        return gate;
    }
    QStringList leftovers(const QString& folder) const {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
};

}  // namespace

TEST_F(ShelfJobs, FilesMoveInAsOneQuietJobAndJoinTheShelfWhenItEnds) {
    auto store = open();
    test::writeAll(notch() + "/a.txt", "do usuário");
    const QByteArray big(6 << 20, 'b');
    const QStringList paths{source("a.txt", "alfa"), away->filePath("sumiu.txt"), source("b.bin", big)};
    std::optional<ShelfStore::Moves> moves;
    store->moveIn(paths, jobs, [&](const ShelfStore::Moves& m) { moves = m; });

    // Nothing is on the shelf while the job runs; Activity shows it from its start.
    EXPECT_TRUE(store->items().isEmpty());
    ASSERT_EQ(activity.live().size(), 1);
    EXPECT_EQ(activity.live().front().title, "Movendo para o notch");
    EXPECT_TRUE(activity.live().front().isCancellable);

    settle();
    ASSERT_TRUE(moves);
    ASSERT_EQ(moves->size(), 3);
    ASSERT_TRUE((*moves)[0]) << (*moves)[0].error().description.toStdString();
    EXPECT_EQ(*(*moves)[0], notch() + "/a 2.txt");
    ASSERT_FALSE((*moves)[1]);
    EXPECT_EQ((*moves)[1].error().code, ENOENT);
    ASSERT_TRUE((*moves)[2]);
    EXPECT_EQ(*(*moves)[2], notch() + "/b.bin");

    // Both files are whole in the notch and gone from their folder, with no hidden copy left.
    EXPECT_EQ(test::readAll(notch() + "/a 2.txt"), "alfa");
    EXPECT_EQ(test::readAll(notch() + "/b.bin"), big);
    EXPECT_EQ(test::readAll(notch() + "/a.txt"), "do usuário");
    EXPECT_TRUE(leftovers(away->path()).isEmpty()) << leftovers(away->path()).join(", ").toStdString();
    EXPECT_EQ(leftovers(notch()).size(), 3);

    // Added in the order given, each remembering its folder, and written.
    ASSERT_EQ(store->items().size(), 2);
    EXPECT_EQ(store->items()[0].name, "b.bin");
    EXPECT_EQ(store->items()[1].name, "a.txt");
    EXPECT_EQ(store->items()[1].file()->path, notch() + "/a 2.txt");
    EXPECT_EQ(store->items()[1].file()->storage, ShelfItem::Storage::moved);
    EXPECT_EQ(store->items()[1].originalFolder, away->path());
    EXPECT_EQ(open()->items().size(), 2);

    // The move itself posts nothing: the caller reports its failures.
    EXPECT_TRUE(activity.live().isEmpty());
    EXPECT_TRUE(activity.history().isEmpty());
    EXPECT_FALSE(activity.feedback());
}

TEST_F(ShelfJobs, WhenTheNotchCannotTakeThemTheFilesStayAndTheShelfIsUnchanged) {
    // The notch folder's place holds a file: no folder can be made there.
    QDir().mkpath(dir.file("home"));
    test::writeAll(notch(), "não é pasta");
    auto store = open();
    const QStringList paths{source("a.txt", "alfa"), source("b.txt", "beta")};
    std::optional<ShelfStore::Moves> moves;
    store->moveIn(paths, jobs, [&](const ShelfStore::Moves& m) { moves = m; });
    settle();
    ASSERT_TRUE(moves);
    ASSERT_EQ(moves->size(), 2);
    for (const auto& move : *moves) {
        ASSERT_FALSE(move);
        EXPECT_NE(move.error().code, 0);
        EXPECT_NE(move.error().code, ECANCELED);
    }
    EXPECT_EQ(test::readAll(paths[0]), "alfa");
    EXPECT_EQ(test::readAll(paths[1]), "beta");
    EXPECT_TRUE(store->items().isEmpty());
    EXPECT_TRUE(activity.history().isEmpty());

    // Without any place in the notch the answer comes at once, and no job starts.
    ShelfStore bare(std::nullopt, std::nullopt, std::nullopt, clock);
    moves.reset();
    bare.moveIn(paths, jobs, [&](const ShelfStore::Moves& m) { moves = m; });
    ASSERT_TRUE(moves);
    EXPECT_EQ(jobs.runningCount(), 0);
    ASSERT_EQ(moves->size(), 2);
    EXPECT_EQ((*moves)[0].error().code, ENOENT);
}

TEST_F(ShelfJobs, ACancelInsideACopyLeavesTheSourceWholeAndNothingInTheNotch) {
    if (!acrossFileSystems) GTEST_SKIP() << "no second file system: a rename copies nothing to cancel";
    const QByteArray big(8 << 20, 'g');
    const QStringList paths{source("grande.bin", big), source("depois.txt", "depois")};
    // Cancels as soon as part of the first file's data is reported; `seen` ends at that report.
    JobProgress* self = nullptr;
    std::vector<double> seen;
    JobProgress progress(clock, [&](std::optional<double> fraction, std::optional<QString>) {
        clock.advance(1);
        if (self->isCancelled()) return;
        seen.push_back(fraction.value_or(-1));
        if (fraction.value_or(0) > 0) self->requestCancel();
    });
    self = &progress;

    const ShelfStore::Moves moves = ShelfStore::moveInto(paths, notch(), progress);
    ASSERT_EQ(moves.size(), 2);
    for (const auto& move : moves) {
        ASSERT_FALSE(move);
        EXPECT_EQ(move.error().code, ECANCELED);
    }
    ASSERT_GE(seen.size(), 2u);
    EXPECT_GT(seen.back(), 0.0);
    EXPECT_LT(seen.back(), 0.5) << "cancelled inside the first file";
    EXPECT_EQ(test::readAll(paths[0]), big);
    EXPECT_EQ(test::readAll(paths[1]), "depois");
    EXPECT_TRUE(leftovers(notch()).isEmpty()) << leftovers(notch()).join(", ").toStdString();
}

TEST_F(ShelfJobs, ACancelledMoveInPostsCanceladoAndAddsNothing) {
    auto store = open();
    const QStringList paths{source("a.txt", "alfa")};
    const auto gate = blockPool();
    std::optional<ShelfStore::Moves> moves;
    store->moveIn(paths, jobs, [&](const ShelfStore::Moves& m) { moves = m; });
    ASSERT_EQ(activity.live().size(), 1);
    activity.cancel(activity.live().front().id);
    gate->release();
    settle();

    ASSERT_TRUE(moves);
    ASSERT_EQ(moves->size(), 1);
    EXPECT_EQ((*moves)[0].error().code, ECANCELED);
    EXPECT_EQ(test::readAll(paths[0]), "alfa");
    EXPECT_TRUE(store->items().isEmpty());
    ASSERT_EQ(activity.history().size(), 1);
    EXPECT_EQ(activity.history().front().title, "Movendo para o notch: cancelado");
}

TEST_F(ShelfJobs, TakingEntriesOffSendsMovedFilesBackAsAJobAndTheRestAtOnce) {
    auto store = open();
    const QByteArray big(6 << 20, 'v');
    const QString original = source("volta.bin", big);
    const auto moved = store->moveIn(original);
    ASSERT_TRUE(moved) << moved.error().description.toStdString();
    store->addText("nota");
    const QUuid file = store->items()[1].id;
    const QUuid text = store->items()[0].id;

    store->remove({file, text}, jobs);
    // The text leaves at once; the moved entry when its file is back.
    ASSERT_EQ(store->items().size(), 1);
    EXPECT_EQ(store->items().front().id, file);
    ASSERT_EQ(activity.live().size(), 1);
    EXPECT_EQ(activity.live().front().title, "Tirando da Mesa");
    // An entry on its way back is not sent twice, by either form.
    store->remove({file}, jobs);
    store->remove({file});
    EXPECT_EQ(jobs.runningCount(), 1);
    EXPECT_EQ(store->items().size(), 1);

    settle();
    EXPECT_TRUE(store->items().isEmpty());
    EXPECT_EQ(test::readAll(original), big);
    EXPECT_FALSE(QFile::exists(*moved));
    EXPECT_EQ(leftovers(away->path()), QStringList{"volta.bin"});
    EXPECT_FALSE(store->lastReturnFailure());
    EXPECT_TRUE(activity.history().isEmpty());
    EXPECT_TRUE(open()->items().isEmpty());
}

TEST_F(ShelfJobs, AReturnThatFailsOrIsCancelledKeepsTheEntryAndItsFile) {
    auto store = open();
    const auto stuck = store->moveIn(source("preso.txt", "preso"));
    const auto kept = store->moveIn(source("fica.txt", "fica"));
    ASSERT_TRUE(stuck && kept);

    // Its folder is gone and Downloads cannot be made: the file has nowhere to go.
    const QString downloads = ShelfStore::downloadsFolder();
    QDir(downloads).removeRecursively();
    QDir().mkpath(QFileInfo(downloads).path());
    test::writeAll(downloads, "não é pasta");
    const QString folder = away->path();
    away.reset();
    test::LogCapture log;
    store->remove({store->items()[1].id}, jobs);
    settle();
    QFile::remove(downloads);
    ASSERT_EQ(store->items().size(), 2);
    EXPECT_EQ(test::readAll(*stuck), "preso");
    EXPECT_EQ(store->lastReturnFailure(), 1);
    EXPECT_TRUE(log.contains("Não foi possível devolver preso.txt: "));

    // A cancel before the file moves keeps the entry without counting a failure.
    store->dismissIssues();
    QDir().mkpath(folder);
    const auto gate = blockPool();
    store->remove({store->items()[0].id}, jobs);
    ASSERT_EQ(activity.live().size(), 1);
    activity.cancel(activity.live().front().id);
    gate->release();
    settle();
    ASSERT_EQ(store->items().size(), 2);
    EXPECT_EQ(test::readAll(*kept), "fica");
    EXPECT_FALSE(QFile::exists(folder + "/fica.txt"));
    EXPECT_FALSE(store->lastReturnFailure());
    ASSERT_FALSE(activity.history().isEmpty());
    EXPECT_EQ(activity.history().front().title, "Tirando da Mesa: cancelado");

    // Later, it goes back.
    store->remove({store->items()[0].id}, jobs);
    settle();
    EXPECT_EQ(test::readAll(folder + "/fica.txt"), "fica");
    QDir(folder).removeRecursively();
}

TEST_F(ShelfJobs, AMigrationThatIsCancelledOrFailsLeavesEveryFileWithItsEntry) {
    // An earlier run without a notch folder kept a moved file and a copy in the copies area.
    const QByteArray big(6 << 20, 'm');
    QString movedPath, copyPath;
    {
        ShelfStore old(dir.file("Shelf"), std::nullopt, std::nullopt, clock);
        movedPath = *old.moveIn(source("grande.bin", big));
        copyPath = *old.copyIn(source("copia.txt", "cópia"));
    }
    // The notch folder on the other file system, so that the migration copies.
    const QString target = away->filePath("No Notch");
    auto store = std::make_unique<ShelfStore>(dir.file("Shelf"), std::nullopt, target, clock);
    const auto paths = [&] {
        QStringList out;
        for (const auto& item : store->items()) out << item.file()->path;
        return out;
    };
    ASSERT_EQ(paths(), (QStringList{copyPath, movedPath}));
    std::vector<int> done;
    const auto migrate = [&] { store->migrateIntoNotchFolder(jobs, [&](int n) { done.push_back(n); }); };

    // Cancelled before it starts; meanwhile its entries are neither taken off nor forgotten.
    auto gate = blockPool();
    migrate();
    ASSERT_EQ(activity.live().size(), 1);
    activity.cancel(activity.live().front().id);
    store->remove({store->items()[0].id});
    store->remove({store->items()[1].id}, jobs);
    store->forgetMissingFiles();
    EXPECT_EQ(jobs.runningCount(), 1);
    gate->release();
    settle();
    EXPECT_EQ(done, std::vector<int>{0});
    EXPECT_EQ(paths(), (QStringList{copyPath, movedPath}));
    EXPECT_EQ(test::readAll(movedPath), big);
    EXPECT_EQ(test::readAll(copyPath), "cópia");
    EXPECT_TRUE(leftovers(target).isEmpty()) << leftovers(target).join(", ").toStdString();
    EXPECT_EQ(activity.history().front().title, "Movendo para o notch: cancelado");

    // The notch folder's place holds a file: nothing can go, everything stays and is logged.
    QDir(target).removeRecursively();
    test::writeAll(target, "não é pasta");
    test::LogCapture log;
    migrate();
    settle();
    EXPECT_EQ(done, (std::vector<int>{0, 0}));
    EXPECT_EQ(paths(), (QStringList{copyPath, movedPath}));
    EXPECT_EQ(test::readAll(movedPath), big);
    EXPECT_TRUE(log.contains("Migração da Mesa: "));
    EXPECT_EQ(open()->items().size(), 2);

    // The next start moves both whole, and the entries follow, written.
    QFile::remove(target);
    migrate();
    settle();
    EXPECT_EQ(done, (std::vector<int>{0, 0, 2}));
    EXPECT_EQ(paths(), (QStringList{target + "/copia.txt", target + "/grande.bin"}));
    EXPECT_EQ(test::readAll(target + "/grande.bin"), big);
    EXPECT_FALSE(QFile::exists(movedPath));
    EXPECT_FALSE(QFile::exists(copyPath));
    EXPECT_EQ(store->items()[0].file()->storage, ShelfItem::Storage::copy);
    EXPECT_EQ(store->items()[1].originalFolder, away->path());
    auto reopened = std::make_unique<ShelfStore>(dir.file("Shelf"), std::nullopt, target, clock);
    ASSERT_EQ(reopened->items().size(), 2);
    EXPECT_EQ(reopened->items()[1].file()->path, target + "/grande.bin");
}
