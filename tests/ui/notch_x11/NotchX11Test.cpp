// The notch windows in a real window system: geometry, hover, Escape, pass-through, screens,
// full screen and a file dragged from another application.

#include "support/TestEnvironment.h"
#include "support/X11Client.h"
#include "support/X11Drag.h"
#include "support/X11Notch.h"
#include "platform/linux/X11HotKeyGrabber.h"
#include "ui/notch/DropDestinations.h"
#include "ui/notch/NotchContainerView.h"
#include "ui/notch/NotchCoordinator.h"
#include "support/AnimationSettle.h"
#include "support/FakeModule.h"
#include "ui/notch/NotchOutlineView.h"
#include "ui/notch/NotchPanel.h"

#include <QDrag>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QRasterWindow>
#include <QScreen>
#include <QWidget>

#include <X11/keysym.h>
#include <xcb/xtest.h>

#include <gtest/gtest.h>

#include <cstdio>

using namespace velto;
using P = NotchPresentation;

namespace {


class ClickCounter : public QRasterWindow {
public:
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(QRect(QPoint(), size()), QColor(40, 120, 200)); }
};

// The notch folder recorded: every file moves in as it is; nothing else goes anywhere.
struct RecordedNotchFolder : DropDestinations {
    QList<QUrl> moved;
    void addFavoriteApps(const QList<QUrl>&) override {}
    void moveIntoNotchFolder(const QList<QUrl>& files, std::function<void(const NotchFolderMoves&)> done) override {
        moved << files;
        done(NotchFolderMoves(files.begin(), files.end()));
    }
    void shelveLink(const QUrl&) override {}
    void shelveText(const QString&) override {}
    void sendNearby(const QList<QUrl>&) override {}
};

// The notch as the application builds it, with two plain modules and the notch folder recorded.
struct Notch : test::X11Notch {
    RecordedNotchFolder folder;

    // `escapeKeys`: takes Escape for a panel without the keyboard, as the application does.
    explicit Notch(qint64 ownPid = QCoreApplication::applicationPid(), HotKeyGrabber* escapeKeys = nullptr)
        : X11Notch(plainModules(), [this, ownPid, escapeKeys](NotchDependencies& d, NotchCoordinatorEnvironment& e) {
              d.drops = &folder;
              e.ownPid = ownPid;
              e.escapeKeys = escapeKeys;
          }) {}

    static std::vector<std::unique_ptr<NotchModule>> plainModules() {
        std::vector<std::unique_ptr<NotchModule>> list;
        list.push_back(std::make_unique<test::FakeModule>(QStringLiteral("home"), QStringLiteral("square"), QStringLiteral("home")));
        list.push_back(std::make_unique<test::FakeModule>(QStringLiteral("shelf"), QStringLiteral("square"), QStringLiteral("shelf")));
        return list;
    }
};

void xdotool(const QStringList& args) { ASSERT_EQ(test::run("xdotool", args), 0); }

// Moves the pointer as a mouse does, through the XTest device: `xdotool mousemove` warps it
// instead, and a warp is no device motion, so global monitors do not see it.
void pointerTo(int x, int y) {
    test::XClient client;
    xcb_test_fake_input(client.c, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, client.root(), int16_t(x), int16_t(y), 0);
    client.sync();
}

// Runs xdotool without blocking the event loop: a drag needs this process to answer meanwhile.
bool xdotoolServing(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    return test::waitFor([&] { return p.state() == QProcess::NotRunning; }, 10000) && p.exitCode() == 0;
}

xcb_get_geometry_reply_t geometry(test::XClient& x, xcb_window_t window) {
    xcb_get_geometry_reply_t result{};
    if (auto* reply = xcb_get_geometry_reply(x.c, xcb_get_geometry(x.c, window), nullptr)) {
        result = *reply;
        std::free(reply);
    }
    xcb_translate_coordinates_reply_t* at =
        xcb_translate_coordinates_reply(x.c, xcb_translate_coordinates(x.c, window, x.root(), 0, 0), nullptr);
    if (at) {
        result.x = at->dst_x;
        result.y = at->dst_y;
        std::free(at);
    }
    return result;
}

