// Files dragged out of a tile to another application, over the notch, onto one of the panel's own
// drop targets, and back where they came from. The pile's picture is written beside the test
// binary (tests/panel_x11/file-drag-pile.png).

#include "support/TestEnvironment.h"
#include "support/X11Client.h"
#include "support/X11Drag.h"
#include "support/X11Notch.h"
#include "ui/kit/Kit.h"
#include "ui/notch/NotchCoordinator.h"
#include "ui/notch/NotchWindowController.h"
#include "ui/panel/FileDragSource.h"
#include "ui/panel/InternalDropTargets.h"

#include <QPainter>
#include <QTimer>

#include <gtest/gtest.h>

using namespace velto;
using P = NotchPresentation;

namespace {

const QRect kTile(150, 400, 200, 200);
const QRect kTarget(1250, 500, 300, 300);

// A window holding one tile with its drag source, as the tray shows a file.
struct TileWindow : QWidget {
    FileDragSource* source;
    int clicks = 0;
    std::optional<bool> ended;
    explicit TileWindow(QList<QUrl> files) {
        setGeometry(kTile);
        source = new FileDragSource(this);
        source->urls = [files] { return files; };
        source->onClick = [this] { ++clicks; };
        source->onDragEnded = [this](bool gone) { ended = gone; };
        show();
    }
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(90, 90, 160)); }
};

struct Files {
    test::ScratchDir dir;
    QList<QUrl> urls;
    explicit Files(const QStringList& names) {
        for (const QString& name : names) {
            test::writeAll(dir.file(name), name.toUtf8());
            urls << QUrl::fromLocalFile(dir.file(name));
        }
    }
};

}  // namespace

TEST(Helper, DropTarget) {
    if (!test::isHelper("Helper.DropTarget")) GTEST_SKIP() << "another application for the drag tests";
    test::serveDropTarget(kTarget);
}

TEST(FileDragX11, ThreeFilesMovedByAnotherApplicationOverTheNotchEndAsGone) {
    kit::initialize();
    Files files({"relatório.pdf", "foto.png", "notas.txt"});
    test::ScratchDir elsewhere;
    test::X11Notch notch({}, [](NotchDependencies&, NotchCoordinatorEnvironment& e) {
        e.isDragSourceActive = [] { return FileDragSource::isActive(); };
    });
    std::vector<P> seen;
    auto& model = notch.first().model();
    const auto previous = model.onTransition;
    model.onTransition = [&](P from, P to, NotchEvent e) {
        seen.push_back(to);
        previous(from, to, e);
    };

    auto target = test::startHelper("Helper.DropTarget", {{"VELTO_DROP_MOVE_TO", elsewhere.path()}});
    QByteArray said;
    ASSERT_TRUE(test::waitForLine(*target, "ready", said));
    TileWindow tile(files.urls);
    ASSERT_TRUE(test::waitFor([&] { return tile.windowHandle()->isExposed(); }));

    // Watch the drag while it runs: active, and the pile on screen once it is over the notch.
    bool wasActive = false;
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        wasActive = wasActive || FileDragSource::isActive();
        static bool shot = false;
        if (!shot && FileDragSource::isActive() && QCursor::pos().y() < 200 && QCursor::pos().x() > 900) {
            shot = true;
            test::screenshot(QStringLiteral("panel_x11"), QStringLiteral("file-drag-pile"));
        }
    });
    watch.start();

    test::Gesture hand({{250, 500}, {262, 490}, {500, 300}, {900, 60}, {960, 25}, {970, 30}, {1100, 300},
                        {1380, 640}, {1400, 650}},
                       150);
    ASSERT_TRUE(test::waitFor([&] { return hand.finished() && tile.ended.has_value(); }, 20000));
    watch.stop();

    EXPECT_TRUE(wasActive);
    EXPECT_FALSE(FileDragSource::isActive());
    EXPECT_EQ(tile.ended, true);
    EXPECT_EQ(tile.clicks, 0);
    ASSERT_TRUE(test::waitForLine(*target, "action", said));
    EXPECT_TRUE(said.contains(("received " + files.urls[0].toString() + " " + files.urls[1].toString() + " " +
                               files.urls[2].toString()).toUtf8()))
        << said.toStdString();
    EXPECT_TRUE(said.contains("text/uri-list"));
    EXPECT_TRUE(said.contains("action 2"));  // move
    EXPECT_EQ(test::readAll(elsewhere.file("foto.png")), "foto.png");
    // The drag passed over the notch without opening its drop target.
    EXPECT_TRUE(std::find(seen.begin(), seen.end(), P::dropTarget()) == seen.end());
    target->waitForFinished(5000);

    const QImage pile(QCoreApplication::applicationDirPath() + "/panel_x11/file-drag-pile.png");
    EXPECT_FALSE(pile.isNull());
}

TEST(FileDragX11, APanelTargetTakesTheFilesAndAFailedDragReportsThemInPlace) {
    kit::initialize();
    Files files({"a.txt", "b.txt"});
    TileWindow tile(files.urls);
    // One of the panel's own targets, in another window of this application.
    QWidget panelTarget;
    panelTarget.setGeometry(kTarget);
    panelTarget.show();
    QList<QUrl> taken;
    std::vector<std::optional<QString>> hovered;
    InternalDropTargets::shared().add(QStringLiteral("tray.airdrop"), &panelTarget,
                                      [&](const QList<QUrl>& urls) { taken = urls; });
    QObject::connect(&InternalDropTargets::shared(), &InternalDropTargets::hoveredChanged,
                     [&] { hovered.push_back(InternalDropTargets::shared().hovered()); });
    ASSERT_TRUE(test::waitFor([&] { return tile.windowHandle()->isExposed() && panelTarget.windowHandle()->isExposed(); }));

    {
        test::Gesture hand({{250, 500}, {262, 490}, {800, 600}, {1390, 640}, {1400, 650}}, 150);
        ASSERT_TRUE(test::waitFor([&] { return hand.finished() && !taken.isEmpty(); }, 20000));
    }
    EXPECT_EQ(taken, files.urls);
    EXPECT_FALSE(tile.ended);  // a panel target's drop is no drag out
    EXPECT_FALSE(InternalDropTargets::shared().hovered());
    EXPECT_TRUE(std::find(hovered.begin(), hovered.end(), std::optional<QString>("tray.airdrop")) != hovered.end());

    // Released where nobody takes files: both are still in place.
    {
        test::Gesture hand({{250, 500}, {262, 490}, {700, 800}, {720, 820}}, 150);
        ASSERT_TRUE(test::waitFor([&] { return hand.finished() && tile.ended.has_value(); }, 20000));
    }
    EXPECT_EQ(tile.ended, false);

    // A press and release without moving is a click.
    {
        test::Gesture hand({{250, 500}, {252, 502}}, 100);
        ASSERT_TRUE(test::waitFor([&] { return hand.finished() && tile.clicks == 1; }, 5000));
    }
    InternalDropTargets::shared().remove(QStringLiteral("tray.airdrop"));
}
