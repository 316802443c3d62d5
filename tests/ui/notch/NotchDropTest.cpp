#include "support/DeadMount.h"
#include "support/NotchWorld.h"
#include "support/SwappedPath.h"

#include "system/media/ArtworkFetcher.h"
#include "ui/notch/DropIntake.h"

#include <QBuffer>
#include <QImageWriter>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>
#include <gtest/gtest.h>

#include <thread>

#include <sys/stat.h>

using namespace velto;
using P = NotchPresentation;
using Zone = NotchViewModel::DropZone;

namespace {

// Lets every thumbnail decode finish and deliver its result.
void settleThumbnails() {
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

DroppedItem file(const QString& path) { return DroppedItem::file(QUrl::fromLocalFile(path)); }

struct DropTest : ::testing::Test {
    test::NotchWorld env;
    NotchViewModel model{7, NotchGeometry::metrics(test::plainScreen()), env.dependencies()};

    // A drag over the drop target, released on `zone`.
    void dropOn(Zone zone, const QList<DroppedItem>& items) {
        model.send(NotchEvent::dragEntered);
        model.setDropTargeted(true);
        model.setDropZone(zone);
        model.drops().receive(items);
    }
    // What the coordinator does with files handed over by other parts.
    void handOver(const QList<DroppedItem>& items) {
        model.send(NotchEvent::dragEntered);
        model.setDropZone(Zone::actions);
        model.drops().receive(items);
    }
    const ActivityEvent* lastEvent() const {
        return env.activity.history().isEmpty() ? nullptr : &env.activity.history().first();
    }
};

}  // namespace

TEST_F(DropTest, ApplicationsAloneBecomeFavouritesAndOpenHome) {
    model.selectModule(QStringLiteral("tools"));
    dropOn(Zone::notch, {file("/usr/share/applications/org.gnome.Calculator.desktop"), file("/Applications/Notas.app")});
    EXPECT_EQ(env.favorites.size(), 2);
    EXPECT_EQ(model.selectedModule()->id(), "home");
    EXPECT_EQ(model.presentation(), P::expanded());
    EXPECT_FALSE(model.isDropTargeted());
    EXPECT_TRUE(model.droppedItems().isEmpty());

    handOver({file("/Applications/Mapas.APP")});
    EXPECT_EQ(env.favorites.size(), 3);
    EXPECT_EQ(model.presentation(), P::expanded());
}

TEST_F(DropTest, TheBluetoothZoneSendsTheFilesAndLeavesLinksToTheTray) {
    const QList<DroppedItem> mixed{file("/Applications/Notas.app"), file("/tmp/relatório.pdf"),
                                   DroppedItem::text("oi")};
    EXPECT_EQ(DropIntake::shareableFiles(mixed), QList<QUrl>{QUrl::fromLocalFile("/tmp/relatório.pdf")});

    dropOn(Zone::airdrop, mixed);
    EXPECT_EQ(model.presentation(), P::collapsed());
    EXPECT_EQ(model.currentDropZone(), Zone::actions);
    EXPECT_TRUE(model.droppedItems().isEmpty());
    EXPECT_EQ(env.sentNearby, QList<QList<QUrl>>{{QUrl::fromLocalFile("/tmp/relatório.pdf")}});
    EXPECT_TRUE(env.linksShelved.isEmpty());

    const QList<DroppedItem> link{DroppedItem::link(QUrl("https://exemplo.com.br"))};
    dropOn(Zone::airdrop, link);
    EXPECT_EQ(model.presentation(), P::dropResult());
    EXPECT_EQ(model.droppedItems(), link);
    EXPECT_EQ(env.sentNearby.size(), 1);
}

TEST_F(DropTest, TheNotchZoneMovesFilesAndShelvesLinksAndTexts) {
    dropOn(Zone::notch, {file("/tmp/a.pdf"), DroppedItem::text("lembrete"), DroppedItem::link(QUrl("https://x.org")),
                         file("/Applications/Notas.app")});
    EXPECT_EQ(model.presentation(), P::dropResult());
    EXPECT_EQ(model.droppedItems(),
              (QList<DroppedItem>{file("/home/u/No Notch/a.pdf"), DroppedItem::text("lembrete"),
                                  DroppedItem::link(QUrl("https://x.org")), file("/Applications/Notas.app")}));
    EXPECT_EQ(env.textsShelved, QStringList{"lembrete"});
    EXPECT_EQ(env.linksShelved, QList<QUrl>{QUrl("https://x.org")});
    EXPECT_EQ(lastEvent(), nullptr);
    EXPECT_EQ(model.currentDropZone(), Zone::actions);
}

TEST_F(DropTest, FilesThatCannotMoveStayAndAreNamedInDropOrder) {
    env.unmovable = {"b.txt", "a.pdf", "Fotos"};
    dropOn(Zone::notch, {file("/tmp/a.pdf"), file("/tmp/ok.png"), file("/tmp/b.txt"), file("/tmp/Fotos/")});
    EXPECT_EQ(model.droppedItems(), (QList<DroppedItem>{file("/tmp/a.pdf"), file("/home/u/No Notch/ok.png"),
                                                        file("/tmp/b.txt"), file("/tmp/Fotos/")}));
    ASSERT_TRUE(lastEvent());
    EXPECT_EQ(lastEvent()->title, QString("Não foi possível mover"));
    // A folder is named without its trailing slash.
    EXPECT_EQ(lastEvent()->detail, QString("a.pdf, b.txt, Fotos"));
    EXPECT_EQ(lastEvent()->symbol, QString("exclamationmark.triangle.fill"));
    EXPECT_EQ(lastEvent()->source, QString("shelf"));
}

TEST_F(DropTest, TheResultOfAMoveIntoTheNotchShowsWhenTheMoveEnds) {
    env.holdMoves = true;
    env.unmovable = {"b.txt"};
    dropOn(Zone::notch, {file("/tmp/a.pdf"), DroppedItem::text("lembrete"), file("/tmp/b.txt")});
    // The text is on the shelf at once; the files wait for their move, and the drag ends meanwhile.
    EXPECT_EQ(env.textsShelved, QStringList{"lembrete"});
    EXPECT_FALSE(model.isDropTargeted());
    model.send(NotchEvent::dragExited);
    EXPECT_EQ(model.presentation(), P::collapsed());
    EXPECT_TRUE(model.droppedItems().isEmpty());
    EXPECT_EQ(lastEvent(), nullptr);

    env.finishMoves();
    EXPECT_EQ(model.presentation(), P::dropResult());
    EXPECT_EQ(model.droppedItems(), (QList<DroppedItem>{file("/home/u/No Notch/a.pdf"), DroppedItem::text("lembrete"),
                                                        file("/tmp/b.txt")}));
    ASSERT_TRUE(lastEvent());
    EXPECT_EQ(lastEvent()->detail, QString("b.txt"));
    const qsizetype events = env.activity.history().size();

    // A newer drop keeps the notch: an older move's end neither replaces its result nor, when
    // cancelled, names its files as failures.
    model.send(NotchEvent::dismiss);
    dropOn(Zone::notch, {file("/tmp/c.pdf")});
    handOver({file("/tmp/d.pdf")});
    env.finishMoves(true);
    EXPECT_EQ(model.presentation(), P::dropResult());
    EXPECT_EQ(model.droppedItems(), QList<DroppedItem>{file("/tmp/d.pdf")});
    EXPECT_EQ(env.activity.history().size(), events);

    // So does a drag that lies over the notch when the move ends; its failures are still told.
    model.send(NotchEvent::dismiss);
    env.unmovable = {"e.pdf"};
    dropOn(Zone::notch, {file("/tmp/e.pdf")});
    model.send(NotchEvent::dragExited);
    model.send(NotchEvent::dragEntered);
    model.setDropTargeted(true);
    env.finishMoves();
    EXPECT_EQ(model.presentation(), P::dropTarget());
    EXPECT_TRUE(model.droppedItems().isEmpty());
    ASSERT_TRUE(lastEvent());
    EXPECT_EQ(lastEvent()->detail, QString("e.pdf"));
}

TEST_F(DropTest, WithoutANotchFolderEveryFileStaysWhereItWas) {
    auto deps = env.dependencies();
    deps.drops = nullptr;
    NotchViewModel bare(8, NotchGeometry::metrics(test::plainScreen()), deps);
    bare.send(NotchEvent::dragEntered);
    bare.setDropZone(Zone::notch);
    bare.drops().receive({file("/tmp/a.pdf")});
    EXPECT_EQ(bare.droppedItems(), QList<DroppedItem>{file("/tmp/a.pdf")});
    ASSERT_TRUE(lastEvent());
    EXPECT_EQ(lastEvent()->detail, QString("a.pdf"));
}

TEST_F(DropTest, HandedOverFilesLandInTheTrayWhateverZoneWasLit) {
    model.setDropZone(Zone::notch);
    handOver({file("/tmp/a.pdf"), file("/tmp/b.pdf")});
    EXPECT_EQ(model.presentation(), P::dropResult());
    EXPECT_EQ(model.droppedItems().size(), 2);
    EXPECT_TRUE(env.textsShelved.isEmpty());

    // A drop that arrives when the drop target is not up goes to the tray too.
    model.send(NotchEvent::escape);
    model.drops().receive({DroppedItem::text("solto")});
    EXPECT_EQ(model.presentation(), P::dropResult());
    EXPECT_EQ(model.droppedItems(), QList<DroppedItem>{DroppedItem::text("solto")});

    model.drops().receive({});
    EXPECT_EQ(model.droppedItems().size(), 1);
}

TEST_F(DropTest, RemovingTheLastItemOfTheResultCollapses) {
    handOver({file("/tmp/a.pdf"), DroppedItem::text("t")});
    QSignalSpy items(&model, &NotchViewModel::droppedItemsChanged);
    model.drops().remove(DroppedItem::text("outro"));
    EXPECT_EQ(items.count(), 0);
    model.drops().remove(file("/tmp/a.pdf"));
    EXPECT_EQ(model.presentation(), P::dropResult());
    model.drops().remove(DroppedItem::text("t"));
    EXPECT_TRUE(model.droppedItems().isEmpty());
    EXPECT_EQ(model.presentation(), P::collapsed());
}

TEST_F(DropTest, DropletsReachTheNotchAndClearOnlyThemselves) {
    QSignalSpy gulps(&model, &NotchViewModel::gulpSerialChanged);
    model.drops().startDroplet({100, 20}, {DroppedItem::link(QUrl("https://a.org"))});
    ASSERT_TRUE(model.droppedItems().isEmpty());
    ASSERT_TRUE(model.droplet());
    const QUuid first = model.droplet()->id;
    EXPECT_EQ(model.droplet()->start, QPointF(100, 20));
    EXPECT_FALSE(model.droplet()->image.isNull());

    env.clock.advance(0.3);
    model.drops().startDroplet({300, 40}, {DroppedItem::text("b")});
    const QUuid second = model.droplet()->id;
    EXPECT_NE(first, second);

    env.clock.advance(0.26);  // 0.56 s: the first one reaches the notch
    EXPECT_EQ(model.gulpSerial(), 1);
    env.clock.advance(0.30);  // 0.86 s: its clean-up leaves the second one in place
    ASSERT_TRUE(model.droplet());
    EXPECT_EQ(model.droplet()->id, second);
    EXPECT_EQ(model.gulpSerial(), 2);
    env.clock.advance(0.26);
    EXPECT_FALSE(model.droplet());
    EXPECT_EQ(gulps.count(), 2);

    // Animations off: no droplet, yet the drop is still routed.
    env.change([](AppSettings& s) { s.animationsEnabled = false; });
    const int pending = env.clock.pendingCount();  // the settings' own save
    model.drops().startDroplet({1, 1}, {file("/tmp/x.pdf")});
    model.drops().receive({file("/tmp/x.pdf")});
    EXPECT_FALSE(model.droplet());
    EXPECT_EQ(model.presentation(), P::dropResult());
    EXPECT_EQ(env.clock.pendingCount(), pending);
}

TEST(DropThumbnail, OnlyImagesWithinTheLimitsGetOne) {
    test::ScratchDir dir;

    // A noisy picture of about 2 MB.
    QImage noise(900, 700, QImage::Format_RGB32);
    auto* random = QRandomGenerator::global();
    for (int y = 0; y < noise.height(); ++y) {
        auto* line = reinterpret_cast<quint32*>(noise.scanLine(y));
        for (int x = 0; x < noise.width(); ++x) line[x] = random->generate();
    }
    const QString png = dir.file("foto.png");
    ASSERT_TRUE(noise.save(png));
    ASSERT_GT(QFileInfo(png).size(), 1'000'000);
    const auto thumb = DropIntake::thumbnail(QUrl::fromLocalFile(png));
    ASSERT_TRUE(thumb);
    EXPECT_EQ(thumb->width(), 160);
    EXPECT_EQ(thumb->height(), 124);  // 700 / 900 × 160, rounded

    // Small pictures keep their size.
    QImage small(40, 30, QImage::Format_RGB32);
    small.fill(Qt::red);
    ASSERT_TRUE(small.save(dir.file("mini.jpg")));
    EXPECT_EQ(DropIntake::thumbnail(QUrl::fromLocalFile(dir.file("mini.jpg")))->size(), QSize(40, 30));

    // 25 MB is too large to read, whatever it holds.
    QFile big(dir.file("grande.jpg"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    big.write(test::readAll(dir.file("mini.jpg")));
    ASSERT_TRUE(big.resize(25'000'000));
    big.close();
    EXPECT_FALSE(DropIntake::thumbnail(QUrl::fromLocalFile(big.fileName())));

    // A tiny file that unpacks into 50 million pixels is refused before decoding.
    QImage huge(10000, 5000, QImage::Format_Mono);
    huge.fill(0);
    ASSERT_TRUE(huge.save(dir.file("bomba.png")));
    ASSERT_LT(QFileInfo(dir.file("bomba.png")).size(), 1'000'000);
    EXPECT_FALSE(DropIntake::thumbnail(QUrl::fromLocalFile(dir.file("bomba.png"))));

    // Not an image by its name, or not there at all.
    test::writeAll(dir.file("notas.txt"), "texto");
    EXPECT_FALSE(DropIntake::thumbnail(QUrl::fromLocalFile(dir.file("notas.txt"))));
    QFile::copy(png, dir.file("foto.pdf"));
    EXPECT_FALSE(DropIntake::thumbnail(QUrl::fromLocalFile(dir.file("foto.pdf"))));
    EXPECT_FALSE(DropIntake::thumbnail(QUrl::fromLocalFile(dir.file("nada.png"))));

    // Only regular files are read: a pipe named like a picture would block the reader for good.
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.file("cano.png")).constData(), 0600), 0);
    EXPECT_FALSE(DropIntake::thumbnail(QUrl::fromLocalFile(dir.file("cano.png"))));
    ASSERT_TRUE(QFile::link(dir.file("cano.png"), dir.file("atalho.png")));
    EXPECT_FALSE(DropIntake::thumbnail(QUrl::fromLocalFile(dir.file("atalho.png"))));
    // A link to a picture is that picture.
    ASSERT_TRUE(QFile::link(dir.file("mini.jpg"), dir.file("atalho.jpg")));
    EXPECT_TRUE(DropIntake::thumbnail(QUrl::fromLocalFile(dir.file("atalho.jpg"))));
}

