#include "support/NotchWorld.h"

#include "ui/notch/NotchContainerView.h"
#include "ui/notch/NotchOutlineView.h"
#include "ui/notch/DropReader.h"
#include "ui/notch/NotchPanel.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QSysInfo>
#include <QMouseEvent>
#include <QCoreApplication>
#include <QWindow>
#include <gtest/gtest.h>

#include <optional>

using namespace velto;
using P = NotchPresentation;

TEST(DropReader, FilesFirstThenAddressesThenTheTrimmedText) {
    const QUrl pdf = QUrl::fromLocalFile("/tmp/a b.pdf");
    const QUrl web("https://exemplo.com.br/x");
    struct Case {
        const char* name;
        QList<QUrl> urls;
        std::optional<QString> text;
        QList<DroppedItem> expected;
    };
    const std::vector<Case> cases = {
        {"files win over the links and the names as text",
         {web, pdf, QUrl::fromLocalFile("/tmp/c.txt")}, "a b.pdf",
         {DroppedItem::file(pdf), DroppedItem::file(QUrl::fromLocalFile("/tmp/c.txt"))}},
        {"links with a scheme, the text unread", {web, QUrl("mailto:a@b.c")}, "ignorado",
         {DroppedItem::link(web), DroppedItem::link(QUrl("mailto:a@b.c"))}},
        {"addresses without a scheme: nothing, the text unread", {QUrl("pasta/relativa")}, "ignorado", {}},
        {"trimmed text", {}, "  uma nota \n", {DroppedItem::text("uma nota")}},
        {"a web address as text is a link", {}, " https://exemplo.com.br/x\n", {DroppedItem::link(web)}},
        {"in capitals it stays text", {}, "HTTPS://exemplo.com.br/x", {DroppedItem::text("HTTPS://exemplo.com.br/x")}},
        {"another scheme as text stays text", {}, "ftp://exemplo.com.br", {DroppedItem::text("ftp://exemplo.com.br")}},
        {"blank text", {}, "  \n", {}},
        {"an image alone", {}, std::nullopt, {}},
        // A file address must name a path here exactly as written; the rest is neither file nor link.
        {"another host's file", {QUrl("file://servidor/etc/passwd"), web}, std::nullopt, {DroppedItem::link(web)}},
        {"a relative file path", {QUrl("file:notas.txt")}, std::nullopt, {}},
        {"a NUL inside the path", {QUrl("file:///tmp/seguro.txt%00/../../etc/passwd")}, std::nullopt, {}},
        {"localhost is this machine", {QUrl("file://localhost/tmp/a%20b.pdf")}, std::nullopt, {DroppedItem::file(pdf)}},
        {"so is its own name",
         {QUrl("file://" + QSysInfo::machineHostName() + "/tmp/a%20b.pdf")}, std::nullopt, {DroppedItem::file(pdf)}},
    };
    for (const auto& c : cases) {
        QMimeData data;
        data.setImageData(QImage(4, 4, QImage::Format_RGB32));
        if (!c.urls.isEmpty()) data.setUrls(c.urls);
        if (c.text) data.setText(*c.text);
        EXPECT_EQ(DropReader::items(&data), c.expected) << c.name;
    }
    EXPECT_TRUE(DropReader::items(nullptr).isEmpty());
}

TEST(NotchContainer, ADragFromAnotherApplicationIsReportedAndDropped) {
    NotchContainerView container;
    container.resize(400, 200);
    std::vector<bool> targeted;
    std::vector<QPointF> moves;
    QList<DroppedItem> dropped;
    QPointF dropPoint;
    QObject::connect(&container, &NotchContainerView::dragTargetChanged, [&](bool on) { targeted.push_back(on); });
    QObject::connect(&container, &NotchContainerView::dragMoved, [&](QPointF p) { moves.push_back(p); });
    QObject::connect(&container, &NotchContainerView::dropped, [&](const QList<DroppedItem>& items, QPointF p) {
        dropped = items;
        dropPoint = p;
    });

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

    // A picture alone is no content: the notch does not become a target, and a drop is refused.
    dropped.clear();
    QMimeData image;
    image.setImageData(QImage(4, 4, QImage::Format_RGB32));
    const size_t movesBefore = moves.size();
    QDragEnterEvent picture(QPoint(10, 20), Qt::CopyAction, &image, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&container, &picture);
    EXPECT_FALSE(picture.isAccepted());
    EXPECT_EQ(targeted, (std::vector<bool>{true, true, false}));
    EXPECT_EQ(moves.size(), movesBefore);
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
    test::NotchWorld env;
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
