// The pasteboard monitor over the in-memory clipboard, window list and application catalogue: the
// check's steps in order, what a copy becomes, the picture path, copying back, and the caps.

#include "core/clipboard/ClipSignature.h"
#include "core/clipboard/ClipboardStore.h"
#include "core/support/Clock.h"
#include "platform/memory/MemoryAppCatalog.h"
#include "platform/memory/MemoryPasteboard.h"
#include "platform/memory/MemoryWindowList.h"
#include "support/ClipboardFixtures.h"
#include "support/TestEnvironment.h"
#include "system/apps/FrontApplication.h"
#include "system/clipboard/ClipboardCapture.h"
#include "system/clipboard/ClipboardMonitor.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QThread>

#include <gtest/gtest.h>

using namespace velto;

namespace {

using Typed = QList<std::pair<QString, QByteArray>>;

// The clipboard, the desktop and the history of one test.
struct Desk {
    test::ScratchDir dir;
    ManualClock clock;
    AppSettings settings;
    MemoryPasteboard pasteboard;
    MemoryWindowList windows;
    MemoryAppCatalog apps;
    std::unique_ptr<ClipboardStore> store;
    std::unique_ptr<ClipboardMonitor> monitor;

    explicit Desk(ClipboardCapture::Limits limits = {}, bool offerFirst = false) {
        if (offerFirst) pasteboard.offer({{"UTF8_STRING", "já estava lá"}});
        store = std::make_unique<ClipboardStore>(dir.file("Clipboard"), std::nullopt, clock);
        monitor = std::make_unique<ClipboardMonitor>(*store, [this] { return settings; }, pasteboard, windows, apps,
                                                     clock, limits);
        apps.install({"org.gnome.TextEditor", "Editor de texto"}, "gnome-text-editor");
        windows.setWindows({window(1, "gnome-text-editor")});
        windows.activate(1);
    }
    static WindowInfo window(quint32 id, const QString& wmClass, const QString& applicationID = {}) {
        WindowInfo w;
        w.id = id;
        w.wmClass = wmClass;
        w.applicationID = applicationID;
        return w;
    }
    // Another application copies; then the check and its read run to the end.
    void copies(const Typed& typed) {
        pasteboard.offer(typed);
        settle();
    }
    void settle() {
        QElapsedTimer timer;
        timer.start();
        do {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QCoreApplication::sendPostedEvents();
            if (monitor->pendingReads() == 0) {
                QCoreApplication::processEvents();
                if (monitor->pendingReads() == 0) return;
            }
            QThread::msleep(1);
        } while (timer.elapsed() < 10000);
        ADD_FAILURE() << "the monitor did not settle";
    }
    QStringList texts() const {
        QStringList out;
        for (const ClipItem& i : store->items()) out << i.text.value_or("·");
        return out;
    }
};

QByteArray jpeg(const QImage& image) { return test::encodedPicture(image, "JPEG", 90); }

QByteArray png(const QImage& image) { return test::encodedPicture(image, "PNG"); }

// A JPEG whose EXIF block says its stored pixels are turned a quarter to the left: shown upright
// it is rotated clockwise (orientation 6).
QByteArray turnedJpeg(const QImage& stored) {
    QByteArray exif("Exif\0\0", 6);
    exif += QByteArray("MM\0*\0\0\0\x08", 8);                        // big-endian TIFF, IFD at 8
    exif += QByteArray("\0\x01", 2);                                 // one entry
    exif += QByteArray("\x01\x12\0\x03\0\0\0\x01\0\x06\0\0", 12);    // Orientation, SHORT, 1, 6
    exif += QByteArray("\0\0\0\0", 4);                               // no next IFD
    QByteArray app1("\xFF\xE1", 2);
    const int length = int(exif.size()) + 2;
    app1 += char(length >> 8);
    app1 += char(length & 0xFF);
    app1 += exif;
    QByteArray bytes = jpeg(stored);
    bytes.insert(2, app1);
    return bytes;
}

quint32 crc32(const QByteArray& bytes) {
    quint32 c = 0xFFFFFFFFu;
    for (char ch : bytes) {
        c ^= quint8(ch);
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    }
    return c ^ 0xFFFFFFFFu;
}

QByteArray be32(quint32 v) {
    QByteArray out(4, 0);
    for (int i = 0; i < 4; ++i) out[i] = char((v >> (24 - 8 * i)) & 0xFF);
    return out;
}

// A PNG that declares a huge picture and holds nothing of it.
QByteArray bombPng(quint32 side) {
    QByteArray chunk = "IHDR" + be32(side) + be32(side) + QByteArray("\x08\x02\x00\x00\x00", 5);
    QByteArray out("\x89PNG\r\n\x1a\n", 8);
    out += be32(13) + chunk + be32(crc32(chunk));
    const QByteArray end = "IEND";
    out += be32(0) + end + be32(crc32(end));
    return out;
}

}  // namespace