// Saves the screen when VELTO_SCREENSHOTS names a folder.
void screenshot(const QString& name) {
    const QString folder = qEnvironmentVariable("VELTO_SCREENSHOTS");
    if (folder.isEmpty()) return;
    test::waitForAnimationsToSettle();
    test::run(QStringLiteral("import"), {"-window", "root", folder + "/" + name + ".png"});
}

}  // namespace

TEST(NotchX11, OneWindowCoversTheTopOfTheScreenWithThePillAtItsCentre) {
    test::LogCapture log;
    pointerTo(300, 600);
    Notch notch;
    ASSERT_EQ(notch.coordinator->controllers().size(), 1u);
    auto& c = notch.first();
    ASSERT_TRUE(test::waitFor([&] { return c.panel().windowHandle() && c.panel().windowHandle()->isExposed(); }));
    EXPECT_TRUE(log.contains("Notch ativo em 1 tela(s)"));

    const int height = int(NotchLayout::canvasSize(c.model().layoutContext()).height);
    EXPECT_EQ(height, 24 + 178 + 64);  // the drop result below the bar, and its shadow
    test::XClient x;
    ASSERT_TRUE(test::waitFor([&] {
        const auto g = geometry(x, xcb_window_t(c.panel().winId()));
        return g.x == 0 && g.y == 0 && g.width == 1920 && g.height == height;
    }));

    auto* outline = qobject_cast<NotchOutlineView*>(c.container().rootView());
    ASSERT_TRUE(outline);
    EXPECT_EQ(outline->outlineRect(), QRectF(859, 0, 202, 24));  // 190 wide with its two 6-point flares
    // What the screen shows: black at the pill's centre, the desktop just beside it.
    ASSERT_TRUE(test::waitFor([&] {
        const QImage shot = QGuiApplication::primaryScreen()->grabWindow(0, 0, 0, 1920, 60).toImage();
        return QColor(shot.pixel(960, 10)) == QColor(Qt::black) && QColor(shot.pixel(700, 10)) != QColor(Qt::black);
    }));
    screenshot(QStringLiteral("notch-collapsed"));
}

TEST(NotchX11, HoverOpensLeavingClosesAndEscapeCloses) {
    test::LogCapture log;
    pointerTo(300, 600);
    Notch notch;
    auto& c = notch.first();
    ASSERT_TRUE(test::waitFor([&] { return c.panel().isVisible(); }));

    QElapsedTimer clock;
    clock.start();
    pointerTo(960, 5);
    ASSERT_TRUE(test::waitFor([&] { return notch.presentation() == P::expanded(); }));
    EXPECT_GE(clock.elapsed(), 120);
    EXPECT_TRUE(log.contains(QStringLiteral("Notch %1: collapsed → expanded").arg(c.displayID())));
    auto* outline = qobject_cast<NotchOutlineView*>(c.container().rootView());
    ASSERT_TRUE(test::waitFor([&] { return outline->outlineRect() == outline->targetRect(); }));
    EXPECT_EQ(outline->outlineRect().size(), QSizeF(1184, 196));
    screenshot(QStringLiteral("notch-expanded"));

    clock.restart();
    pointerTo(300, 700);
    ASSERT_TRUE(test::waitFor([&] { return notch.presentation() == P::collapsed(); }));
    EXPECT_GE(clock.elapsed(), 500);
    EXPECT_TRUE(log.contains(QStringLiteral("Notch %1: expanded → collapsed").arg(c.displayID())));

    // A click opens it with the keyboard; Escape closes it.
    pointerTo(960, 5);
    ASSERT_TRUE(test::waitFor([&] { return !c.panel().ignoresMouseEvents(); }));
    xdotool({"click", "1"});
    ASSERT_TRUE(test::waitFor([&] { return notch.presentation() == P::expanded(); }));
    ASSERT_TRUE(test::waitFor([&] { return c.panel().isKey(); }));
    // The key goes where the server has the focus, which can follow Qt's idea of it late.
    test::XClient focus;
    ASSERT_TRUE(test::waitFor([&] {
        auto* reply = xcb_get_input_focus_reply(focus.c, xcb_get_input_focus(focus.c), nullptr);
        const bool ours = reply && reply->focus == xcb_window_t(c.panel().winId());
        std::free(reply);
        return ours;
    }));
    xdotool({"key", "Escape"});
    ASSERT_TRUE(test::waitFor([&] { return notch.presentation() == P::collapsed(); }));
}

