// The clipboard history in the running application over this desktop session's X server: copies
// made by other applications (xclip, a program marking a password, a copy made while a password
// manager's window is in front), the sealed history and pictures, copying back; the Clipboard module
// reached with its tab and with Ctrl+Alt+V in the dark and light themes, its notices, strip, menu and
// new-collection dialog (the pictures are written beside the test binary, tests/clipboard_x11/); and
// the real binary recording, opening on its shortcut and sealing what it keeps at quit.

#include "app/AppServices.h"
#include "core/activity/ActivityCenter.h"
#include "core/clipboard/ClipboardStore.h"
#include "core/persistence/DataCipher.h"
#include "core/persistence/JSONFileStore.h"
#include "core/settings/SettingsStore.h"
#include "platform/linux/X11WindowList.h"
#include "support/ClipboardFixtures.h"
#include "support/SessionApplication.h"
#include "support/TestEnvironment.h"
#include "support/VeltoMachine.h"
#include "support/X11Client.h"
#include "support/X11Drag.h"
#include "system/clipboard/ClipboardMonitor.h"
#include "ui/kit/ModuleMessage.h"
#include "ui/kit/NotchIconButton.h"
#include "ui/modules/clipboard/ClipCard.h"
#include "ui/modules/clipboard/ClipboardModule.h"
#include "ui/modules/clipboard/ClipboardView.h"
#include "ui/modules/clipboard/NewCollectionPrompt.h"

#include <QClipboard>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QProcess>
#include <QRasterWindow>
#include <QTimer>
#include <QTest>

#include <gtest/gtest.h>

using namespace velto;

namespace {

bool inPrivateSession() { return !qEnvironmentVariableIsEmpty("VELTO_DESKTOP_SESSION"); }

QImage screenshot(const QString& name) {
    QImage img = test::screenshot(QStringLiteral("clipboard_x11"), name);
    EXPECT_FALSE(img.isNull()) << name.toStdString();
    return img;
}

// Whether a patch of `colour` lies in the band along the top of the screen where the panel opens.
bool showsColour(const QImage& img, const QColor& colour) {
    for (int y = 0; y < std::min(img.height(), 250); y += 3)
        for (int x = 0; x < img.width(); x += 3) {
            const QColor c = img.pixelColor(x, y);
            if (std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
                    std::abs(c.blue() - colour.blue()) < 12)
                return true;
        }
    return false;
}

QByteArray png(const QImage& image) { return test::encodedPicture(image, "PNG"); }

QImage sample(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(QColor(40, 120, 220));
    QPainter p(&image);
    p.fillRect(0, 0, w / 2, h / 2, QColor(250, 190, 40));
    p.fillRect(w / 2, h / 2, w / 2, h / 2, QColor(230, 60, 90));
    return image;
}

LaunchEnvironment withRealShortcuts() {
    LaunchEnvironment env = test::desktopLaunch();
    env.platform = [](Clock& clock) { return PlatformServices::linuxDesktop(clock); };
    return env;
}

// Waits until the monitor has seen the latest change and joined every read it started.
void settle(AppServices& services, quint64 changeBefore) {
    ASSERT_TRUE(test::waitFor([&] { return services.pasteboard().changeCount() > changeBefore; }, 10000));
    ASSERT_TRUE(test::waitFor([&] { return services.clipboardMonitor().pendingReads() == 0; }, 10000));
    QTest::qWait(300);
    ASSERT_TRUE(test::waitFor([&] { return services.clipboardMonitor().pendingReads() == 0; }, 10000));
}

}  // namespace

// Another application that marks what it copies as a password (KeePassXC's mark).
TEST(Helper, SecretCopy) {
    if (!test::isHelper("Helper.SecretCopy")) GTEST_SKIP() << "another application for the clipboard tests";
    auto* data = new QMimeData;
    data->setText(QStringLiteral("senha-secreta-123"));
    data->setData(QStringLiteral("x-kde-passwordManagerHint"), "secret");
    QGuiApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
    std::printf("ready\n");
    std::fflush(stdout);
    QTest::qWait(60000);
}

