// The shelf as the container builds it and the service wiring connects it.

#include "app/AppServices.h"
#include "app/ServiceWiring.h"
#include "core/files/JobCenter.h"
#include "core/files/ShelfStore.h"
#include "core/persistence/DataCipher.h"
#include "core/settings/SettingsStore.h"
#include "support/MemoryPlatform.h"
#include "support/TestEnvironment.h"
#include "system/storage/ShelfUpkeep.h"
#include "ui/notch/DropDestinations.h"
#include "ui/notch/NotchViewModel.h"

#include <QDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace velto;

namespace {

DataCipher key() { return *DataCipher::create(QByteArray(DataCipher::keyLength, 'k')); }

// A container whose support folder lies in the private HOME, so that it has a notch folder.
class ShelfWiring : public ::testing::Test {
protected:
    ManualClock clock;
    const QString support = QDir::homePath() + "/.local/share/Velto Deck";
    const QString notch = QDir::homePath() + "/No Notch";
    test::MemoryPlatform platform;
    test::ScratchDir outside;

    void SetUp() override { TearDown(); }
    void TearDown() override {
        QDir(support).removeRecursively();
        QDir(notch).removeRecursively();
    }
    std::unique_ptr<AppServices> make() {
        return std::make_unique<AppServices>(AppPaths(support, outside.file("caches"), outside.file("tmp")),
                                             DataProtectionStatus::enabled(key(), false), clock, platform.take());
    }
    QString shelfFile() const { return support + "/Shelf/shelf.json"; }
    // Moves files through the panel's drop destinations, as the drop zone does, and waits for the job's end.
    static DropDestinations::NotchFolderMoves moveIntoNotch(const NotchDependencies& d, const QList<QUrl>& files) {
        std::optional<DropDestinations::NotchFolderMoves> moves;
        d.drops->moveIntoNotchFolder(files, [&](const auto& result) { moves = result; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return moves.has_value(); }, 10000));
        return moves.value_or(DropDestinations::NotchFolderMoves());
    }
    static QStringList names(const ShelfStore& shelf) {
        QStringList out;
        for (const auto& item : shelf.items()) out << item.name;
        return out;
    }
};

}  // namespace

TEST_F(ShelfWiring, TheNotchZoneMovesFilesIntoNoNotchAndTheSealedShelf) {
    auto services = make();
    const NotchDependencies d = services->notchDependencies();
    const QString file = outside.file("relatório.pdf");
    test::writeAll(file, "%PDF");
    const auto moves = moveIntoNotch(d, {QUrl::fromLocalFile(file)});
    ASSERT_EQ(moves.size(), 1);
    ASSERT_TRUE(moves[0]) << moves[0].error().description.toStdString();
    EXPECT_EQ(*moves[0], QUrl::fromLocalFile(notch + "/relatório.pdf"));
    d.drops->shelveLink(QUrl("https://exemplo.com/x"));
    d.drops->shelveText("uma nota");
    EXPECT_EQ(names(services->shelf()), (QStringList{"uma nota", "exemplo.com", "relatório.pdf"}));
    EXPECT_TRUE(DataCipher::isSealedFile(shelfFile()));

    // A file that cannot move reports the system's text and stays.
    const auto refused = moveIntoNotch(d, {QUrl::fromLocalFile(outside.file("nada.txt"))});
    ASSERT_EQ(refused.size(), 1);
    ASSERT_FALSE(refused[0]);
    EXPECT_TRUE(refused[0].error().description.contains("nada.txt"));

    // Copies leave through the desktop's Trash.
    ASSERT_TRUE(services->shelf().copyIn(file + "x").error().code == ENOENT);
    test::writeAll(outside.file("c.txt"), "c");
    const auto copy = services->shelf().copyIn(outside.file("c.txt"));
    ASSERT_TRUE(copy);
    services->shelf().remove({services->shelf().items().front().id});
    EXPECT_EQ(platform.workspace->trashed, std::vector<QString>{*copy});

    // A job's outputs in the notch join the shelf.
    test::writeAll(notch + "/saída.pdf", "out");
    ServiceWiring::start(*services);
    Q_EMIT services->jobs().outputsReady({QUrl::fromLocalFile(notch + "/saída.pdf"), QUrl::fromLocalFile(file)});
    EXPECT_EQ(services->shelf().items().front().name, "saída.pdf");
}

TEST_F(ShelfWiring, StartUpMigratesForgetsAndCleansThenCleansEverySixHours) {
    const QDateTime now = clock.now();
    {
        // Without a notch folder an earlier run kept this file in the copies area.
        ShelfStore old(support + "/Shelf", key(), std::nullopt, clock);
        test::writeAll(outside.file("antigo.txt"), "a");
        ASSERT_TRUE(old.moveIn(outside.file("antigo.txt")));
        // A copy whose file vanished, an old link, and a link that turns old in five hours.
        test::writeAll(outside.file("sumiu.txt"), "s");
        old.addCopy(outside.file("sumiu.txt"), "sumiu.txt");
        QFile::remove(outside.file("sumiu.txt"));
        clock.setNow(now.addDays(-8));
        old.addLink(QUrl("https://velho.com"));
        clock.setNow(now.addDays(-7).addSecs(5 * 3600));
        old.addLink(QUrl("https://quase.com"));
        clock.setNow(now);
    }
    auto services = make();
    test::LogCapture log;
    ServiceWiring::start(*services);
    // The old link goes at once; the file moves as a job, and the vanished copy is forgotten after.
    EXPECT_TRUE(log.contains("Prateleira: 1 itens antigos removidos"));
    EXPECT_EQ(services->jobs().runningCount(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.contains("Mesa: 1 itens movidos para a pasta No Notch"); }, 10000));
    EXPECT_EQ(names(services->shelf()), (QStringList{"quase.com", "antigo.txt"}));
    EXPECT_EQ(services->shelf().items().back().file()->path, notch + "/antigo.txt");
    EXPECT_TRUE(QFile::exists(notch + "/antigo.txt"));
    EXPECT_EQ(services->jobs().runningCount(), 0);

    // The link turns old after five hours; the clean-up six hours after launch takes it.
    clock.advance(ShelfUpkeep::cleanInterval - 1);
    EXPECT_EQ(services->shelf().items().size(), 2);
    clock.advance(1);
    EXPECT_EQ(names(services->shelf()), QStringList{"antigo.txt"});

    // Every six hours, never more than ten minutes late after the machine slept.
    services->shelf().addLink(QUrl("https://depois.com"));
    clock.setNow(clock.now().addDays(9));  // asleep: the wall clock jumps, the timers do not
    clock.advance(ShelfUpkeep::cleanCheck);
    EXPECT_EQ(names(services->shelf()), QStringList{"antigo.txt"});
}

TEST_F(ShelfWiring, TheShelfsProblemsAreTheContainersToShow) {
    QDir().mkpath(support + "/Shelf");
    test::writeAll(shelfFile(), "{\"items\": 3}");
    auto services = make();
    ASSERT_TRUE(services->shelf().loadIssue());
    EXPECT_TRUE(services->shelf().loadIssue()->startsWith("Mesa: os dados salvos estavam ilegíveis"));
    EXPECT_TRUE(services->shelf().items().isEmpty());
}
