// The settings window of the real binary in the private desktop session: every way in brings up
// one window, a shortcut recorded with real key presses takes effect, the restart button starts
// one fresh process, Qt's own dialogs and menus read in Portuguese under any locale, and each pane
// is pictured under the desktop's light and dark styles.

#include "core/persistence/JsonCoding.h"
#include "support/AccessibilityBus.h"
#include "support/DBusMock.h"
#include "support/FileDialogs.h"
#include "support/PopupMenuWatch.h"
#include "support/TestEnvironment.h"
#include "support/VeltoMachine.h"
#include "support/X11Client.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <X11/XF86keysym.h>
#include <csignal>

#include <gtest/gtest.h>

using namespace velto;
using velto::test::Machine;
using velto::test::VeltoRun;

namespace {

const QString title = QStringLiteral("Ajustes do Velto Deck");

QString output(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished(10000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// The mapped windows titled as the settings window.
QStringList settingsWindows() {
    const QString found = output("xdotool", {"search", "--onlyvisible", "--name", "^" + title + "$"});
    return found.isEmpty() ? QStringList{} : found.split('\n');
}

QString geometry(const QString& window) { return output("xdotool", {"getwindowgeometry", window}); }

// The machine's settings, with the desktop's light or dark choice in a GSettings key file that
// the application reads at start.
QProcessEnvironment environment(const Machine& machine, const QByteArray& settings, bool dark) {
    test::writeAll(machine.support() + "/settings.json", settings);
    test::writeAll(machine.path("/home/.config/glib-2.0/settings/keyfile"),
                   dark ? "[org/gnome/desktop/interface]\ncolor-scheme='prefer-dark'\n"
                        : "[org/gnome/desktop/interface]\ncolor-scheme='prefer-light'\n");
    QProcessEnvironment env = machine.environment();
    env.insert("GSETTINGS_BACKEND", "keyfile");
    env.insert("VELTO_DEBUG", "1");
    env.insert("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    return env;
}

Json storedSettings(const Machine& machine) {
    QFile file(machine.support() + "/settings.json");
    if (!file.open(QIODevice::ReadOnly)) return {};
    return Json::parse(file.readAll().toStdString(), nullptr, false);
}

bool inPrivateSession() { return !qEnvironmentVariableIsEmpty("VELTO_DESKTOP_SESSION"); }

// A second launch brings up the running instance's settings window, then active; `window` is its id.
void secondLaunchOpensSettings(const Machine& machine, bool dark, QString& window) {
    VeltoRun later(machine, {}, environment(machine, R"({"hasCompletedOnboarding": true})", dark));
    ASSERT_TRUE(later.finished(10000));
    ASSERT_TRUE(test::waitFor([] { return settingsWindows().size() == 1; }, 8000));
    window = settingsWindows().front();
    ASSERT_EQ(test::run("xdotool", {"windowactivate", "--sync", window}), 0);
}

}  // namespace

TEST(SettingsSession, CtrlCommaAndLaterLaunchesBringUpOneWindow) {
    if (!inPrivateSession()) GTEST_SKIP() << "needs scripts/desktop-session";
    Machine machine;
    VeltoRun velto(machine, {}, environment(machine, R"({"hasCompletedOnboarding": true})", true));
    ASSERT_TRUE(velto.waitForLog("Velto Deck iniciado")) << velto.log().toStdString();
    EXPECT_TRUE(settingsWindows().isEmpty());

    // Ctrl+, in the open panel.
    ASSERT_EQ(test::run("xdotool", {"key", "ctrl+alt+n"}), 0);
    ASSERT_TRUE(velto.waitForLog("collapsed → expanded", 5000)) << velto.log().toStdString();
    ASSERT_EQ(test::run("xdotool", {"key", "ctrl+comma"}), 0);
    ASSERT_TRUE(test::waitFor([] { return settingsWindows().size() == 1; }, 8000)) << velto.log().toStdString();
    const QString window = settingsWindows().front();
    EXPECT_TRUE(geometry(window).contains("780x560")) << geometry(window).toStdString();

    // Ctrl+W closes it; three later launches bring the same one window back.
    ASSERT_EQ(test::run("xdotool", {"windowactivate", "--sync", window}), 0);
    ASSERT_EQ(test::run("xdotool", {"key", "ctrl+w"}), 0);
    ASSERT_TRUE(test::waitFor([] { return settingsWindows().isEmpty(); }, 5000));
    for (int launch = 0; launch < 3; ++launch) {
        VeltoRun later(machine, {}, environment(machine, R"({"hasCompletedOnboarding": true})", true));
        EXPECT_TRUE(later.finished(10000)) << later.log().toStdString();
    }
    ASSERT_TRUE(test::waitFor([] { return settingsWindows().size() == 1; }, 8000));
    const QString again = settingsWindows().front();
    EXPECT_TRUE(geometry(again).contains("780x560")) << geometry(again).toStdString();
    EXPECT_TRUE(test::waitFor([&] { return output("xdotool", {"getactivewindow"}) == again; }, 3000));
    EXPECT_TRUE(velto.terminate());
}

TEST(SettingsSession, ARecordedShortcutIsStoredAndTogglesThePanel) {
    if (!inPrivateSession()) GTEST_SKIP() << "needs scripts/desktop-session";
    Machine machine;
    VeltoRun velto(machine, {}, environment(machine, R"({"hasCompletedOnboarding": true})", true));
    ASSERT_TRUE(velto.waitForLog("Velto Deck iniciado")) << velto.log().toStdString();
    VeltoRun later(machine, {}, environment(machine, R"({"hasCompletedOnboarding": true})", true));
    ASSERT_TRUE(later.finished(10000));
    ASSERT_TRUE(test::waitFor([] { return settingsWindows().size() == 1; }, 8000));

    test::AccessibilityBus bus;
    ASSERT_TRUE(bus.isAvailable());
    const auto recorder = bus.find(QStringLiteral("Ctrl+Alt+N"), QStringLiteral("push button"));
    ASSERT_TRUE(recorder);
    ASSERT_TRUE(bus.press(*recorder));
    ASSERT_TRUE(bus.find(QStringLiteral("Pressione o atalho…"), QStringLiteral("push button")));
    ASSERT_EQ(test::run("xdotool", {"key", "ctrl+alt+j"}), 0);
    ASSERT_TRUE(bus.find(QStringLiteral("Ctrl+Alt+J"), QStringLiteral("push button")));
    // Closing writes it at once.
    ASSERT_EQ(test::run("xdotool", {"key", "ctrl+w"}), 0);
    ASSERT_TRUE(test::waitFor([&] { return storedSettings(machine).value("toggleHotKey", Json()) ==
                                           Json({{"keyCode", 38}, {"modifiers", 6144}}); }, 5000));

    const QRegularExpression opened(QStringLiteral("Notch \\d+: collapsed → expanded"));
    const auto opens = [&] { return int(velto.log().count(opened)); };
    ASSERT_EQ(test::run("xdotool", {"key", "ctrl+alt+j"}), 0);
    ASSERT_TRUE(test::waitFor([&] { return opens() == 1; }, 5000)) << velto.log().toStdString();
    ASSERT_EQ(test::run("xdotool", {"key", "ctrl+alt+j"}), 0);
    ASSERT_TRUE(velto.waitForLog("expanded → collapsed", 5000));
    ASSERT_EQ(test::run("xdotool", {"key", "ctrl+alt+n"}), 0);
    QTest::qWait(800);
    EXPECT_EQ(opens(), 1) << velto.log().toStdString();
    EXPECT_TRUE(velto.terminate());
}

// A refused combination (Shift+A) while recording: the warning comes up beside the button, and
// the button keeps its place and its size, "Pressione o atalho…" whole; pictured in the light and
// dark styles.
TEST(SettingsSession, ARefusedCombinationLeavesTheRecorderAsItWas) {
    if (!inPrivateSession()) GTEST_SKIP() << "needs scripts/desktop-session";
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        Machine machine;
        VeltoRun velto(machine, {}, environment(machine, R"({"hasCompletedOnboarding": true})", dark));
        ASSERT_TRUE(velto.waitForLog("Velto Deck iniciado")) << velto.log().toStdString();
        QString window;
        ASSERT_NO_FATAL_FAILURE(secondLaunchOpensSettings(machine, dark, window));
        test::AccessibilityBus bus;
        ASSERT_TRUE(bus.isAvailable());
        const auto recorder = bus.find(QStringLiteral("Ctrl+Alt+N"), QStringLiteral("push button"));
        ASSERT_TRUE(recorder);
        ASSERT_TRUE(bus.press(*recorder));
        const auto recording = bus.find(QStringLiteral("Pressione o atalho…"), QStringLiteral("push button"));
        ASSERT_TRUE(recording);
        // The button's extents once two readings in a row agree: its layout has settled.
        const auto settledExtents = [&] {
            QRect last;
            QRect now = bus.extents(*recording);
            EXPECT_TRUE(test::waitFor([&] {
                last = std::exchange(now, bus.extents(*recording));
                return now.isValid() && now == last;
            }, 5000));
            return now;
        };
        const QRect before = settledExtents();
        ASSERT_EQ(test::run("xdotool", {"key", "shift+a"}), 0);
        const auto hint = bus.find(QStringLiteral("Inclua Ctrl, Alt ou Super"), QStringLiteral("label"));
        ASSERT_TRUE(hint);
        ASSERT_TRUE(test::waitFor([&] { return bus.showing(*hint); }, 5000));
        EXPECT_EQ(settledExtents(), before);
        EXPECT_FALSE(bus.extents(*hint).intersects(before));
        EXPECT_FALSE(test::screenshot(QStringLiteral("settings_x11"), QStringLiteral("shortcut-refused") +
                                                                          (dark ? "-dark" : "-light"))
                         .isNull());
        ASSERT_EQ(test::run("xdotool", {"key", "Escape"}), 0);
        EXPECT_TRUE(velto.terminate());
    }
}

TEST(SettingsSession, RestartFromAFolderWithASpaceStartsOneProcessWithTheLastEdit) {
    if (!inPrivateSession()) GTEST_SKIP() << "needs scripts/desktop-session";
    // The volume keys are held by another client, so the section offers the restart.
    test::XClient desktop;
    ASSERT_TRUE(desktop.grabKey(XF86XK_AudioRaiseVolume, 0));
    Machine machine;
    const QString folder = machine.path("/Meus Programas");
    QDir().mkpath(folder);
    const QString binary = folder + "/velto";
    ASSERT_TRUE(QFile::copy(test::veltoBinary(), binary));
    QFile::setPermissions(binary, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QProcess old;
    old.setProcessEnvironment(environment(
        machine, R"({"hasCompletedOnboarding": true, "volumeHUDEnabled": true, "replaceSystemVolumeHUD": true})", true));
    // Into a file: the new process inherits it after the old one is gone.
    old.setStandardOutputFile(machine.path("/velto.log"));
    old.setStandardErrorFile(machine.path("/velto.log"), QIODevice::Append);
    old.start(binary, {});
    ASSERT_TRUE(old.waitForStarted());
    const auto log = [&] {
        QFile f(machine.path("/velto.log"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    };
    ASSERT_TRUE(test::waitFor([&] { return log().contains("Velto Deck iniciado"); }, 20000)) << log().toStdString();
    QProcess later;
    later.setProcessEnvironment(old.processEnvironment());
    later.start(binary, {});
    ASSERT_TRUE(later.waitForFinished(10000));
    ASSERT_TRUE(test::waitFor([] { return settingsWindows().size() == 1; }, 8000));

    test::AccessibilityBus bus;
    const auto closeOutside = bus.find(QStringLiteral("Fechar ao clicar fora"), QStringLiteral("check box"));
    ASSERT_TRUE(closeOutside);
    ASSERT_TRUE(bus.press(*closeOutside));
    const auto restart = bus.find(QStringLiteral("Reiniciar o Velto Deck"), QStringLiteral("push button"));
    ASSERT_TRUE(restart);
    const qint64 oldPid = old.processId();
    ASSERT_TRUE(bus.press(*restart));
    ASSERT_TRUE(old.waitForFinished(15000)) << log().toStdString();
    EXPECT_EQ(storedSettings(machine).value("closeOnClickOutside", true), false);

    // One new process of that binary, started after the old one ended.
    QStringList pids;
    ASSERT_TRUE(test::waitFor([&] {
        pids = output("pgrep", {"-f", "-x", binary}).split('\n', Qt::SkipEmptyParts);
        return pids.size() == 1 && log().count("Velto Deck iniciado") == 2;
    }, 20000)) << log().toStdString();
    EXPECT_NE(pids.front().toLongLong(), oldPid);
    QTest::qWait(500);
    EXPECT_EQ(output("pgrep", {"-f", "-x", binary}).split('\n', Qt::SkipEmptyParts).size(), 1);
    ::kill(pid_t(pids.front().toLongLong()), SIGTERM);
    EXPECT_TRUE(test::waitFor([&] { return output("pgrep", {"-f", "-x", binary}).isEmpty(); }, 10000));
}

// What a screen reader says of the status texts, read over the accessibility bus from the real
// binary: the storage sizes, the cleaning's outcome and the notification test's are the texts
// themselves, and what they are about is their description. A button labelled by its row says
// its own text, the row being its description.
TEST(SettingsSession, AScreenReaderHearsTheStatusTexts) {
    if (!inPrivateSession()) GTEST_SKIP() << "needs scripts/desktop-session";
    test::DBusMock daemon("notification_daemon");
    Machine machine;
    VeltoRun velto(machine, {}, environment(machine, R"({"hasCompletedOnboarding": true})", true));
    ASSERT_TRUE(velto.waitForLog("Velto Deck iniciado")) << velto.log().toStdString();
    QString window;
    ASSERT_NO_FATAL_FAILURE(secondLaunchOpensSettings(machine, true, window));
    test::AccessibilityBus bus;
    ASSERT_TRUE(bus.isAvailable());

    // "Dados": seven rows down the sidebar.
    for (int step = 0; step < 7; ++step) ASSERT_EQ(test::run("xdotool", {"key", "Down"}), 0);
    const QStringList folders{"Dados do app", "Cache", "Temporários"};
    const QRegularExpression size(QStringLiteral("^(Zero KB|\\d+ bytes?|\\d+(,\\d+)? (KB|MB|GB))$"));
    const auto measured = bus.findMatching(size, QStringLiteral("label"));
    ASSERT_TRUE(measured) << "no size is read as a size";
    EXPECT_TRUE(folders.contains(bus.description(*measured))) << bus.description(*measured).toStdString();
    const auto clean = bus.find(QStringLiteral("Limpar"), QStringLiteral("push button"));
    ASSERT_TRUE(clean);
    ASSERT_TRUE(bus.press(*clean));
    const auto cleaned = bus.find(QStringLiteral("Cache e temporários removidos."), QStringLiteral("label"));
    ASSERT_TRUE(cleaned) << velto.log().toStdString();
    EXPECT_EQ(bus.description(*cleaned), "Configurações");

    // "Privacidade", one row up.
    ASSERT_EQ(test::run("xdotool", {"windowactivate", "--sync", window}), 0);
    ASSERT_EQ(test::run("xdotool", {"key", "Up"}), 0);
    const auto send = bus.find(QStringLiteral("Enviar notificação de teste"), QStringLiteral("push button"));
    ASSERT_TRUE(send);
    ASSERT_TRUE(bus.press(*send));
    const auto sent = bus.find(QStringLiteral("Notificação enviada."), QStringLiteral("label"));
    ASSERT_TRUE(sent) << velto.log().toStdString();
    EXPECT_EQ(bus.description(*sent), "Notificações");
    const auto add = bus.find(QStringLiteral("Adicionar app…"), QStringLiteral("push button"));
    ASSERT_TRUE(add) << "the button is named by its row";
    EXPECT_EQ(bus.description(*add), "Apps ignorados");
    EXPECT_TRUE(velto.terminate());
}

// "Substituir o indicador de volume do sistema" switched on through the accessibility bus: the
// volume indicator takes the keys after the pane has seen the switch, and the pane's line follows
// the keys as they are taken, from the orange "waiting" line to the active one.
TEST(SettingsSession, TheVolumeKeysLineFollowsTheKeysAsTheyAreTaken) {
    if (!inPrivateSession()) GTEST_SKIP() << "needs scripts/desktop-session";
    Machine machine;
    VeltoRun velto(machine, {}, environment(machine, R"({"hasCompletedOnboarding": true, "volumeHUDEnabled": true})", false));
    ASSERT_TRUE(velto.waitForLog("Velto Deck iniciado")) << velto.log().toStdString();
    QString window;
    ASSERT_NO_FATAL_FAILURE(secondLaunchOpensSettings(machine, false, window));
    test::AccessibilityBus bus;
    ASSERT_TRUE(bus.isAvailable());
    const auto replace = bus.find(QStringLiteral("Substituir o indicador de volume do sistema"), QStringLiteral("check box"));
    ASSERT_TRUE(replace);
    const auto active = bus.find(QStringLiteral("Ativo: as teclas de volume são tratadas pelo Velto Deck."), QStringLiteral("label"));
    const auto waiting = bus.find(QStringLiteral("As teclas de volume estão com o serviço de teclas de mídia do ambiente."),
                                  QStringLiteral("label"));
    ASSERT_TRUE(active && waiting);
    EXPECT_FALSE(bus.showing(*active));
    ASSERT_TRUE(bus.press(*replace));
    ASSERT_TRUE(velto.waitForLog("Teclas de volume interceptadas", 5000)) << velto.log().toStdString();
    EXPECT_TRUE(test::waitFor([&] { return bus.showing(*active) && !bus.showing(*waiting); }, 5000))
        << "active " << bus.showing(*active) << ", waiting " << bus.showing(*waiting);
    QTest::qWait(300);
    EXPECT_FALSE(test::screenshot(QStringLiteral("settings_x11"), "general-volume-keys-taken").isNull());
    EXPECT_TRUE(velto.terminate());
}

// Every built pane, as the desktop shows it in its light and dark styles; read by a person.
TEST(SettingsSession, PanesInTheLightAndDarkStyles) {
    if (!inPrivateSession()) GTEST_SKIP() << "needs scripts/desktop-session";
    for (const bool dark : {false, true}) {
        Machine machine;
        VeltoRun velto(machine, {}, environment(machine, R"({"hasCompletedOnboarding": true})", dark));
        ASSERT_TRUE(velto.waitForLog("Velto Deck iniciado")) << velto.log().toStdString();
        QString window;
        ASSERT_NO_FATAL_FAILURE(secondLaunchOpensSettings(machine, dark, window));
        const char* names[] = {"general", "appearance", "displays", "modules", "dazezAdezu", "radial", "privacy", "data", "about"};
        for (int pane = 0; pane < 9; ++pane) {
            if (pane > 0) ASSERT_EQ(test::run("xdotool", {"key", "Down"}), 0);
            QTest::qWait(400);
            const QImage shot = test::screenshot(QStringLiteral("settings_x11"),
                                                 QString::fromLatin1(names[pane]) + (dark ? "-dark" : "-light"));
            EXPECT_FALSE(shot.isNull());
        }
        EXPECT_TRUE(velto.terminate());
    }
}

// The toolbar pane reached from the sidebar: an application chosen in the picker by its desktop
// entry joins "Não mostrar em" by its desktop id, and the pane is pictured, its top and its end.
TEST(SettingsSession, TheToolbarPaneIgnoresAnApplicationChosenInThePicker) {
    if (!inPrivateSession()) GTEST_SKIP() << "needs scripts/desktop-session";
    for (const bool dark : {false, true}) {
        Machine machine;
        test::writeAll(machine.path("/home/.local/share/applications/org.example.Cofre.desktop"),
                       "[Desktop Entry]\nType=Application\nName=Cofre de Senhas\nExec=cofre\n");
        VeltoRun velto(machine, {}, environment(machine, R"({"hasCompletedOnboarding": true})", dark));
        ASSERT_TRUE(velto.waitForLog("Velto Deck iniciado")) << velto.log().toStdString();
        QString window;
        ASSERT_NO_FATAL_FAILURE(secondLaunchOpensSettings(machine, dark, window));
        for (int step = 0; step < 4; ++step) ASSERT_EQ(test::run("xdotool", {"key", "Down"}), 0);

        test::AccessibilityBus bus;
        ASSERT_TRUE(bus.isAvailable());
        const auto add = bus.find(QStringLiteral("Adicionar app…"), QStringLiteral("push button"));
        ASSERT_TRUE(add) << velto.log().toStdString();
        const QString suffix = dark ? "-dark" : "-light";
        EXPECT_FALSE(test::screenshot(QStringLiteral("settings_x11"), "dazezAdezu-top" + suffix).isNull());
        ASSERT_TRUE(bus.press(*add));
        const auto picker = [] { return output("xdotool", {"search", "--onlyvisible", "--name", "^Escolher aplicativo$"}); };
        ASSERT_TRUE(test::waitFor([&] { return !picker().isEmpty(); }, 8000)) << velto.log().toStdString();
        ASSERT_EQ(test::run("xdotool", {"windowactivate", "--sync", picker().split('\n').front()}), 0);
        ASSERT_EQ(test::run("xdotool", {"type", "--delay", "20", "cofre de"}), 0);
        ASSERT_EQ(test::run("xdotool", {"key", "Return"}), 0);
        ASSERT_TRUE(test::waitFor([&] {
            return storedSettings(machine).value("dazezAdezuIgnoredApps", Json()) == Json::array({"org.example.Cofre"});
        }, 5000)) << storedSettings(machine).dump();
        ASSERT_TRUE(bus.find(QStringLiteral("Remover Cofre de Senhas"), QStringLiteral("push button")));

        // The key editor as a sheet over the window; Escape leaves it.
        const auto sheet = [] { return output("xdotool", {"search", "--onlyvisible", "--name", "^Novo atalho$"}); };
        const auto keyButton = bus.find(QStringLiteral("Atalho de teclado…"), QStringLiteral("push button"));
        ASSERT_TRUE(keyButton);
        ASSERT_TRUE(bus.press(*keyButton));
        ASSERT_TRUE(test::waitFor([&] { return !sheet().isEmpty(); }, 8000)) << velto.log().toStdString();
        ASSERT_EQ(test::run("xdotool", {"windowactivate", "--sync", sheet().split('\n').front()}), 0);
        ASSERT_EQ(test::run("xdotool", {"type", "--delay", "20", "Pincel"}), 0);
        ASSERT_EQ(test::run("xdotool", {"key", "Tab"}), 0);
        ASSERT_EQ(test::run("xdotool", {"type", "--delay", "20", "PageUp"}), 0);
        ASSERT_EQ(test::run("xdotool", {"key", "Tab", "space"}), 0);
        QTest::qWait(300);
        EXPECT_FALSE(test::screenshot(QStringLiteral("settings_x11"), "dazezAdezu-key" + suffix).isNull());
        ASSERT_EQ(test::run("xdotool", {"key", "Escape"}), 0);
        ASSERT_TRUE(test::waitFor([&] { return sheet().isEmpty(); }, 5000));

        // The end of the pane, with the ignored application listed.
        ASSERT_EQ(test::run("xdotool", {"windowactivate", "--sync", window}), 0);
        ASSERT_EQ(test::run("xdotool", {"mousemove", "--window", window, "500", "300"}), 0);
        ASSERT_EQ(test::run("xdotool", {"click", "--repeat", "40", "--delay", "10", "5"}), 0);
        QTest::qWait(400);
        EXPECT_FALSE(test::screenshot(QStringLiteral("settings_x11"), "dazezAdezu-end" + suffix).isNull());
        EXPECT_TRUE(velto.terminate());
    }
}

// Qt's own texts under LANG=C.UTF-8: the captures folder's chooser (Qt's own dialog) and the
// context menu of its text field read in Portuguese over the accessibility bus, the chooser writes
// its folders' dates in Portuguese on the 24-hour clock, it opens in the home folder (the folder
// not made yet), not where the program was started, and both are pictured under the desktop's
// light and dark styles.
TEST(SettingsSession, QtsOwnDialogAndTextMenuReadInPortugueseUnderTheCLocale) {
    if (!inPrivateSession()) GTEST_SKIP() << "needs scripts/desktop-session";
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        const QString suffix = dark ? "-dark" : "-light";
        Machine machine;
        const QString documents = machine.path("/home/Documentos");
        ASSERT_TRUE(QDir().mkpath(documents));
        ASSERT_TRUE(test::setModified(documents, test::listedModified));
        QProcessEnvironment env = environment(machine, R"({"hasCompletedOnboarding": true})", dark);
        for (const char* name : {"LANG", "LC_ALL"}) env.insert(name, "C.UTF-8");
        for (const char* name : {"LANGUAGE", "LC_MESSAGES"}) env.remove(name);
        // Listening before the program starts: its toolkit learns at start which events are asked for.
        test::AccessibilityBus bus;
        ASSERT_TRUE(bus.isAvailable());
        test::PopupMenuWatch menus(bus);
        ASSERT_TRUE(menus.isListening());
        VeltoRun velto(machine, {}, env);
        ASSERT_TRUE(velto.waitForLog("Velto Deck iniciado")) << velto.log().toStdString();
        QString window;
        ASSERT_NO_FATAL_FAILURE(secondLaunchOpensSettings(machine, dark, window));

        // "Módulos": three rows down the sidebar.
        for (int step = 0; step < 3; ++step) ASSERT_EQ(test::run("xdotool", {"key", "Down"}), 0);
        const auto change = bus.find(QStringLiteral("Alterar…"), QStringLiteral("push button"));
        ASSERT_TRUE(change);
        ASSERT_TRUE(bus.press(*change));
        ASSERT_TRUE(bus.find(QStringLiteral("Procurar em:"), QStringLiteral("label"))) << velto.log().toStdString();
        const std::pair<QString, QString> controls[] = {{"Pasta:", "label"},
                                                        {"Arquivos do tipo:", "label"},
                                                        {"Escolher", "push button"},
                                                        {"Cancelar", "push button"},
                                                        {"Pasta superior", "push button"},
                                                        {"Criar nova pasta", "push button"}};
        for (const auto& [name, role] : controls) EXPECT_TRUE(bus.find(name, role, 2000)) << name.toStdString();
        EXPECT_TRUE(bus.find(machine.path("/home"), QStringLiteral("combo box"), 2000));
        EXPECT_TRUE(bus.find(test::listedModifiedText, QStringLiteral("list item"), 4000));
        QTest::qWait(400);
        EXPECT_FALSE(test::screenshot(QStringLiteral("settings_x11"), "folder-chooser" + suffix).isNull());

        const auto field = bus.find(QStringLiteral("Pasta:"), QStringLiteral("text"));
        ASSERT_TRUE(field);
        const QPoint at = bus.extents(*field).center();
        ASSERT_EQ(test::run("xdotool", {"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "3"}), 0);
        EXPECT_EQ(menus.nextMenu(), (QStringList{"Desfazer\tCtrl+Z", "Refazer\tCtrl+Shift+Z", "Recortar\tCtrl+X",
                                                 "Copiar\tCtrl+C", "Colar\tCtrl+V", "Excluir", "Selecionar tudo\tCtrl+A"}));
        QTest::qWait(400);
        EXPECT_FALSE(test::screenshot(QStringLiteral("settings_x11"), "text-field-menu" + suffix).isNull());
        ASSERT_EQ(test::run("xdotool", {"key", "Escape", "Escape"}), 0);
        EXPECT_TRUE(velto.terminate());
    }
}