// A password manager's window, named by its desktop-file id, in front.
TEST(Helper, PasswordManagerWindow) {
    if (!test::isHelper("Helper.PasswordManagerWindow")) GTEST_SKIP() << "another application for the clipboard tests";
    QRasterWindow window;
    window.setTitle(QStringLiteral("Cofre"));
    window.resize(300, 200);
    window.show();
    test::waitFor([&] { return window.isExposed(); });
    test::XClient().setText(xcb_window_t(window.winId()), "_GTK_APPLICATION_ID", "org.keepassxc.KeePassXC");
    window.requestActivate();
    std::printf("ready %llu\n", static_cast<unsigned long long>(window.winId()));
    std::fflush(stdout);
    QTest::qWait(60000);
}

TEST(ClipboardSession, CopiesOfOtherApplicationsJoinTheSealedHistory) {
    if (!inPrivateSession()) GTEST_SKIP() << "needs scripts/desktop-session";
    test::SessionApplication::pointerTo(300, 600);
    test::SessionApplication app("dark");
    AppServices& services = *app.delegate->services();
    ClipboardStore& history = services.clipboard();
    ASSERT_TRUE(services.clipboardMonitor().isRunning());
    ASSERT_TRUE(services.dataProtection().cipher());

    // A text, with its signature over its own bytes.
    quint64 count = services.pasteboard().changeCount();
    auto other = test::xclipCopy("texto copiado no terminal");
    ASSERT_TRUE(test::waitFor([&] { return history.items().size() == 1; }, 10000));
    const ClipItem text = history.items().front();
    EXPECT_EQ(text.text, "texto copiado no terminal");
    EXPECT_EQ(text.signature,
              "t:" + QCryptographicHash::hash("texto copiado no terminal", QCryptographicHash::Sha256).toHex());

    // A picture, kept sealed.
    const QByteArray picture = png(sample(640, 480));
    other = test::xclipCopy(picture, "image/png");
    ASSERT_TRUE(test::waitFor([&] { return history.items().size() == 2; }, 10000));
    const ClipItem image = history.items().front();
    EXPECT_EQ(image.kind, ClipKind::image);
    EXPECT_EQ(image.imageWidth, 640);
    ASSERT_TRUE(history.imageURL(image));
    EXPECT_TRUE(DataCipher::isSealedFile(*history.imageURL(image)));
    EXPECT_EQ(QImage::fromData(*history.imageData(image)).pixelColor(10, 10), QColor(250, 190, 40));

    // A program marking its copy as a password: never recorded.
    count = services.pasteboard().changeCount();
    auto secret = test::startHelper("Helper.SecretCopy", {});
    QByteArray said;
    ASSERT_TRUE(test::waitForLine(*secret, "ready", said));
    settle(services, count);
    EXPECT_EQ(history.items().size(), 2);

    // A copy made while a password manager's window is in front: never recorded.
    auto manager = test::startHelper("Helper.PasswordManagerWindow", {});
    said.clear();
    ASSERT_TRUE(test::waitForLine(*manager, "ready", said));
    const quint32 managerWindow = said.mid(said.indexOf("ready ") + 6).trimmed().toUInt();
    X11WindowList windows;
    ASSERT_TRUE(test::waitFor([&] { return windows.activeWindow() == managerWindow; }, 10000));
    count = services.pasteboard().changeCount();
    other = test::xclipCopy("copiado com o cofre na frente");
    settle(services, count);
    EXPECT_EQ(history.items().size(), 2);
    manager->kill();
    manager->waitForFinished();
    secret->kill();
    secret->waitForFinished();

    // With the password manager gone, copies are recorded again.
    other = test::xclipCopy("copiado depois de fechar o cofre");
    ASSERT_TRUE(test::waitFor([&] { return history.items().size() == 3; }, 10000));
    EXPECT_EQ(history.items().front().text, "copiado depois de fechar o cofre");

    // Copied back: another application reads it, and it is not recorded again.
    count = services.pasteboard().changeCount();
    services.clipboardMonitor().copy(text);
    EXPECT_EQ(test::readClipboard(), "texto copiado no terminal");
    settle(services, count);
    ASSERT_EQ(history.items().size(), 3);
    EXPECT_EQ(history.items().front().id, text.id);

    // The history file is sealed and opens with the key into the same entries; no secret in it.
    history.flush();
    const QString file = services.paths().support + "/Clipboard/clipboard.json";
    EXPECT_TRUE(DataCipher::isSealedFile(file));
    JSONFileStore<ClipboardSnapshot> stored(file, services.dataProtection().cipher(), Clock::system());
    auto loaded = stored.load();
    ASSERT_TRUE(loaded.value);
    ASSERT_EQ(loaded.value->items.size(), 3u);
    for (const ClipItem& item : loaded.value->items) {
        EXPECT_NE(item.text, "senha-secreta-123");
        EXPECT_NE(item.text, "copiado com o cofre na frente");
    }

    // The Clipboard tab of the open panel shows what was kept.
    ClipboardView* view = app.openModule<ClipboardView>(ClipboardModule::moduleID);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(test::waitFor([&] { return view->cards().size() == 3; }));
    EXPECT_EQ(view->cards().front()->item().id, text.id);
    other->kill();
    other->waitForFinished();
}