// A panel opened by hover that stays when the pointer leaves never took the keyboard: Esc typed
// in another application with the pointer there is that application's, and the panel stays;
// with the pointer over the panel, Esc closes it and the other application does not see it.
TEST(NotchX11, EscapeIsThePanelsOnlyWithThePointerOverIt) {
    pointerTo(300, 600);
    X11HotKeyGrabber keys;
    Notch notch(QCoreApplication::applicationPid(), &keys);
    notch.settings.update([](AppSettings& s) { s.closeOnMouseLeave = false; });
    auto& c = notch.first();
    ASSERT_TRUE(test::waitFor([&] { return c.panel().isVisible(); }));
    test::FrontWindow terminal(QRect(200, 500, 600, 400));
    terminal.takeFocus();
    ASSERT_EQ(terminal.focus(), terminal.window);

    pointerTo(960, 5);
    ASSERT_TRUE(test::waitFor([&] { return notch.presentation() == P::expanded(); }));
    // Back on the other application, the user types Esc there.
    pointerTo(500, 700);
    ASSERT_TRUE(test::waitFor([&] { return !c.pointerInside(); }));
    terminal.presses(XK_Escape);
    ASSERT_TRUE(terminal.type(XK_Escape));
    int reached = 0;
    EXPECT_TRUE(test::waitFor([&] { return (reached += terminal.presses(XK_Escape)) > 0; }, 3000))
        << "the open panel took the Esc typed in the other application";
    EXPECT_EQ(notch.presentation(), P::expanded());

    // Over the panel, Esc closes it; the other application keeps the keyboard.
    pointerTo(960, 100);
    ASSERT_TRUE(test::waitFor([&] { return notch.coordinator->holdsEscape(); }));
    ASSERT_TRUE(terminal.type(XK_Escape));
    EXPECT_TRUE(test::waitFor([&] { return notch.presentation() == P::collapsed(); }));
    EXPECT_EQ(terminal.focus(), terminal.window);
    EXPECT_EQ(terminal.presses(XK_Escape), 0);
    EXPECT_FALSE(notch.coordinator->holdsEscape());
}

TEST(NotchX11, ClicksBesideTheNotchReachTheWindowBelow) {
    pointerTo(300, 600);
    Notch notch;
    ClickCounter below;
    below.setGeometry(200, 40, 400, 150);
    below.show();
    ASSERT_TRUE(test::waitFor([&] { return below.isExposed() && notch.first().panel().isVisible(); }));
    notch.first().showPanel();  // in front of the new window, once the window manager restacks
    test::XClient x;
    ASSERT_TRUE(test::waitFor([&] { return x.isStackedAbove(notch.first().panel().winId(), below.winId()); }));

    pointerTo(300, 100);  // under the notch's canvas, far from the pill
    xdotool({"click", "1"});
    ASSERT_TRUE(test::waitFor([&] { return below.presses == 1; }));

    // On the pill the notch takes the click.
    pointerTo(960, 5);
    ASSERT_TRUE(test::waitFor([&] { return !notch.first().panel().ignoresMouseEvents(); }));
    xdotool({"click", "1"});
    ASSERT_TRUE(test::waitFor([&] { return notch.presentation() == P::expanded(); }));
    // A click outside the open panel closes it and still reaches the window.
    pointerTo(250, 170);
    xdotool({"click", "1"});
    ASSERT_TRUE(test::waitFor([&] { return notch.presentation() == P::collapsed(); }));
    EXPECT_TRUE(test::waitFor([&] { return below.presses == 2; }));
}

