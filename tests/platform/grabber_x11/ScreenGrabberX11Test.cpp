#include "platform/linux/X11ScreenList.h"
#include "platform/linux/XcbScreenGrabber.h"
#include "support/TestEnvironment.h"
#include "support/X11Client.h"

#include <QPainter>
#include <QProcess>
#include <QRasterWindow>

#include <gtest/gtest.h>

using namespace velto;

namespace {

// Four coloured quarters, so that a shifted or mirrored grab shows.
class Quarters : public QRasterWindow {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const int w = width() / 2, h = height() / 2;
        p.fillRect(0, 0, w, h, QColor(255, 0, 0));
        p.fillRect(w, 0, width() - w, h, QColor(0, 255, 0));
        p.fillRect(0, h, w, height() - h, QColor(0, 0, 255));
        p.fillRect(w, h, width() - w, height() - h, QColor(250, 200, 10));
        painted = true;
    }

public:
    bool painted = false;
};

// The root window as ImageMagick reads it.
QImage importedRoot(const test::ScratchDir& dir) {
    const QString file = dir.file("root.png");
    QProcess import;
    import.start("import", {"-window", "root", file});
    if (!import.waitForFinished(30000) || import.exitCode() != 0) return {};
    return QImage(file).convertToFormat(QImage::Format_RGB32);
}

}  // namespace

TEST(ScreenGrabberX11, AScreenIsGrabbedAsImportReadsIt) {
    Quarters window;
    window.setFlag(Qt::FramelessWindowHint);
    window.setGeometry(100, 120, 200, 160);
    window.show();
    ASSERT_TRUE(test::waitFor([&] { return window.painted && window.isExposed(); }));
    // Activation redraws the window manager's frame: the screen is still only once it is done.
    window.requestActivate();
    test::waitFor([&] { return window.isActive(); });
    QTest::qWait(500);

    XcbScreenGrabber grabber;
    X11ScreenList screens;
    ASSERT_FALSE(screens.screens().empty());
    const ScreenInfo primary = screens.screens().front();
    const auto shot = grabber.grab(primary);
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->size(), primary.nativeGeometry.size());
    EXPECT_EQ(shot->format(), QImage::Format_RGB32);

    test::ScratchDir dir;
    const QImage imported = importedRoot(dir);
    ASSERT_FALSE(imported.isNull());
    const QImage expected = imported.copy(primary.nativeGeometry);
    ASSERT_EQ(expected.size(), shot->size());
    int differing = 0;
    QPoint first(-1, -1);
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x)
            if (expected.pixel(x, y) != shot->pixel(x, y) && differing++ == 0) first = QPoint(x, y);
    EXPECT_EQ(differing, 0) << "first at " << first.x() << "," << first.y() << ": "
                            << std::hex << (first.x() >= 0 ? expected.pixel(first) : 0) << " vs "
                            << (first.x() >= 0 ? shot->pixel(first) : 0);

    // A rectangle over the window: its quarters where they were painted.
    const QRect frame = window.geometry();
    const auto part = grabber.grab(frame);
    ASSERT_TRUE(part);
    EXPECT_EQ(part->size(), frame.size());
    EXPECT_EQ(part->pixel(5, 5), qRgb(255, 0, 0));
    EXPECT_EQ(part->pixel(frame.width() - 5, 5), qRgb(0, 255, 0));
    EXPECT_EQ(part->pixel(5, frame.height() - 5), qRgb(0, 0, 255));
    EXPECT_EQ(part->pixel(frame.width() - 5, frame.height() - 5), qRgb(250, 200, 10));
}

TEST(ScreenGrabberX11, RectanglesAreClippedToTheRoot) {
    XcbScreenGrabber grabber;
    test::XClient x;
    const QSize root(x.screen->width_in_pixels, x.screen->height_in_pixels);
    struct Case {
        QRect asked;
        std::optional<QSize> size;
    };
    const std::vector<Case> cases = {
        {QRect(-10, -20, 30, 50), QSize(20, 30)},
        {QRect(root.width() - 5, root.height() - 7, 40, 40), QSize(5, 7)},
        {QRect(QPoint(0, 0), root), root},
        {QRect(root.width(), 0, 10, 10), std::nullopt},
        {QRect(5, 5, 0, 10), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.asked.x()) + "," + testing::PrintToString(c.asked.y()));
        const auto shot = grabber.grab(c.asked);
        ASSERT_EQ(shot.has_value(), c.size.has_value());
        if (shot) {
            EXPECT_EQ(shot->size(), *c.size);
        }
    }
}