TEST(ClipboardMonitor, ChangesSkippedForAnyReasonAreNeverRecordedLater) {
    test::LogCapture log;
    Desk desk({}, true);
    desk.monitor->start();
    desk.settle();
    EXPECT_TRUE(desk.store->items().isEmpty());  // on the clipboard before the start

    desk.settings.clipboardPaused = true;
    desk.copies({{"UTF8_STRING", "em pausa"}});
    desk.settings.clipboardPaused = false;
    desk.settings.clipboardEnabled = false;
    desk.copies({{"UTF8_STRING", "desligado"}});
    desk.settings.clipboardEnabled = true;
    // A password manager in front, by the id its window names.
    desk.windows.setWindows({Desk::window(2, "KeePassXC", "org.keepassxc.KeePassXC")});
    desk.windows.activate(2);
    desk.copies({{"UTF8_STRING", "senha do gerenciador"}});
    desk.windows.setWindows({Desk::window(1, "gnome-text-editor")});
    desk.windows.activate(1);
    // Marked secret by whoever copied it: only the types are asked for.
    const int readsBefore = desk.pasteboard.reads();
    desk.copies({{"UTF8_STRING", "123456"}, {"x-kde-passwordManagerHint", "secret"}});
    EXPECT_EQ(desk.pasteboard.reads(), readsBefore + 1);
    desk.copies({{"org.nspasteboard.ConcealedType", ""}, {"UTF8_STRING", "código"}});
    EXPECT_TRUE(desk.store->items().isEmpty());

    // Whatever happens next, those changes stay behind.
    desk.monitor->stop();
    desk.monitor->start();
    desk.settle();
    EXPECT_TRUE(desk.store->items().isEmpty());
    desk.copies({{"UTF8_STRING", "agora sim"}});
    ASSERT_EQ(desk.texts(), QStringList{"agora sim"});
    const ClipItem& item = desk.store->items().front();
    EXPECT_EQ(item.sourceAppName, "Editor de texto");
    EXPECT_EQ(item.sourceBundleID, "org.gnome.TextEditor");
    EXPECT_EQ(item.signature, ClipSignature::text("agora sim"));
    for (const char* secret : {"senha do gerenciador", "123456", "código", "agora sim"}) EXPECT_FALSE(log.contains(secret));

    // Stopped: nothing is looked at.
    desk.monitor->stop();
    desk.copies({{"UTF8_STRING", "parado"}});
    EXPECT_EQ(desk.texts(), QStringList{"agora sim"});
}

TEST(ClipboardMonitor, FilesOverTextOverPicture) {
    const QByteArray picture = png(QImage(8, 6, QImage::Format_RGB32));
    const QString file = QDir::tempPath() + "/relatório.pdf";
    const QByteArray uri = QUrl::fromLocalFile(file).toEncoded();
    struct Case {
        const char* name;
        Typed offered;
        ClipKind kind;
    };
    const std::vector<Case> cases = {
        {"files and text and picture", {{"text/uri-list", uri + "\r\n"}, {"UTF8_STRING", "x"}, {"image/png", picture}},
         ClipKind::files},
        {"remote addresses only fall to the text",
         {{"text/uri-list", "https://exemplo.com/a\r\n"}, {"UTF8_STRING", "https://exemplo.com/a"}}, ClipKind::link},
        {"a file of another host falls to the text",
         {{"text/uri-list", "file://outra-maquina/etc/passwd\r\n"}, {"UTF8_STRING", "nota"}}, ClipKind::text},
        {"text over a picture", {{"UTF8_STRING", "#ff0000"}, {"image/png", picture}}, ClipKind::color},
        {"blank text gives the picture", {{"UTF8_STRING", " \n\t "}, {"image/png", picture}}, ClipKind::image},
        {"Latin-1 text", {{"STRING", "ol\xE1"}}, ClipKind::text},
        {"nothing readable", {{"application/x-qt-private", "?"}}, ClipKind::text},
    };
    for (const auto& c : cases) {
        Desk desk;
        desk.monitor->start();
        desk.copies(c.offered);
        if (std::string(c.name) == "nothing readable") {
            EXPECT_TRUE(desk.store->items().isEmpty()) << c.name;
            continue;
        }
        ASSERT_EQ(desk.store->items().size(), 1) << c.name;
        const ClipItem& item = desk.store->items().front();
        EXPECT_EQ(item.kind, c.kind) << c.name;
        if (c.kind == ClipKind::files) {
            EXPECT_EQ(item.fileURLs, QList<QUrl>{QUrl::fromLocalFile(file)});
            EXPECT_EQ(item.signature, "f:" + file);
        }
        if (std::string(c.name) == "Latin-1 text") EXPECT_EQ(item.text, "olá");
        if (c.kind == ClipKind::image) EXPECT_EQ(item.imageWidth, 8);
    }
}