TEST(NotchX11, AnotherScreenGetsItsOwnNotch) {
    test::LogCapture log;
    Notch notch;
    notch.settings.update([](AppSettings& s) { s.displayMode = DisplayMode::all(); });
    ASSERT_EQ(notch.coordinator->controllers().size(), 1u);
    log.clear();

    ASSERT_EQ(test::run("xrandr", {"--setmonitor", "lower-right", "960/254x540/143+960+540", "none"}), 0);
    ASSERT_TRUE(test::waitFor([&] { return notch.coordinator->controllers().size() == 2; }));
    EXPECT_TRUE(log.contains("Notch ativo em 2 tela(s)"));
    auto* second = notch.coordinator->controllers()[1];
    ASSERT_TRUE(test::waitFor([&] { return second->panel().isVisible(); }));
    EXPECT_EQ(second->panel().geometry().topLeft(), QPoint(960, 540));
    EXPECT_EQ(second->panel().width(), 960);

    ASSERT_EQ(test::run("xrandr", {"--delmonitor", "lower-right"}), 0);
    ASSERT_TRUE(test::waitFor([&] { return notch.coordinator->controllers().size() == 1; }));
    EXPECT_TRUE(log.contains("Notch ativo em 1 tela(s)"));
}

TEST(NotchX11, AFullScreenWindowHidesTheNotch) {
    Notch notch(-1);  // our own test window stands for another application's
    auto& c = notch.first();
    ASSERT_TRUE(test::waitFor([&] { return c.panel().isVisible(); }));

    QWidget video;
    video.showFullScreen();
    ASSERT_TRUE(test::waitFor([&] { return !c.isVisible(); }, 8000));
    EXPECT_FALSE(c.panel().isVisible());

    notch.settings.update([](AppSettings& s) { s.fullscreenBehavior = FullscreenBehavior::keepVisible; });
    EXPECT_TRUE(c.isVisible());
    EXPECT_TRUE(test::waitFor([&] { return c.panel().isVisible(); }));

    notch.settings.update([](AppSettings& s) { s.fullscreenBehavior = FullscreenBehavior::hide; });
    EXPECT_FALSE(c.isVisible());
    video.close();
    EXPECT_TRUE(test::waitFor([&] { return c.isVisible() && c.panel().isVisible(); }, 8000));
}

// Another application: a window that starts a drag of one file when pressed.
TEST(NotchX11DragSource, Serve) {
    if (!test::isHelper("NotchX11DragSource.Serve")) GTEST_SKIP() << "run by the drag test as another application";
    test::serveDragSource(QRect(200, 400, 200, 200));
}