class ClipboardInNotch : public ::testing::TestWithParam<const char*> {};

TEST_P(ClipboardInNotch, TheModuleOnItsShortcutInTheTheme) {
    if (!inPrivateSession()) GTEST_SKIP() << "needs scripts/desktop-session";
    const QString theme = QString::fromLatin1(GetParam());
    test::SessionApplication::pointerTo(300, 600);
    test::SessionApplication app(theme, {}, withRealShortcuts());
    AppServices& services = *app.delegate->services();
    ASSERT_TRUE(test::waitFor([&] { return app.root() && app.window()->panel().isVisible(); }));

    // Ctrl+Alt+V opens the panel on the Clipboard module.
    ASSERT_EQ(test::run("xdotool", {"key", "ctrl+alt+v"}), 0);
    ClipboardView* view = nullptr;
    ASSERT_TRUE(test::waitFor([&] { return (view = test::findIn<ClipboardView>(app.root())) && view->isVisible(); }));
    ASSERT_TRUE(test::waitFor([&] { return !app.root()->isShapeAnimating(); }));
    QTest::qWait(600);
    ASSERT_TRUE(view->notice());
    EXPECT_EQ(view->notice()->title, "Nada copiado ainda");
    screenshot(theme + "-1-empty");

    // Paused with the button, as a user pauses it.
    test::SessionApplication::click(view->pauseButton());
    ASSERT_TRUE(test::waitFor([&] { return services.settings().settings().clipboardPaused; }));
    EXPECT_EQ(view->notice()->message, "O monitoramento está pausado.");
    EXPECT_EQ(view->pauseButton()->symbol(), "play.fill");
    QTest::qWait(300);
    screenshot(theme + "-2-paused");
    test::SessionApplication::click(view->pauseButton());
    ASSERT_TRUE(test::waitFor([&] { return !services.settings().settings().clipboardPaused; }));

    // One card of each kind, copied by other applications (the files as a file manager copies them).
    test::ScratchDir dir;
    test::writeAll(dir.file("relatório.pdf"), "%PDF-1.4");
    test::writeAll(dir.file("planilha.ods"), "ods");
    const QList<std::pair<QByteArray, const char*>> copies = {
        {"Lista de compras:\nleite, pão, café\ne frutas da estação", nullptr},
        {"https://www.exemplo.com.br/artigos/notch", nullptr},
        {"#FF6A3D", nullptr},
        {png(sample(1920, 1080)), "image/png"},
        {QUrl::fromLocalFile(dir.file("relatório.pdf")).toEncoded() + "\r\n" +
             QUrl::fromLocalFile(dir.file("planilha.ods")).toEncoded() + "\r\n",
         "text/uri-list"},
    };
    std::unique_ptr<QProcess> other;
    for (const auto& [bytes, type] : copies) {
        const auto before = services.clipboard().items().size();
        other = test::xclipCopy(bytes, type);
        ASSERT_TRUE(test::waitFor([&] { return services.clipboard().items().size() == before + 1; }, 10000));
    }
    // The file list pinned and favoured (its marks in the footer, and its menu below).
    const QUuid fileList = services.clipboard().items().front().id;
    ASSERT_EQ(services.clipboard().items().front().kind, ClipKind::files);
    services.clipboard().togglePin(fileList);
    services.clipboard().toggleFavorite(fileList);
    ASSERT_TRUE(test::waitFor([&] { return view->cards().size() == 5; }));
    // The open panel widened for the new entries: every card is in sight, none behind the fade.
    EXPECT_TRUE(test::waitFor([&] {
        for (ClipCard* c : view->cards())
            if (!view->rect().contains(QRect(c->mapTo(view, QPoint(0, 0)), c->size()))) return false;
        return !app.root()->isShapeAnimating();
    }));
    ASSERT_TRUE(test::waitFor([&] {
        for (ClipCard* c : view->cards())
            if (c->item().kind == ClipKind::image) return c->picture().has_value();
        return false;
    }));
    QTest::qWait(400);
    screenshot(theme + "-3-strip");

    // A click copies the card back; another application pastes it.
    ClipCard* link = nullptr;
    for (ClipCard* c : view->cards())
        if (c->item().kind == ClipKind::link) link = c;
    ASSERT_NE(link, nullptr);
    test::SessionApplication::click(link);
    ASSERT_TRUE(test::waitFor([&] { return test::readClipboard() == "https://www.exemplo.com.br/artigos/notch"; }, 5000));
    EXPECT_EQ(services.clipboard().items().size(), 5);
    ASSERT_TRUE(services.activity().feedback());
    EXPECT_EQ(services.activity().feedback()->title, "Copiado");

    // The card's menu on a secondary click.
    ClipCard* files = nullptr;
    for (ClipCard* c : view->cards())
        if (c->item().kind == ClipKind::files) files = c;
    ASSERT_NE(files, nullptr);
    const QPoint at = files->mapToGlobal(files->rect().center());
    test::SessionApplication::pointerTo(at.x(), at.y());
    QTest::qWait(150);
    ASSERT_EQ(test::run("xdotool", {"click", "3"}), 0);
    QMenu* menu = nullptr;
    ASSERT_TRUE(test::waitFor([&] {
        menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        return menu && menu->isVisible();
    }));
    QStringList entries;
    for (QAction* a : menu->actions()) entries << (a->isSeparator() ? "—" : a->text());
    EXPECT_EQ(entries, (QStringList{"Desafixar", "Remover dos favoritos", "Mostrar no gerenciador de arquivos", "—", "Remover"}));
    QTest::qWait(300);
    screenshot(theme + "-4-menu");
    ASSERT_EQ(test::run("xdotool", {"key", "Escape"}), 0);
    ASSERT_TRUE(test::waitFor([] { return QApplication::activePopupWidget() == nullptr; }));
    EXPECT_TRUE(services.commands().isPanelOpen());

    // "Nova coleção…" from the collections menu: a dialog above the open panel takes the name
    // typed on the keyboard; the panel stays open on the new, empty collection.
    bool prompted = false;
    QTimer answer;
    answer.setInterval(100);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* prompt = qobject_cast<NewCollectionPrompt*>(QApplication::activeModalWidget());
        if (prompted || !prompt || !prompt->isVisible() || !prompt->isActiveWindow()) return;
        prompted = true;
        answer.stop();
        QTest::qWait(300);
        screenshot(theme + "-5-new-collection");
        test::run("xdotool", {"type", "--delay", "20", "Projeto Notch"});
        test::run("xdotool", {"key", "Return"});
    });
    answer.start();
    test::SessionApplication::click(view->collectionsButton());
    QMenu* collections = nullptr;
    ASSERT_TRUE(test::waitFor([&] {
        collections = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        return collections && collections->isVisible();
    }));
    QAction* create = nullptr;
    for (QAction* a : collections->actions())
        if (a->text() == "Nova coleção…") create = a;
    ASSERT_NE(create, nullptr);
    const QPoint entry = collections->mapToGlobal(collections->actionGeometry(create).center());
    test::SessionApplication::pointerTo(entry.x(), entry.y());
    QTest::qWait(150);
    ASSERT_EQ(test::run("xdotool", {"click", "1"}), 0);
    ASSERT_TRUE(test::waitFor([&] { return services.clipboard().collections().size() == 1; }, 15000));
    EXPECT_TRUE(prompted);
    EXPECT_EQ(services.clipboard().collections().front().name, "Projeto Notch");
    EXPECT_EQ(view->collectionsButtonLabel(), "Projeto Notch");
    ASSERT_TRUE(view->notice());
    EXPECT_EQ(view->notice()->title, "Nada encontrado");
    EXPECT_TRUE(services.commands().isPanelOpen());

    // Switched off in the settings (the toast's time has passed).
    services.activity().dismissFeedback(std::nullopt);
    services.settings().update([](AppSettings& s) { s.clipboardEnabled = false; });
    ASSERT_TRUE(view->notice());
    EXPECT_EQ(view->notice()->title, "Histórico desativado");
    EXPECT_FALSE(services.clipboardMonitor().isRunning());
    QTest::qWait(300);
    screenshot(theme + "-6-disabled");
    other->kill();
    other->waitForFinished();
}