TEST(ClipboardMonitor, LongTextIsCutAndSharesItsSignature) {
    Desk desk;
    desk.monitor->start();
    // Each "e" with its combining accent is one character of two code units.
    QString accented;
    for (int i = 0; i < 100'000; ++i) accented += QStringLiteral("e\u0301");
    desk.copies({{"UTF8_STRING", (accented + "a").toUtf8()}});
    desk.copies({{"UTF8_STRING", (accented + "b").toUtf8()}});
    ASSERT_EQ(desk.store->items().size(), 1);
    EXPECT_EQ(*desk.store->items().front().text, accented);

    // Text past the transfer cap is read up to it, then cut as any text (a character split by the
    // cap is dropped).
    Desk capped({1000, 64 * 1024 * 1024, 2400});
    capped.monitor->start();
    capped.copies({{"UTF8_STRING", QString(700, QChar(u'ã')).toUtf8()}});
    ASSERT_EQ(capped.store->items().size(), 1);
    EXPECT_EQ(*capped.store->items().front().text, QString(500, QChar(u'ã')));
    // Leading and trailing spaces belong to the text.
    capped.copies({{"UTF8_STRING", "  nota  "}});
    EXPECT_EQ(capped.store->items().front().text, "  nota  ");
    EXPECT_NE(capped.store->items().front().signature, ClipSignature::text("nota"));
}

TEST(ClipboardMonitor, PicturesAreStoredUprightAtMost2400AndOnceForEqualBytes) {
    Desk desk;
    desk.monitor->start();
    // Stored 3000 wide and 4000 high, red at the top; upright it is 4000 × 3000 with red on the right.
    QImage stored(3000, 4000, QImage::Format_RGB32);
    stored.fill(Qt::blue);
    QPainter(&stored).fillRect(0, 0, 3000, 1000, Qt::red);
    const QByteArray picture = turnedJpeg(stored);
    desk.copies({{"image/jpeg", picture}});
    ASSERT_EQ(desk.store->items().size(), 1);
    const ClipItem item = desk.store->items().front();
    EXPECT_EQ(item.kind, ClipKind::image);
    EXPECT_EQ(item.imageWidth, 2400);
    EXPECT_EQ(item.imageHeight, 1800);
    const QByteArray kept = *desk.store->imageData(item);
    EXPECT_TRUE(kept.startsWith("\x89PNG"));
    EXPECT_EQ(item.signature, ClipSignature::image(kept));
    const QImage upright = QImage::fromData(kept, "PNG");
    EXPECT_EQ(upright.size(), QSize(2400, 1800));
    EXPECT_GT(qRed(upright.pixel(2390, 900)), 200);
    EXPECT_GT(qBlue(upright.pixel(10, 900)), 200);

    // The same bytes again: one entry, and no second file.
    desk.copies({{"image/jpeg", picture}});
    EXPECT_EQ(desk.store->items().size(), 1);
    EXPECT_EQ(QDir(desk.dir.file("Clipboard/images")).entryList(QDir::Files).size(), 1);

    // A picture at the limit keeps its size.
    QImage exact(2400, 100, QImage::Format_RGB32);
    exact.fill(Qt::green);
    desk.copies({{"image/png", png(exact)}});
    EXPECT_EQ(desk.store->items().front().imageWidth, 2400);
    EXPECT_EQ(desk.store->items().front().imageHeight, 100);
}

TEST(ClipboardMonitor, CapsRecordNothing) {
    test::LogCapture log;
    Desk desk({4 * 1024 * 1024, 2000, 2400});
    desk.monitor->start();
    QImage noisy(200, 200, QImage::Format_RGB32);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x) noisy.setPixel(x, y, qRgb((x * 37) % 256, (y * 91) % 256, (x * y) % 256));
    const QByteArray big = png(noisy);
    ASSERT_GT(big.size(), 2000);
    desk.copies({{"image/png", big}});
    EXPECT_TRUE(desk.store->items().isEmpty());
    EXPECT_TRUE(log.contains("acima de"));

    Desk bombs;
    bombs.monitor->start();
    bombs.copies({{"image/png", bombPng(30000)}});
    EXPECT_TRUE(bombs.store->items().isEmpty());
    EXPECT_FALSE(QDir(bombs.dir.file("Clipboard/images")).exists());

    // An owner that never answers costs its time-out, and nothing is recorded.
    bombs.pasteboard.setUnresponsive(true);
    bombs.copies({{"UTF8_STRING", "nunca lido"}});
    EXPECT_TRUE(bombs.store->items().isEmpty());
    EXPECT_EQ(bombs.monitor->pendingReads(), 0);
}

