#include "NotchTestSupport.h"

#include "ui/notch/NotchOutlineView.h"
#include "ui/notch/NotchPanel.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QCoreApplication>
#include <QWindow>
#include <gtest/gtest.h>

using namespace velto;
using P = NotchPresentation;

TEST(DropReader, FilesLinksAndTextBecomeItems) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile("/tmp/a b.pdf"), QUrl("https://exemplo.com.br/x"), QUrl("mailto:a@b.c")});
    data.setText("ignorado quando há endereços");
    EXPECT_EQ(DropReader::items(&data),
              (QList<DroppedItem>{DroppedItem::file(QUrl::fromLocalFile("/tmp/a b.pdf")),
                                  DroppedItem::link(QUrl("https://exemplo.com.br/x")),
                                  DroppedItem::link(QUrl("mailto:a@b.c"))}));

    QMimeData text;
    text.setText("uma nota");
    EXPECT_EQ(DropReader::items(&text), QList<DroppedItem>{DroppedItem::text("uma nota")});

    QMimeData blank;
    blank.setText("  \n");
    blank.setImageData(QImage(4, 4, QImage::Format_RGB32));
    EXPECT_TRUE(DropReader::items(&blank).isEmpty());
    EXPECT_TRUE(DropReader::items(nullptr).isEmpty());
}

TEST(NotchContainer, ADragFromAnotherApplicationIsReportedAndDropped) {
    NotchContainerView container;
    container.resize(400, 200);
    std::vector<bool> targeted;
    std::vector<QPointF> moves;
    QList<DroppedItem> dropped;
    QPointF dropPoint;
    container.onDragTargetChanged = [&](bool on) { targeted.push_back(on); };
    container.onDragMoved = [&](QPointF p) { moves.push_back(p); };
    container.onDrop = [&](const QList<DroppedItem>& items, QPointF p) {
        dropped = items;
        dropPoint = p;
    };

    QMimeData data;
    data.setUrls({QUrl::fromLocalFile("/tmp/foto.png")});
    QDragEnterEvent enter(QPoint(10, 20), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&container, &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_EQ(enter.dropAction(), Qt::CopyAction);
    QDragMoveEvent move(QPoint(30, 25), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&container, &move);
    QDropEvent drop(QPointF(31, 26), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&container, &drop);

    EXPECT_EQ(targeted, std::vector<bool>{true});
    EXPECT_EQ(moves, (std::vector<QPointF>{{10, 20}, {30, 25}}));
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(dropped, QList<DroppedItem>{DroppedItem::file(QUrl::fromLocalFile("/tmp/foto.png"))});
    EXPECT_EQ(dropPoint, QPointF(31, 26));

    // A drag that leaves without dropping.
    QDragEnterEvent again(QPoint(10, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&container, &again);
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(&container, &leave);
    EXPECT_EQ(targeted, (std::vector<bool>{true, true, false}));

    // Nothing readable: the drop is refused.
    dropped.clear();
    QMimeData image;
    image.setImageData(QImage(4, 4, QImage::Format_RGB32));
    QDropEvent refused(QPointF(5, 5), Qt::CopyAction, &image, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&container, &refused);
    EXPECT_FALSE(refused.isAccepted());
    EXPECT_TRUE(dropped.isEmpty());
}

TEST(NotchContainer, TheRootViewAlwaysCoversTheContainer) {
    NotchContainerView container;
    container.resize(300, 100);
    container.show();
    QPointer<QWidget> first = new QWidget;
    container.setRootView(first);
    EXPECT_EQ(first->geometry(), QRect(0, 0, 300, 100));
    container.resize(500, 120);
    EXPECT_EQ(first->geometry(), QRect(0, 0, 500, 120));
    auto* second = new QWidget;
    container.setRootView(second);
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(container.rootView(), second);
    EXPECT_EQ(second->geometry(), QRect(0, 0, 500, 120));
}

TEST(NotchPanel, AFreshPanelLetsThePointerThroughAndCannotTakeTheKeyboard) {
    NotchPanel panel;
    EXPECT_TRUE(panel.ignoresMouseEvents());
    EXPECT_FALSE(panel.allowsKey());
    EXPECT_TRUE(panel.testAttribute(Qt::WA_X11DoNotAcceptFocus));
    EXPECT_TRUE(panel.testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_TRUE(panel.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(panel.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(panel.level(), NotchPanel::normalLevel);

    panel.setGeometry(0, -40, 400, 100);  // above the screen's top: left there
    panel.orderFront();
    EXPECT_TRUE(panel.isVisible());
    EXPECT_EQ(panel.geometry(), QRect(0, -40, 400, 100));
    panel.makeKey();
    EXPECT_FALSE(panel.isKey());

    panel.setAllowsKey(true);
    EXPECT_FALSE(panel.testAttribute(Qt::WA_X11DoNotAcceptFocus));
    EXPECT_FALSE(panel.windowHandle()->flags().testFlag(Qt::WindowDoesNotAcceptFocus));
    panel.setInputArea(QRegion(10, 0, 50, 20));
    EXPECT_FALSE(panel.ignoresMouseEvents());
    panel.orderOut();
    EXPECT_FALSE(panel.isVisible());
}

TEST(NotchOutline, TheOutlineFollowsThePresentationAndTheClickTaps) {
    test::NotchSurroundings env;
    kit::AnimationDriver driver(env.clock);
    kit::AnimationDriver::Override useDriver(driver);
    NotchViewModel model(7, NotchGeometry::metrics(test::plainScreen()), env.dependencies());
    NotchOutlineView view(model);
    const Rect canvas = NotchLayout::canvasFrame(model.layoutContext());
    view.resize(int(canvas.width), int(canvas.height));
    std::vector<QPainterPath> outlines;
    view.onOutlineChanged = [&](const QPainterPath& p) { outlines.push_back(p); };

    EXPECT_EQ(view.outlineRect(), QRectF(859, 0, 202, 24));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(960, 10), QPointF(960, 10), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &press);
    EXPECT_EQ(model.presentation(), P::expanded());
    EXPECT_EQ(view.targetRect(), QRectF(368, 0, 1184, 196));
    env.clock.advance(2);
    driver.tick();
    EXPECT_EQ(view.outlineRect(), QRectF(368, 0, 1184, 196));
    ASSERT_FALSE(outlines.empty());
    EXPECT_EQ(outlines.back().boundingRect(), QRectF(368, 0, 1184, 196));

    int taps = 0;
    model.onTapWhileOpen = [&] { ++taps; };
    QCoreApplication::sendEvent(&view, &press);
    EXPECT_EQ(taps, 1);

    // The hidden style draws nothing while nothing runs.
    model.send(NotchEvent::escape);
    env.change([](AppSettings& s) { s.nonNotchStyle = NonNotchStyle::hidden; });
    env.clock.advance(2);
    driver.tick();
    EXPECT_TRUE(view.targetRect().isEmpty());
    EXPECT_TRUE(view.outline().isEmpty());
}
