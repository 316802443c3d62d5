// The floating search window of the real binary in the desktop session: Ctrl+Alt+K opens it with
// the keyboard in it; Tab walks the scopes; Esc empties the field, then closes; a click on another
// window closes it; Return on a clip puts the clip back on the clipboard; the files scope lists
// the home folder's files newest first, by the walk and through GNOME's indexer (the real file
// miner, started by D-Bus activation on a bus of the test's own and waited for until idle); and
// Ctrl+Return shows a file in the file manager (a stand-in for org.freedesktop.FileManager1); a
// FUSE mount in the home that never answers stalls neither the walk nor the quit; a named pipe
// found and opened is shown in the file manager and nothing waits on it. The pictures are written
// beside the test binary (tests/search_x11/).

#include "core/search/SearchScorer.h"
#include "platform/linux/TrackerFileIndex.h"
#include "support/ClipboardFixtures.h"
#include "support/DeadMount.h"
#include "support/FileManagerStub.h"
#include "support/PrivateBus.h"
#include "support/VeltoProcess.h"
#include "support/X11Client.h"
#include "system/images/Blur.h"
#include "ui/kit/WindowBackdrop.h"
#include "ui/search/FloatingSearchListing.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>
#include <QWidget>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace velto;

namespace {

const QString kMiner = QStringLiteral("org.freedesktop.Tracker3.Miner.Files");

QString output(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished(10000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

QString activeWindowName() { return output("xdotool", {"getactivewindow", "getwindowname"}); }

void key(const QString& keys) { ASSERT_EQ(test::run("xdotool", {"key", "--clearmodifiers", keys}), 0); }
void type(const QString& text) { ASSERT_EQ(test::run("xdotool", {"type", "--delay", "40", text}), 0); }

QImage shot(const QString& name) {
    QTest::qWait(500);  // the box's spring settles
    QImage img = test::screenshot(QStringLiteral("search_x11"), name);
    EXPECT_FALSE(img.isNull()) << name.toStdString();
    return img;
}

// Whether the list's ground is drawn as the header's is (without a compositor a part the box
// leaves unpainted shows black): both read down the screen's middle column, which crosses the
// header above the field and the second row right of its texts.
void expectListGroundLikeHeader(const QImage& img, QRgb desktop) {
    const int x = img.width() / 2;
    int top = 100;  // below the notch
    while (top < img.height() && img.pixel(x, top) == desktop) ++top;
    ASSERT_LT(top + 200, img.height());
    const QColor header = img.pixelColor(x, top + 8);
    const QColor list = img.pixelColor(x, top + 84 + 1 + 8 + 48 + 23);
    EXPECT_LE(std::abs(header.red() - list.red()) + std::abs(header.green() - list.green()) +
                  std::abs(header.blue() - list.blue()),
              6)
        << "header " << header.name().toStdString() << ", list " << list.name().toStdString();
}

// A file with its modification time set as a user's tool sets it.
QString touch(const QString& home, const QString& relative, const char* when) {
    const QString path = home + u'/' + relative;
    QDir().mkpath(QFileInfo(path).path());
    test::writeAll(path, "x");
    EXPECT_EQ(test::run("touch", {"-d", QString::fromLatin1(when), path}), 0);
    return path;
}

// The fixture's files: three whose names hold "orcamento" in some spelling, one of them in a
// folder the indexer is told to leave alone, and one hidden, which neither path finds.
struct Budget {
    QString old, current, unindexed;
};
Budget budgetFiles(const QString& home) {
    Budget b;
    b.old = touch(home, "Documentos/orçamento antigo.ods", "2026-01-01 05:00");
    b.current = touch(home, "Orcamento 2026.pdf", "2026-01-01 09:00");
    b.unindexed = touch(home, "rascunhos/ORÇAMENTO fora do índice.txt", "2026-01-01 12:00");
    test::writeAll(home + "/rascunhos/.trackerignore", "");
    touch(home, ".oculto/orcamento escondido.txt", "2026-01-01 13:00");
    return b;
}

// Opens the window with the hot key and waits until it has the keyboard; `scope`: the one it
// must open in (none: any).
void openWithHotKey(test::VeltoProcess& velto, const char* scope = "velto") {
    const qsizetype from = velto.log.size();
    key("ctrl+alt+k");
    const QByteArray line = scope ? QByteArray("Busca flutuante aberta (escopo ") + scope + ")"
                                  : QByteArray("Busca flutuante aberta");
    ASSERT_TRUE(velto.saysAfter(from, line)) << velto.since(from).toStdString();
    ASSERT_TRUE(test::waitFor([] { return activeWindowName().contains("Buscar"); }, 5000))
        << "active: " << activeWindowName().toStdString();
}

// In the files scope, `term` typed and its files listed; the number listed.
void searchFiles(test::VeltoProcess& velto, const QString& term, int expected) {
    qsizetype from = velto.log.size();
    key("Tab");
    ASSERT_TRUE(velto.saysAfter(from, "Busca flutuante: escopo files")) << velto.since(from).toStdString();
    from = velto.log.size();
    type(term);
    ASSERT_TRUE(velto.saysAfter(from, QByteArray("Busca flutuante: ") + QByteArray::number(expected) + " arquivos"))
        << velto.since(from).toStdString();
}

// The file the row at `index` shows, through Ctrl+Return (which also closes the window).
QString revealRow(test::VeltoProcess& velto, test::FileManagerStub& files, int index) {
    for (int i = 0; i < index; ++i) key("Down");
    const qsizetype from = velto.log.size();
    key("ctrl+Return");
    EXPECT_TRUE(velto.saysAfter(from, "Busca flutuante fechada")) << velto.since(0).toStdString();
    return files.nextShown();
}

// A document window of another application under the search: a page of `ground` with lines of
// `ink` and a coloured picture, as a text editor or a browser shows.
struct DocumentWindow : QWidget {
    QColor ground, ink;
    DocumentWindow(QColor g, QColor i) : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), ground(g), ink(i) {
        setGeometry(0, 60, 1920, 1020);
        show();
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), ground);
        for (int y = 40; y < height(); y += 34)
            p.fillRect(QRect(300 + (y * 37) % 120, y, 900 + (y * 53) % 420, 14), ink);
        QLinearGradient picture(QPointF(1240, 180), QPointF(1700, 560));
        picture.setColorAt(0, QColor(240, 120, 40));
        picture.setColorAt(1, QColor(40, 110, 230));
        p.fillRect(QRect(1240, 180, 460, 380), picture);
    }
};