// A thumbnail and a player's artwork on a share whose server went away share one reader there,
// whichever came first, and so does whatever a later start reads there: a reader stuck for good
// outlives the program, and no start may add another beside it.
TEST(DropThumbnail, AThumbnailAndTheArtworkShareOneReaderStuckOnADeadShareAcrossStarts) {
    if (const auto why = test::DeadMount::unavailable()) GTEST_SKIP() << why->toStdString();
    const std::optional<QString> reader = ArtworkFetcher::reader();
    ASSERT_TRUE(reader);
    test::ScratchDir dir;
    ArtworkFetcher::setReadersFolder(dir.file("leitores"));
    const std::shared_ptr<void> unset(nullptr, [](void*) { ArtworkFetcher::setReadersFolder({}); });
    // Joined once the shares are gone and the stuck reads have failed.
    std::vector<std::jthread> reads;
    for (const bool thumbnailFirst : {true, false}) {
        SCOPED_TRACE(thumbnailFirst ? "thumbnail first" : "artwork first");
        test::DeadMount share(dir.file(thumbnailFirst ? "rede" : "outra rede"));
        ASSERT_TRUE(share.mounted());
        const QUrl picture = QUrl::fromLocalFile(share.folder() + "/foto.png");
        const QUrl artwork = QUrl::fromLocalFile(share.folder() + "/capa.png");
        // Starts a thumbnail read; whether it ends with none (a reader joining the stuck one never
        // ends).
        const auto thumbnailEndsAlone = [&] {
            auto ended = std::make_shared<std::atomic<bool>>(false);
            reads.emplace_back([picture, ended] {
                EXPECT_FALSE(DropIntake::thumbnail(picture));
                *ended = true;
            });
            return QTest::qWaitFor([&] { return bool(*ended); }, 10000);
        };
        // Fetches the artwork; whether it is answered with none.
        const auto artworkEndsAlone = [&](ArtworkFetcher& fetcher) {
            auto answer = std::make_shared<std::optional<QImage>>();
            fetcher.fetch(artwork, [answer](QImage image) { *answer = image; });
            return QTest::qWaitFor([&] { return answer->has_value(); }, 10000) && (*answer)->isNull();
        };
        {
            ArtworkFetcher first;
            if (thumbnailFirst) {
                reads.emplace_back([picture] { EXPECT_FALSE(DropIntake::thumbnail(picture)); });
                ASSERT_TRUE(QTest::qWaitFor([&] { return share.asked() == "/foto.png"; }, 10000));
                EXPECT_TRUE(artworkEndsAlone(first));
            } else {
                first.fetch(artwork, [](QImage) {});
                ASSERT_TRUE(QTest::qWaitFor([&] { return share.asked() == "/capa.png"; }, 10000));
                EXPECT_TRUE(thumbnailEndsAlone());
            }
            EXPECT_EQ(share.callers(*reader), 1);
        }
        // The next start.
        ArtworkFetcher second;
        EXPECT_TRUE(thumbnailEndsAlone());
        EXPECT_TRUE(artworkEndsAlone(second));
        EXPECT_EQ(share.callers(*reader), 1);
    }
}

