// The clipboard layer over this session's X server: the change count from other clients' copies
// and from our own writes, reads on the layer's own connection (targets, INCR transfers, the cap),
// a hung owner costing only the time-out, and the active window's application id.

#include "platform/linux/LinuxPasteboard.h"
#include "platform/linux/X11WindowList.h"
#include "support/ClipboardFixtures.h"
#include "support/X11Client.h"

#include <QElapsedTimer>
#include <QFuture>
#include <QProcess>
#include <QRasterWindow>
#include <QtConcurrent/QtConcurrentRun>

#include <gtest/gtest.h>

using namespace velto;

namespace {

using test::xclipCopy;

// A read on a worker thread while this thread serves its own clipboard, as the application does.
template <typename F>
auto offMainThread(F work) {
    QFuture<decltype(work())> future = QtConcurrent::run(work);
    EXPECT_TRUE(test::waitFor([&] { return future.isFinished(); }, 20000));
    return future.result();
}

}  // namespace

TEST(PasteboardX11, OtherClientsCopiesAreCountedAndReadOffTheMainThread) {
    LinuxPasteboard pasteboard;
    const quint64 start = pasteboard.changeCount();
    auto other = xclipCopy("de outro programa");
    ASSERT_TRUE(test::waitFor([&] { return pasteboard.changeCount() > start; }, 10000));

    auto reader = pasteboard.reader();
    const auto types = offMainThread([&] { return reader->types(); });
    ASSERT_TRUE(types);
    EXPECT_TRUE(types->contains("UTF8_STRING"));
    const auto text = offMainThread([&] { return Pasteboard::readText(*reader, *types, 1024); });
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text, "de outro programa");
    EXPECT_TRUE(text->complete);

    // Two megabytes come in pieces (INCR); the cap stops the transfer and keeps its beginning.
    QByteArray big;
    for (int i = 0; i < 2 * 1024 * 1024 / 16; ++i) big += QByteArray::number(i).rightJustified(15, '0') + '\n';
    const quint64 before = pasteboard.changeCount();
    other = xclipCopy(big);
    ASSERT_TRUE(test::waitFor([&] { return pasteboard.changeCount() > before; }, 10000));
    const auto whole = offMainThread([&] { return pasteboard.reader()->data("UTF8_STRING", 4 * 1024 * 1024); });
    ASSERT_TRUE(whole);
    EXPECT_TRUE(whole->complete);
    EXPECT_EQ(whole->bytes, big);
    const auto capped = offMainThread([&] { return pasteboard.reader()->data("UTF8_STRING", 300'000); });
    ASSERT_TRUE(capped);
    EXPECT_FALSE(capped->complete);
    EXPECT_EQ(capped->bytes, big.left(300'000));
    // The owner survives the abandoned transfer and still answers.
    const auto again = offMainThread([&] { return pasteboard.reader()->data("UTF8_STRING", 100); });
    ASSERT_TRUE(again);
    EXPECT_EQ(again->bytes, big.left(100));
    other->kill();
    other->waitForFinished();
}

TEST(PasteboardX11, OwnWritesCountAtOnceAndOfferFilesToFileManagers) {
    LinuxPasteboard pasteboard;
    const quint64 before = pasteboard.changeCount();
    Pasteboard::Content content;
    content.urls = {QUrl::fromLocalFile("/tmp/a b.txt"), QUrl::fromLocalFile("/tmp/c.txt")};
    pasteboard.write(content);
    EXPECT_EQ(pasteboard.changeCount(), before + 1);

    auto reader = pasteboard.reader();
    const auto types = offMainThread([&] { return reader->types(); });
    ASSERT_TRUE(types);
    EXPECT_TRUE(types->contains("text/uri-list"));
    EXPECT_TRUE(types->contains("x-special/gnome-copied-files"));
    const auto files = offMainThread([&] { return reader->data("x-special/gnome-copied-files", 4096); });
    ASSERT_TRUE(files);
    EXPECT_EQ(files->bytes, "copy\nfile:///tmp/a%20b.txt\nfile:///tmp/c.txt");
    const auto list = offMainThread([&] { return reader->data("text/uri-list", 4096); });
    EXPECT_EQ(Pasteboard::parseUriList(list->bytes), content.urls);

    // Another client reads our picture.
    QImage image(20, 10, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QByteArray png = test::encodedPicture(image, "PNG");
    Pasteboard::Content picture;
    picture.png = png;
    pasteboard.write(picture);
    QProcess xclip;
    xclip.start("xclip", {"-o", "-selection", "clipboard", "-t", "image/png"});
    ASSERT_TRUE(test::waitFor([&] { return xclip.state() == QProcess::NotRunning; }, 10000));
    EXPECT_EQ(xclip.readAllStandardOutput(), png);
}

TEST(PasteboardX11, AHungOwnerCostsOnlyTheTimeOut) {
    LinuxPasteboard pasteboard(std::chrono::milliseconds(400));
    // An owner that takes the clipboard and never answers a request.
    test::XClient owner;
    const xcb_window_t window = owner.window();
    const quint64 before = pasteboard.changeCount();
    xcb_set_selection_owner(owner.c, window, owner.atom("CLIPBOARD"), XCB_CURRENT_TIME);
    owner.sync();
    ASSERT_TRUE(test::waitFor([&] { return pasteboard.changeCount() > before; }, 10000));

    auto reader = pasteboard.reader();
    QElapsedTimer timer;
    timer.start();
    const auto types = offMainThread([&] { return reader->types(); });
    EXPECT_FALSE(types);
    EXPECT_GE(timer.elapsed(), 350);
    EXPECT_LT(timer.elapsed(), 3000);
}

TEST(PasteboardX11, TheActiveWindowNamesItsApplication) {
    X11WindowList windows;
    QRasterWindow window;
    window.resize(200, 100);
    window.show();
    ASSERT_TRUE(test::waitFor([&] { return window.isExposed(); }));
    test::XClient().setText(xcb_window_t(window.winId()), "_GTK_APPLICATION_ID", "org.keepassxc.KeePassXC");
    window.requestActivate();
    ASSERT_TRUE(test::waitFor([&] { return windows.activeWindow() == quint32(window.winId()); }, 10000));
    const auto info = windows.window(*windows.activeWindow());
    ASSERT_TRUE(info);
    EXPECT_EQ(info->applicationID, "org.keepassxc.KeePassXC");
    EXPECT_FALSE(info->wmClass.isEmpty());
}