TEST(NotchX11, AFileDraggedOntoTheNotchOpensTheDropTargetAndIsDropped) {
    test::ScratchDir dir;
    const QString file = dir.file(QStringLiteral("relatório.pdf"));
    test::writeAll(file, "%PDF-1.4\n");
    pointerTo(300, 700);
    Notch notch;
    auto& c = notch.first();
    ASSERT_TRUE(test::waitFor([&] { return c.panel().isVisible(); }));
    std::vector<P> seen;
    const auto previous = c.model().onTransition;
    c.model().onTransition = [&](P from, P to, NotchEvent e) {
        seen.push_back(to);
        previous(from, to, e);
    };

    auto source = test::startHelper("NotchX11DragSource.Serve", {{"VELTO_DRAG_URLS", QUrl::fromLocalFile(file).toString()}});
    QByteArray said;
    ASSERT_TRUE(test::waitForLine(*source, "ready", said));

    // Each step gives both applications time to answer the drag's messages.
    auto step = [](int x, int y) {
        pointerTo(x, y);
        QTest::qWait(100);
    };
    step(300, 500);
    ASSERT_TRUE(xdotoolServing({"mousedown", "1"}));
    for (auto [x, y] : {std::pair{340, 470}, {500, 300}, {800, 100}, {950, 30}, {960, 20}}) step(x, y);
    ASSERT_TRUE(test::waitFor([&] { return c.model().presentation() == P::dropTarget(); }));
    screenshot(QStringLiteral("notch-drop-target"));
    for (auto [x, y] : {std::pair{1200, 30}, {1480, 40}, {1500, 40}}) step(x, y);
    ASSERT_TRUE(test::waitFor([&] { return c.model().isDropTargeted(); }));
    ASSERT_TRUE(test::waitFor([&] { return c.model().currentDropZone() == NotchViewModel::DropZone::actions; }));
    ASSERT_TRUE(xdotoolServing({"mouseup", "1"}));

    ASSERT_TRUE(test::waitFor([&] { return c.model().presentation() == P::dropResult(); }));
    EXPECT_EQ(c.model().droppedItems(), QList<DroppedItem>{DroppedItem::file(QUrl::fromLocalFile(file))});
    EXPECT_FALSE(c.model().isDropTargeted());
    EXPECT_TRUE(std::find(seen.begin(), seen.end(), P::dropTarget()) != seen.end());
    EXPECT_TRUE(test::waitForLine(*source, "dropped 1", said));
    source->terminate();
    source->waitForFinished(5000);
}


// A drag that starts inside the panel (an item dragged out of it) and comes back over the notch
// is never taken: the drop target stays shut and the drop finds no taker.
TEST(NotchX11, ADragThatStartsInThePanelIsNeverTaken) {
    test::ScratchDir dir;
    const QString file = dir.file(QStringLiteral("nota.txt"));
    test::writeAll(file, "nota");
    std::optional<Qt::DropAction> result;
    struct Grip : QWidget {
        QString file;
        std::optional<Qt::DropAction>* result = nullptr;
        void mousePressEvent(QMouseEvent*) override {
            auto* data = new QMimeData;
            data->setUrls({QUrl::fromLocalFile(file)});
            auto* drag = new QDrag(this);
            drag->setMimeData(data);
            *result = drag->exec(Qt::CopyAction | Qt::MoveAction);
        }
    };
    pointerTo(300, 700);
    Notch notch;
    auto& c = notch.first();
    ASSERT_TRUE(test::waitFor([&] { return c.panel().isVisible(); }));
    // The pill's own area starts the drag, as a tile of the panel does.
    auto* root = new QWidget;
    auto* outline = new NotchOutlineView(c.model(), root);
    auto* grip = new Grip;
    grip->setParent(root);
    grip->file = file;
    grip->result = &result;
    c.container().setRootView(root);
    outline->setGeometry(root->rect());
    grip->setGeometry(QRect(859, 0, 202, 24));
    grip->raise();
    std::vector<P> seen;
    const auto previous = c.model().onTransition;
    c.model().onTransition = [&](P from, P to, NotchEvent e) {
        seen.push_back(to);
        previous(from, to, e);
    };

    test::Gesture hand({{960, 12}, {962, 40}, {960, 300}, {700, 500}, {950, 40}, {960, 20}, {962, 18}}, 150);
    ASSERT_TRUE(test::waitFor([&] { return hand.finished() && result.has_value(); }, 20000));
    EXPECT_EQ(*result, Qt::IgnoreAction);
    EXPECT_TRUE(std::find(seen.begin(), seen.end(), P::dropTarget()) == seen.end());
    EXPECT_TRUE(notch.folder.moved.isEmpty());
    EXPECT_TRUE(c.model().droppedItems().isEmpty());
}
