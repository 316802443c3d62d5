// The shelf in the running application, over this desktop's clipboard, file manager and Trash:
// a file, a link and a text dragged by another application onto the notch's "No notch" zone, the
// sealed shelf file, a file going back, and the copy-path and reveal actions.

#include "app/AppDelegate.h"
#include "app/AppServices.h"
#include "core/files/JobCenter.h"
#include "core/files/ShelfStore.h"
#include "core/persistence/JSONFileStore.h"
#include "support/FileManagerStub.h"
#include "support/RunningApp.h"
#include "support/TestEnvironment.h"
#include "support/X11Client.h"
#include "support/X11Drag.h"
#include "system/fileactions/FileActions.h"
#include "ui/notch/NotchCoordinator.h"
#include "ui/notch/NotchPanel.h"
#include "ui/notch/NotchWindowController.h"

#include <QDBusConnection>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace velto;
using P = NotchPresentation;

namespace {

const QRect kSource(300, 500, 200, 200);

using App = test::RunningApp;

QPoint notchZone(NotchWindowController& window) { return test::zoneCentre(window, NotchViewModel::DropZone::notch); }

// Another application drags what `env` names from its window onto the notch's "No notch" zone.
void dragOntoNotchZone(App& app, const QList<std::pair<QString, QString>>& env) {
    auto source = test::startHelper("Helper.DragSource", env);
    QByteArray said;
    ASSERT_TRUE(test::waitForLine(*source, "ready", said));
    const QPoint zone = notchZone(app.window());
    test::Hand hand;
    hand.pressAndWalkToNotch(kSource);
    // The zones take the pointer once the panel has grown to show them; a loaded machine may
    // still be growing it when the hand arrives.
    ASSERT_TRUE(test::waitFor([&] { return app.window().model().presentation() == P::dropTarget(); }, 10000));
    ASSERT_TRUE(test::waitFor([&] { return !app.root()->isShapeAnimating(); }, 10000));
    hand.step(zone + QPoint(0, 5), 150);
    hand.step(zone, 300);
    hand.release();
    ASSERT_TRUE(test::waitForLine(*source, "dropped", said));
    EXPECT_TRUE(test::waitFor([&] { return app.window().model().presentation() == P::dropResult(); }));
    source->waitForFinished(8000);
}

}  // namespace

TEST(Helper, DragSource) {
    if (!test::isHelper("Helper.DragSource")) GTEST_SKIP() << "another application for the drop tests";
    test::serveDragSource(kSource);
}