INSTANTIATE_TEST_SUITE_P(Themes, ClipboardInNotch, ::testing::Values("dark", "light"));

TEST(ClipboardBinary, RecordsOpensOnItsShortcutAndSealsWhatItKeeps) {
    if (!inPrivateSession()) GTEST_SKIP() << "needs scripts/desktop-session";
    test::SessionApplication::pointerTo(300, 600);
    test::Machine machine;
    QDir().mkpath(machine.support());
    test::writeAll(machine.support() + "/settings.json", R"({"hasCompletedOnboarding": true})");
    test::VeltoRun velto(machine, {});
    ASSERT_TRUE(velto.started());
    ASSERT_TRUE(velto.waitForLog("Velto Deck iniciado")) << velto.log().toStdString();

    const QByteArray copied = "anotação copiada no binário";
    auto other = test::xclipCopy(copied);
    QTest::qWait(1500);
    other = test::xclipCopy(png(sample(300, 200)), "image/png");
    QTest::qWait(1500);
    ASSERT_EQ(test::run("xdotool", {"key", "ctrl+alt+v"}), 0);
    // The panel opened on the history: the picture's card shows its yellow quarter near the top.
    EXPECT_TRUE(test::waitFor([] { return showsColour(screenshot("binary-1-module"), QColor(250, 190, 40)); }, 10000));
    ASSERT_TRUE(velto.terminate()) << velto.log().toStdString();

    // At quit the history was written sealed, with one sealed picture; nothing copied lies in
    // the clear anywhere under the machine's folders, and nothing of it reached the log.
    const QString file = machine.support() + "/Clipboard/clipboard.json";
    ASSERT_TRUE(QFile::exists(file)) << velto.log().toStdString();
    EXPECT_TRUE(DataCipher::isSealedFile(file));
    const QStringList images = QDir(machine.support() + "/Clipboard/images").entryList(QDir::Files);
    ASSERT_EQ(images.size(), 1);
    EXPECT_TRUE(DataCipher::isSealedFile(machine.support() + "/Clipboard/images/" + images.front()));
    QDirIterator it(machine.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        EXPECT_FALSE(test::readAll(path).contains(copied)) << path.toStdString();
    }
    EXPECT_FALSE(velto.log().contains(QString::fromUtf8(copied)));
    other->kill();
    other->waitForFinished();
}