// A pipe put at a dropped picture's name after the look that found a file: the thumbnail's
// worker is never held by it.
TEST(DropThumbnail, APipeSwappedInForThePictureIsNeverWaitedOn) {
    test::ScratchDir dir;
    QImage small(40, 30, QImage::Format_RGB32);
    small.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(small.save(&buffer, "png"));
    test::SwappedPath swapped(dir.file("foto.png"), png);
    int shown = 0;
    EXPECT_TRUE(swapped.finishes([&] { shown += DropIntake::thumbnail(QUrl::fromLocalFile(swapped.path())) ? 1 : 0; }, 150));
    EXPECT_GT(shown, 0);
}

TEST(DropThumbnail, APictureFliesAsItsThumbnailAndAnythingElseAsItsIcon) {
    test::NotchWorld env;
    NotchViewModel model(7, NotchGeometry::metrics(test::plainScreen()), env.dependencies());
    QImage picture(320, 320, QImage::Format_RGB32);
    picture.fill(Qt::green);
    const QString path = env.dir.file("verde.png");
    ASSERT_TRUE(picture.save(path));

    model.drops().startDroplet({0, 0}, {DroppedItem::file(QUrl::fromLocalFile(path))});
    EXPECT_EQ(model.droplet()->image.size(), QSize(8, 8));  // the icon first
    // Read by a helper on a thread of its own, shown when it comes back.
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.droplet()->image.size() == QSize(160, 160); }, 10000));
    EXPECT_EQ(QColor(model.droplet()->image.pixel(80, 80)), QColor(Qt::green));

    test::writeAll(env.dir.file("leia.txt"), "x");
    model.drops().startDroplet({0, 0}, {DroppedItem::file(QUrl::fromLocalFile(env.dir.file("leia.txt")))});
    settleThumbnails();
    EXPECT_EQ(model.droplet()->image.size(), QSize(8, 8));

    // The desktop's own icon of a pipe is found without reading from it.
    auto deps = env.dependencies();
    deps.fileIcons = nullptr;
    NotchViewModel themed(8, NotchGeometry::metrics(test::plainScreen()), deps);
    ASSERT_EQ(::mkfifo(QFile::encodeName(env.dir.file("cano.png")).constData(), 0600), 0);
    themed.drops().startDroplet({0, 0}, {DroppedItem::file(QUrl::fromLocalFile(env.dir.file("cano.png")))});
    settleThumbnails();
    EXPECT_TRUE(themed.droplet());
}