TEST(ClipboardMonitor, CopyBackIsNotRecordedAndTouchesTheEntry) {
    Desk desk;
    desk.monitor->start();
    desk.copies({{"UTF8_STRING", "primeiro"}});
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::yellow);
    desk.copies({{"image/png", png(image)}});
    desk.copies({{"text/uri-list", QUrl::fromLocalFile("/tmp/a b.txt").toEncoded() + "\r\n"}});
    ASSERT_EQ(desk.store->items().size(), 3);
    const ClipItem text = desk.store->items()[2];
    const ClipItem picture = desk.store->items()[1];
    const ClipItem files = desk.store->items()[0];

    desk.clock.advance(30);
    desk.monitor->copy(text);
    desk.settle();
    EXPECT_EQ(desk.pasteboard.text(), "primeiro");
    ASSERT_EQ(desk.store->items().size(), 3);
    EXPECT_EQ(desk.store->items().front().id, text.id);
    EXPECT_EQ(desk.store->items().front().date, desk.clock.now());

    desk.monitor->copy(picture);
    desk.settle();
    EXPECT_EQ(desk.pasteboard.data("image/png"), *desk.store->imageData(picture));
    desk.monitor->copy(files);
    desk.settle();
    EXPECT_TRUE(desk.pasteboard.types().contains("text/uri-list"));
    EXPECT_EQ(desk.pasteboard.data("x-special/gnome-copied-files"), "copy\nfile:///tmp/a%20b.txt");
    EXPECT_EQ(desk.store->items().size(), 3);

    // A picture whose file is gone leaves the clipboard empty, and the entry is still touched.
    QFile::remove(*desk.store->imageURL(picture));
    desk.monitor->copy(picture);
    desk.settle();
    EXPECT_TRUE(desk.pasteboard.types().isEmpty());
    EXPECT_EQ(desk.store->items().front().id, picture.id);

    // A stopped monitor still copies back.
    desk.monitor->stop();
    desk.monitor->copy(text);
    EXPECT_EQ(desk.pasteboard.text(), "primeiro");
    // And another application's next copy is recorded again once it runs.
    desk.monitor->start();
    desk.copies({{"UTF8_STRING", "depois"}});
    EXPECT_EQ(desk.store->items().front().text, "depois");
}

TEST(ClipboardMonitor, ABurstMakesOneReadAndReadsJoinInOrder) {
    Desk desk;
    desk.monitor->start();
    desk.pasteboard.offer({{"UTF8_STRING", "um"}});
    desk.pasteboard.offer({{"UTF8_STRING", "dois"}});
    desk.settle();
    EXPECT_EQ(desk.texts(), QStringList{"dois"});

    // Changes whose reads overlap join in the order of the changes.
    QImage image(3000, 3000, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    desk.pasteboard.offer({{"image/png", png(image)}});
    QCoreApplication::processEvents();
    desk.pasteboard.offer({{"UTF8_STRING", "três"}});
    QCoreApplication::processEvents();
    desk.settle();
    ASSERT_EQ(desk.store->items().size(), 3);
    EXPECT_EQ(desk.store->items()[0].text, "três");
    EXPECT_EQ(desk.store->items()[1].kind, ClipKind::image);
}

TEST(FrontApplication, FromTheWindowsHintsAndTheDesktopEntries) {
    MemoryWindowList windows;
    MemoryAppCatalog apps;
    apps.install({"org.keepassxc.KeePassXC", "KeePassXC"}, "keepassxc");
    apps.install({"firefox-esr", "Firefox ESR"}, "firefox-esr");
    apps.install({"org.gnome.Nautilus", "Arquivos"});
    struct Case {
        const char* name;
        WindowInfo window;
        FrontApplication expected;
    };
    const auto w = [](const char* wmClass, const char* hint) { return Desk::window(7, wmClass, hint); };
    const std::vector<Case> cases = {
        {"its own id, installed", w("KeePassXC", "org.keepassxc.KeePassXC"), {"KeePassXC", "org.keepassxc.KeePassXC"}},
        {"its own id, not installed", w("Foo", "org.example.Foo"), {"Foo", "org.example.Foo"}},
        {"declared window class", w("Firefox-esr", ""), {"Firefox ESR", "firefox-esr"}},
        {"entry named after the class", w("Org.gnome.Nautilus", ""), {"Arquivos", "org.gnome.Nautilus"}},
        {"nothing known", w("xterm", ""), {"xterm", "xterm"}},
        {"no class", w("", ""), {}},
    };
    for (const auto& c : cases) {
        windows.setWindows({c.window});
        windows.activate(7);
        EXPECT_EQ(FrontApplication::current(windows, apps), c.expected) << c.name;
    }
    windows.activate(std::nullopt);
    EXPECT_EQ(FrontApplication::current(windows, apps), FrontApplication{});
}