TEST(ShelfSession, FilesLinksAndTextsDroppedOnTheNotchZoneJoinTheSealedShelf) {
    test::ScratchDir documents;
    const QString file = documents.file("relatório final.pdf");
    test::writeAll(file, "%PDF-1.4 conteúdo");
    App app;
    ASSERT_TRUE(test::waitFor([&] { return app.window().panel().isVisible(); }));
    ShelfStore& shelf = app.services().shelf();

    dragOntoNotchZone(app, {{"VELTO_DRAG_URLS", QUrl::fromLocalFile(file).toString()}});
    const QString inNotch = QDir::homePath() + "/No Notch/relatório final.pdf";
    ASSERT_TRUE(test::waitFor([&] { return QFile::exists(inNotch); }));
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_EQ(test::readAll(inNotch), "%PDF-1.4 conteúdo");
    EXPECT_EQ(app.window().model().droppedItems(), QList<DroppedItem>{DroppedItem::file(QUrl::fromLocalFile(inNotch))});
    app.window().model().send(NotchEvent::dismiss);

    dragOntoNotchZone(app, {{"VELTO_DRAG_URLS", "https://exemplo.com.br/página"}});
    app.window().model().send(NotchEvent::dismiss);
    dragOntoNotchZone(app, {{"VELTO_DRAG_TEXT", "  lista de compras\nleite  "}});

    ASSERT_EQ(shelf.items().size(), 3);
    EXPECT_EQ(shelf.items()[0].text()->text, "lista de compras\nleite");
    EXPECT_EQ(shelf.items()[1].link()->url, QUrl("https://exemplo.com.br/página"));
    EXPECT_EQ(shelf.items()[2].file()->path, inNotch);
    EXPECT_EQ(shelf.items()[2].originalFolder, documents.path());

    // The file on disk is sealed, and opens with the data key into the same entries.
    const QString shelfFile = app.services().paths().support + "/Shelf/shelf.json";
    EXPECT_TRUE(DataCipher::isSealedFile(shelfFile));
    JSONFileStore<ShelfSnapshot> stored(shelfFile, app.services().dataProtection().cipher(), Clock::system());
    auto loaded = stored.load();
    ASSERT_TRUE(loaded.value);
    EXPECT_EQ(loaded.value->items.size(), 3u);
    EXPECT_EQ(loaded.value->items[2].file()->path, inNotch);

    // Taking the file off the shelf puts it back where it came from.
    shelf.remove({shelf.items()[2].id});
    EXPECT_EQ(test::readAll(file), "%PDF-1.4 conteúdo");
    EXPECT_FALSE(QFile::exists(inNotch));
    EXPECT_EQ(shelf.items().size(), 2);

    // A file from another file system moves in and back as jobs: copied whole, then removed.
    const QString other = test::otherFileSystem(documents.path());
    if (other.isEmpty()) return;
    QTemporaryDir away(other + "/velto-shelf-XXXXXX");
    const QString far = away.filePath("longe.bin");
    const QByteArray data(32 << 20, 'l');
    test::writeAll(far, data);
    app.window().model().send(NotchEvent::dismiss);
    dragOntoNotchZone(app, {{"VELTO_DRAG_URLS", QUrl::fromLocalFile(far).toString()}});
    const QString farInNotch = QDir::homePath() + "/No Notch/longe.bin";
    EXPECT_EQ(app.window().model().droppedItems(), QList<DroppedItem>{DroppedItem::file(QUrl::fromLocalFile(farInNotch))});
    EXPECT_EQ(test::readAll(farInNotch), data);
    EXPECT_FALSE(QFile::exists(far));
    ASSERT_EQ(shelf.items().size(), 3);
    EXPECT_EQ(shelf.items()[0].file()->path, farInNotch);
    shelf.remove({shelf.items()[0].id}, app.services().jobs());
    ASSERT_TRUE(test::waitFor([&] { return shelf.items().size() == 2; }));
    EXPECT_EQ(test::readAll(far), data);
    EXPECT_FALSE(QFile::exists(farInNotch));
}

TEST(ShelfSession, CopyPathReachesOtherApplicationsAndRevealReachesTheFileManager) {
    test::ScratchDir dir;
    test::writeAll(dir.file("p1"), "1");
    test::writeAll(dir.file("p2"), "2");
    App app;
    const std::vector<DroppedItem> files{DroppedItem::file(QUrl::fromLocalFile(dir.file("p1"))),
                                         DroppedItem::file(QUrl::fromLocalFile(dir.file("p2")))};

    CopyPathAction copyPath(app.services().pasteboard());
    std::optional<NotchAction::Result> result;
    copyPath.perform(files, [&](NotchAction::Result r) { result = r; });
    ASSERT_TRUE(result && *result);
    EXPECT_EQ((*result)->message, "2 caminhos copiados");
    // Read back by another client while this one keeps offering it.
    QProcess xclip;
    xclip.start("xclip", {"-o", "-selection", "clipboard"});
    ASSERT_TRUE(test::waitFor([&] { return xclip.state() == QProcess::NotRunning; }, 10000));
    EXPECT_EQ(xclip.readAllStandardOutput(), (dir.file("p1") + "\n" + dir.file("p2")).toUtf8());

    // Another client's copy moves the count and reads back here.
    const quint64 before = app.services().pasteboard().changeCount();
    QProcess other;
    other.start("xclip", {"-i", "-selection", "clipboard"});
    other.write("de outro programa");
    other.closeWriteChannel();
    ASSERT_TRUE(test::waitFor([&] { return app.services().pasteboard().changeCount() > before; }, 10000));
    EXPECT_EQ(app.services().pasteboard().text(), "de outro programa");
    other.kill();
    other.waitForFinished();

    {
        test::FileManagerStub manager(
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("file-manager")));
        RevealInFinderAction reveal(app.services().workspace());
        result.reset();
        reveal.perform(files, [&](NotchAction::Result r) { result = r; });
        ASSERT_TRUE(result && *result);
        ASSERT_TRUE(test::waitFor([&] { return !manager.shown.isEmpty(); }));
        EXPECT_EQ(manager.shown.front(), (QStringList{QUrl::fromLocalFile(dir.file("p1")).toString(QUrl::FullyEncoded),
                                                      QUrl::fromLocalFile(dir.file("p2")).toString(QUrl::FullyEncoded)}));
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("file-manager"));
}