// The box's ground: what lay under it, blurred, under the material's veil and the tint.
QRgb groundOver(const QImage& under, QPoint at) {
    const double sigma = kit::WindowBackdrop::kBlurRadius;
    const int reach = images::blurPadding(sigma);
    const QRect piece(at - QPoint(2 * reach, 2 * reach), QSize(4 * reach + 1, 4 * reach + 1));
    QImage one(1, 1, QImage::Format_ARGB32_Premultiplied);
    one.setPixel(0, 0, images::gaussianBlur(under.copy(piece), sigma).pixel(3 * reach, 3 * reach));
    QPainter p(&one);
    p.fillRect(one.rect(), kit::WindowBackdrop::veil());
    p.fillRect(one.rect(), QColor::fromRgbF(0.07f, 0.07f, 0.07f, 0.6f));
    return one.pixel(0, 0);
}

int distance(QRgb a, QRgb b) {
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

// Gives the session's desktop colour (scripts/desktop-session) back when a test that painted the
// desktop ends: the tests after it in the same session measure the notch against that colour.
struct SessionDesktop {
    ~SessionDesktop() { test::run("xsetroot", {"-solid", "#5a6b7c"}); }
};

}  // namespace

// The box shows the window under it, blurred, under its dark tint: over a light document and over
// a dark one its ground is what lay beneath it, read before the window showed, to two levels (the
// veil and the tint round once each). Pictured as search_x11/backdrop-*.png.
TEST(FloatingSearchSession, TheBoxShowsTheBlurredWindowUnderIt) {
    test::VeltoProcess velto;
    struct Case {
        const char* name;
        QColor ground, ink;
    };
    const Case cases[] = {{"light", QColor(248, 248, 245), QColor(70, 80, 95)}, {"dark", QColor(30, 32, 38), QColor(150, 190, 160)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DocumentWindow document(c.ground, c.ink);
        ASSERT_TRUE(test::waitFor([&] { return document.windowHandle() && document.windowHandle()->isExposed(); }));
        QTest::qWait(400);
        const QImage under = test::screenshot(QStringLiteral("search_x11"), QStringLiteral("backdrop-under-%1").arg(c.name));
        openWithHotKey(velto, nullptr);  // the document in front may offer its own scope
        type("nota");
        const QImage over = shot(QStringLiteral("backdrop-%1-window").arg(c.name));
        // Places of the box's ground where nothing is drawn: above the field, left of the scope
        // icon, right of the scope picker.
        const QPoint box = FloatingSearchListing::windowOrigin(QRect(0, 0, over.width(), over.height())) + QPoint(24, 0);
        for (const QPoint at : {box + QPoint(356, 8), box + QPoint(14, 42), box + QPoint(712 - 12, 42)}) {
            EXPECT_LE(distance(over.pixel(at), groundOver(under, at)), 2)
                << "at " << at.x() << "," << at.y() << ": " << QColor(over.pixel(at)).name().toStdString() << " for "
                << QColor(groundOver(under, at)).name().toStdString();
        }
        key("Escape");
        qsizetype from = velto.log.size();
        key("Escape");
        ASSERT_TRUE(velto.saysAfter(from, "Busca flutuante fechada")) << velto.since(from).toStdString();
        QTest::qWait(300);
    }
}

namespace {

TEST(FloatingSearchSession, HotKeyOpensWithTheKeyboardAndTheKeysClipsAndWalkedFilesAnswer) {
    const SessionDesktop desktop;
    {
        test::FileManagerStub files(
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("file-manager")));
        test::VeltoProcess velto;
        const Budget budget = budgetFiles(velto.home());

        auto first = test::xclipCopy("girassol amarelo no vaso");
        QTest::qWait(1500);
        auto second = test::xclipCopy("outro texto qualquer");
        QTest::qWait(1500);
        ASSERT_EQ(test::readClipboard(), "outro texto qualquer");

        // The program's own scope: the clip found by a word of it, Return puts it back.
        test::run("xsetroot", {"-solid", "#e6e9ee"});
        // The first opening makes the window: it must not take its own first moments for a loss
        // of the keyboard and close.
        const qsizetype opened = velto.log.size();
        openWithHotKey(velto);
        type("girassol");
        shot("1-velto-clip-light-desktop");
        EXPECT_FALSE(velto.since(opened).contains("Busca flutuante fechada")) << velto.since(opened).toStdString();
        test::run("xsetroot", {"-solid", "#1e2126"});
        shot("2-velto-clip-dark-desktop");
        qsizetype from = velto.log.size();
        key("Return");
        ASSERT_TRUE(velto.saysAfter(from, "Busca flutuante fechada")) << velto.since(from).toStdString();
        EXPECT_TRUE(test::waitFor([] { return test::readClipboard() == "girassol amarelo no vaso"; }, 5000))
            << test::readClipboard().toStdString();

        // Esc empties the field and keeps the window; a second Esc closes it.
        openWithHotKey(velto);
        type("zzqq");
        shot("3-velto-nothing-found-dark-desktop");
        from = velto.log.size();
        key("Escape");
        QTest::qWait(600);
        EXPECT_FALSE(velto.since(from).contains("Busca flutuante fechada"));
        EXPECT_TRUE(activeWindowName().contains("Buscar"));
        shot("4-velto-emptied");
        key("Escape");
        ASSERT_TRUE(velto.saysAfter(from, "Busca flutuante fechada")) << velto.since(from).toStdString();

        // Tab walks velto → files → velto (nothing in front offers the application's scope).
        openWithHotKey(velto);
        from = velto.log.size();
        key("Tab");
        ASSERT_TRUE(velto.saysAfter(from, "Busca flutuante: escopo files"));
        type("o");
        test::run("xsetroot", {"-solid", "#e6e9ee"});
        shot("5-files-two-letters-light-desktop");
        from = velto.log.size();
        key("Tab");
        ASSERT_TRUE(velto.saysAfter(from, "Busca flutuante: escopo velto"));
        key("Escape");
        key("Escape");

        // The files scope by the walk (the indexer does not hold this home): every folder but the
        // hidden one, newest first.
        openWithHotKey(velto);
        searchFiles(velto, "orcamento", 3);
        EXPECT_TRUE(velto.since(0).contains("o indexador não respondeu"));
        expectListGroundLikeHeader(shot("6-files-walk-light-desktop"), qRgb(0xe6, 0xe9, 0xee));
        test::run("xsetroot", {"-solid", "#1e2126"});
        expectListGroundLikeHeader(shot("7-files-walk-dark-desktop"), qRgb(0x1e, 0x21, 0x26));
        EXPECT_EQ(revealRow(velto, files, 0), budget.unindexed);
        openWithHotKey(velto);
        searchFiles(velto, "orcamento", 3);
        EXPECT_EQ(revealRow(velto, files, 2), budget.old);

        // A click on another window takes the keyboard away: the window closes.
        QProcess other;
        other.start("xterm", {"-geometry", "40x6+40+760", "-title", "outra janela"});
        ASSERT_TRUE(other.waitForStarted(5000));
        // The terminal takes the keyboard when it is mapped; the search opens only after that, or
        // the terminal's own arrival would be the loss that closes it.
        ASSERT_TRUE(test::waitFor([] { return activeWindowName().contains("outra janela"); }, 10000))
            << "active: " << activeWindowName().toStdString();
        openWithHotKey(velto, nullptr);
        from = velto.log.size();
        test::run("xdotool", {"mousemove", "120", "800", "click", "1"});
        EXPECT_TRUE(velto.saysAfter(from, "Busca flutuante fechada")) << velto.since(0).toStdString();
        other.terminate();
        other.waitForFinished(5000);
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("file-manager"));
}

TEST(FloatingSearchSession, ADeadMountInTheHomeStallsNeitherTheFilesNorTheQuit) {
    if (const auto why = test::DeadMount::unavailable()) GTEST_SKIP() << why->toStdString();
    test::VeltoProcess velto;
    budgetFiles(velto.home());
    // A share whose server went away, its name holding the term too; gone before the home is.
    test::DeadMount share(velto.home() + "/Orcamentos da rede");
    ASSERT_TRUE(share.mounted());
    openWithHotKey(velto);
    searchFiles(velto, "orcamento", 3);
    // A second term while nothing blocks: it answers as well.
    key("ctrl+a");
    const qsizetype from = velto.log.size();
    type("antigo");
    ASSERT_TRUE(velto.saysAfter(from, "Busca flutuante: 1 arquivos")) << velto.since(from).toStdString();

    // Asked to quit, the program is gone within two seconds.
    velto.process.terminate();
    EXPECT_TRUE(velto.process.waitForFinished(2000)) << "the quit waited for a walk";
    EXPECT_EQ(velto.process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(velto.process.exitCode(), 0);
}

// A named pipe in the home, found by the walk and opened with Return: it goes to the file manager,
// and the program answers at once (the hot key opens the search again) while nobody writes to it.
TEST(FloatingSearchSession, APipeFoundAndOpenedIsShownAndNothingWaitsOnIt) {
    test::FileManagerStub files(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("file-manager")));
    {
        test::VeltoProcess velto;
        const QString pipe = velto.home() + "/Documentos/canal do orcamento";
        QDir().mkpath(QFileInfo(pipe).path());
        ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        // Whatever happens, a reader left waiting on the pipe is freed before the program is asked
        // to quit.
        struct FreeReaders {
            QByteArray pipe;
            ~FreeReaders() {
                for (int i = 0; i < 20; ++i) {
                    const int writer = ::open(pipe.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                    if (writer >= 0) ::close(writer);
                    QTest::qWait(50);
                }
            }
        } freeReaders{QFile::encodeName(pipe)};

        openWithHotKey(velto);
        searchFiles(velto, "orcamento", 1);
        shot("9-files-pipe");
        qsizetype from = velto.log.size();
        key("Return");
        ASSERT_TRUE(velto.saysAfter(from, "Busca flutuante fechada")) << velto.since(from).toStdString();
        EXPECT_EQ(files.nextShown(), pipe);
        // A deadline for a hang: a main thread waiting on the pipe never opens the search again.
        from = velto.log.size();
        key("ctrl+alt+k");
        EXPECT_TRUE(velto.saysAfter(from, "Busca flutuante aberta", 5000)) << velto.since(from).toStdString();
        key("Escape");
        ASSERT_TRUE(velto.saysAfter(from, "Busca flutuante fechada")) << velto.since(from).toStdString();
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("file-manager"));
}

TEST(FloatingSearchSession, FilesFromGnomesIndexerStartedOnItsBus) {
    const SessionDesktop desktop;
    // The indexer leaves folders under /tmp alone, so this home lies elsewhere.
    QTemporaryDir base(QStringLiteral("/var/tmp/velto-indexer-XXXXXX"));
    ASSERT_TRUE(base.isValid());
    const QString home = base.filePath("home");
    const Budget budget = budgetFiles(home);
    // The indexer's settings: the home folder at once, whole.
    QDir().mkpath(base.filePath("config/glib-2.0/settings"));
    test::writeAll(base.filePath("config/glib-2.0/settings/keyfile"),
                   "[org/freedesktop/tracker/miner/files]\n"
                   "initial-sleep=0\n"
                   "index-recursive-directories=['$HOME']\n"
                   "index-single-directories=@as []\n");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home);
    env.insert("XDG_CONFIG_HOME", base.filePath("config"));
    env.insert("XDG_CACHE_HOME", base.filePath("cache"));
    env.insert("XDG_DATA_HOME", base.filePath("data"));
    env.insert("GSETTINGS_BACKEND", "keyfile");
    test::PrivateBus bus({"/usr/share/dbus-1/services/" + kMiner + ".service"}, env);
    ASSERT_TRUE(bus.isUp());

    // Started by activation, then waited for until it has crawled the home folder.
    QDBusInterface miner(kMiner, "/org/freedesktop/Tracker3/Miner/Files", "org.freedesktop.Tracker3.Miner",
                         bus.connection());
    QDBusReply<QString> status = miner.call("GetStatus");
    ASSERT_TRUE(status.isValid()) << status.error().message().toStdString();
    bus.adopt(kMiner);
    TrackerFileIndex index(bus.address());
    const QString term = SearchScorer::fold("orcamento", false).text;
    QString state;
    std::optional<QStringList> found;
    ASSERT_TRUE(test::waitFor(
        [&] {
            const QDBusReply<QString> now = miner.call("GetStatus");
            state = now.isValid() ? now.value() : now.error().message();
            if (state != "Idle") return false;
            found = index.newestMatching(home, term, 30, 5.0);
            return found && found->size() == 2;
        },
        90000))
        << state.toStdString() << ": " << (found ? found->join(" | ").toStdString() : "no answer");

    test::FileManagerStub files(bus.connection());
    test::VeltoProcess velto({{"DBUS_SESSION_BUS_ADDRESS", bus.address()}, {"HOME", home}});
    openWithHotKey(velto);
    searchFiles(velto, "orcamento", 2);
    EXPECT_TRUE(velto.since(0).contains("2 respondidos pelo indexador")) << velto.since(0).toStdString();
    test::run("xsetroot", {"-solid", "#e6e9ee"});
    shot("8-files-indexer-light-desktop");
    EXPECT_EQ(revealRow(velto, files, 0), budget.current);
    openWithHotKey(velto);
    searchFiles(velto, "orcamento", 2);
    EXPECT_EQ(revealRow(velto, files, 1), budget.old);
}

}  // namespace

