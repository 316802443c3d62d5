// Runs the real `velto` inside the private desktop session, each run on a "machine" of its own: a
// private HOME and XDG folders, never the user's.

#include "core/activity/ActivityEvent.h"
#include "core/persistence/DataCipher.h"
#include "core/persistence/DataFileReader.h"
#include "core/persistence/JsonCoding.h"
#include "core/studio/StudioProject.h"
#include "core/studio/StudioStore.h"
#include "core/support/Clock.h"
#include "platform/linux/KeychainSecretStore.h"
#include "support/AccessibilityBus.h"
#include "support/OddFiles.h"
#include "support/TestEnvironment.h"
#include "support/VeltoMachine.h"
#include "support/X11Client.h"
#include "system/security/KeychainKeyStore.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QTest>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

#include <X11/keysym.h>
#include <xcb/xcb_keysyms.h>

#include <gtest/gtest.h>

using namespace velto;
using velto::test::Machine;
using velto::test::VeltoRun;

namespace {

bool inPrivateSession() { return !qEnvironmentVariableIsEmpty("VELTO_DESKTOP_SESSION"); }

// The machine's own session bus (run by `bus`), which can start the desktop keyring; no keyring was
// ever unlocked there, so the keyring waits for a password prompt that nobody answers.
QProcessEnvironment withUnansweredKeyring(const Machine& machine, QProcess& bus) {
    bus.setProcessEnvironment(machine.environment());
    bus.start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
    EXPECT_TRUE(bus.waitForStarted(10000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return bus.canReadLine(); }, 10000));
    const QString address = QString::fromUtf8(bus.readLine()).trimmed();
    EXPECT_FALSE(address.isEmpty());
    QProcessEnvironment env = machine.environment();
    env.insert("DBUS_SESSION_BUS_ADDRESS", address);
    return env;
}

// As root, file modes bind nobody: the capabilities that bypass them are taken from the run.
QStringList obeyingFileModes() {
    if (::geteuid() != 0) return {};
    return {"setpriv", "--inh-caps=-all", "--bounding-set=-dac_override,-dac_read_search,-fowner", "--"};
}

const QRegularExpression trustLine(QStringLiteral("^acessibilidade=(true|false) tela=(true|false) teclado=(true|false)$"));

}  // namespace

// The key test removes the application's item from the keyring: only the session's own keyring.
TEST(VeltoBinary, CreatesTheKeyOnTheFirstRunAndReusesItOnTheNext) {
    if (!inPrivateSession()) GTEST_SKIP() << "needs scripts/desktop-session";
    KeychainSecretStore keyring;
    ASSERT_TRUE(keyring.remove(KeychainKeyStore::service, KeychainKeyStore::account));

    Machine machine;
    QByteArray key;
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        VeltoRun velto(machine, {});
        ASSERT_TRUE(velto.started());
        ASSERT_TRUE(velto.waitForLog("Velto Deck iniciado")) << velto.log().toStdString();
        EXPECT_TRUE(velto.terminate()) << velto.log().toStdString();
        EXPECT_EQ(velto.log().count("Velto Deck iniciado"), 1);
        EXPECT_FALSE(velto.log().contains("Chave de criptografia indisponível")) << velto.log().toStdString();

        const auto stored = keyring.read(KeychainKeyStore::service, KeychainKeyStore::account);
        ASSERT_TRUE(stored && *stored);
        ASSERT_EQ((*stored)->size(), 32);
        if (run == 0) key = **stored;
        EXPECT_EQ(**stored, key);
        EXPECT_EQ(keyring.label(KeychainKeyStore::service, KeychainKeyStore::account).value(),
                  QStringLiteral("Velto Deck — chave dos dados"));

        // The history is sealed with that key; the settings are plain JSON.
        const QByteArray history = test::readAll(machine.support() + "/activity-history.json");
        ASSERT_TRUE(DataCipher::isSealed(history));
        EXPECT_EQ(json::parse(DataCipher::create(key)->open(history).value()), Json::array());
        EXPECT_NO_THROW(json::parse(test::readAll(machine.support() + "/settings.json")));
    }

    // The key is in no file of the machine, in any form.
    for (const QString& item : machine.tree()) {
        const QByteArray bytes = test::readAll(machine.path(item));
        EXPECT_FALSE(bytes.contains(key) || bytes.contains(key.toBase64()) || bytes.contains(key.toHex())) << item.toStdString();
    }
}

TEST(VeltoBinary, TheTrustProbeWritesOneLineAndCreatesNoFolder) {
    Machine machine;
    const QStringList before = machine.tree();
    VeltoRun velto(machine, {"--probe-trust", machine.path("/trust.txt")});
    ASSERT_TRUE(velto.finished(20000)) << velto.log().toStdString();
    const QByteArray report = test::readAll(machine.path("/trust.txt"));
    EXPECT_TRUE(trustLine.match(QString::fromUtf8(report)).hasMatch()) << report.toStdString();
    EXPECT_FALSE(report.contains('\n'));
    // The session's X server lets the screen be read and has XInput.
    EXPECT_TRUE(report.endsWith("tela=true teclado=true")) << report.toStdString();
    QStringList after = before;
    after.append("/trust.txt");
    after.sort();
    EXPECT_EQ(machine.tree(), after);
}

TEST(VeltoBinary, OnlyTheWinningProbeWritesItsReport) {
    Machine machine;
    VeltoRun velto(machine, {"--probe-adobe", "A", "--probe-trust", "B"});
    ASSERT_TRUE(velto.finished(20000)) << velto.log().toStdString();
    EXPECT_FALSE(QFileInfo::exists(machine.path("/A")));
    EXPECT_TRUE(trustLine.match(QString::fromUtf8(test::readAll(machine.path("/B")))).hasMatch());
}

TEST(VeltoBinary, ASwitchOfNoSelfCheckStartsTheApplication) {
    Machine machine;
    // The drive switch ends the run; the unknown one changes nothing.
    VeltoRun velto(machine, {"--probe-later", "--probe-open", "1"});
    ASSERT_TRUE(velto.finished(30000)) << velto.log().toStdString();
    EXPECT_EQ(velto.log().count("Velto Deck iniciado"), 1) << velto.log().toStdString();
    EXPECT_FALSE(velto.log().contains("--probe-later")) << velto.log().toStdString();
    EXPECT_TRUE(QFileInfo::exists(machine.support() + "/settings.json"));
}

TEST(VeltoBinary, ProbeOpenRunsTheApplicationAndQuitsByItself) {
    Machine machine;
    QElapsedTimer clock;
    clock.start();
    VeltoRun velto(machine, {"--probe-open", "2"});
    ASSERT_TRUE(velto.finished(30000)) << velto.log().toStdString();
    // Opened after one second, quit two seconds later: never sooner.
    EXPECT_GE(clock.elapsed(), 2900);
    EXPECT_EQ(velto.log().count("Velto Deck iniciado"), 1);
    EXPECT_TRUE(QFileInfo::exists(machine.support() + "/settings.json"));
}

TEST(VeltoBinary, WithoutASecretServiceStoresArePlainAndSealedFilesAreLeftAlone) {
    Machine machine;
    QProcessEnvironment env = machine.environment();
    env.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + machine.path("/run/no-bus-here"));
    {
        VeltoRun velto(machine, {}, env);
        ASSERT_TRUE(velto.waitForLog("Velto Deck iniciado")) << velto.log().toStdString();
        EXPECT_TRUE(velto.terminate());
        EXPECT_EQ(velto.log().count("Chave de criptografia indisponível: "), 1) << velto.log().toStdString();
    }
    EXPECT_EQ(json::parse(test::readAll(machine.support() + "/activity-history.json")), Json::array());
    EXPECT_NO_THROW(json::parse(test::readAll(machine.support() + "/settings.json")));
    // No key anywhere: our files are the stores' plain JSON and empty lock files (the desktop's
    // settings library keeps its own file in the runtime folder, the sound client its cookie).
    for (const QString& item : machine.tree()) {
        const QFileInfo info(machine.path(item));
        if (info.isDir() || item.startsWith("/run/dconf/") || item.startsWith("/home/.config/pulse/")) continue;
        SCOPED_TRACE(item.toStdString());
        if (info.suffix() == "lock")
            EXPECT_EQ(info.size(), 0);
        else
            EXPECT_NO_THROW(json::parse(test::readAll(info.filePath())));
    }

    // History sealed under a key this run cannot have.
    const QByteArray sealed =
        DataCipher::create(*DataCipher::generateKeyData())->seal(R"([])").value();
    test::writeAll(machine.support() + "/activity-history.json", sealed);
    {
        VeltoRun velto(machine, {}, env);
        ASSERT_TRUE(velto.waitForLog("Velto Deck iniciado"));
        EXPECT_TRUE(velto.terminate());
    }
    EXPECT_EQ(test::readAll(machine.support() + "/activity-history.json"), sealed);
}

// A session bus that can start the desktop keyring, on a machine where no keyring was ever
// unlocked: the keyring then waits for a password prompt that nobody answers. Start-up must give
// up on the key after its time-box and run without sealing.
TEST(VeltoBinary, AKeyringThatNeverAnswersDoesNotHoldUpTheStart) {
    if (!inPrivateSession()) GTEST_SKIP() << "needs scripts/desktop-session";
    Machine machine;
    QProcess bus;
    const QProcessEnvironment env = withUnansweredKeyring(machine, bus);
    ASSERT_FALSE(testing::Test::HasFailure());
    {
        VeltoRun velto(machine, {}, env);
        ASSERT_TRUE(velto.waitForLog("Velto Deck iniciado", 30000)) << velto.log().toStdString();
        EXPECT_EQ(velto.log().count("Chave de criptografia indisponível: O serviço de segredos não respondeu a "
                                    "tempo."),
                  1)
            << velto.log().toStdString();
        EXPECT_TRUE(velto.terminate());
    }
    EXPECT_EQ(json::parse(test::readAll(machine.support() + "/activity-history.json")), Json::array());
    bus.terminate();
    bus.waitForFinished(5000);
}

// A termination signal that arrives while the start waits on that keyring ends the process within
// seconds, never "after the start" that is still to come, and the data files stay whole.
TEST(VeltoBinary, ASignalWhileTheStartWaitsEndsItPromptlyWithTheDataIntact) {
    if (!inPrivateSession()) GTEST_SKIP() << "needs scripts/desktop-session";
    Machine machine;
    QProcess bus;
    const QProcessEnvironment env = withUnansweredKeyring(machine, bus);
    ASSERT_FALSE(testing::Test::HasFailure());

    const QByteArray settings = R"({"panelSize":"large"})";
    test::writeAll(machine.support() + "/settings.json", settings);
    {
        VeltoRun velto(machine, {}, env);
        ASSERT_TRUE(velto.started());
        QTest::qWait(300);  // into the wait for the keyring
        EXPECT_FALSE(velto.log().contains("Velto Deck iniciado"));
        QElapsedTimer clock;
        clock.start();
        velto.signal(SIGTERM);
        ASSERT_TRUE(velto.waitForEnd(10000)) << velto.log().toStdString();
        EXPECT_LT(clock.elapsed(), 5000);
    }
    // Whole: as it was, or rewritten in full by the normal quit.
    const Json kept = json::parse(test::readAll(machine.support() + "/settings.json"));
    EXPECT_EQ(kept["panelSize"], "large");
    for (const QString& item : test::entriesIn(machine.support()))
        EXPECT_FALSE(item.startsWith('.')) << item.toStdString();
    bus.terminate();
    bus.waitForFinished(5000);
}

// A Wayland session as a desktop announces it, with Qt free to choose its platform: the program
// starts on X11 (XWayland), says so once, and its windows are on the X server. A platform the
// user chose is kept.
TEST(VeltoBinary, AWaylandSessionStartsOnX11UnlessTheUserChoseAPlatform) {
    if (!inPrivateSession()) GTEST_SKIP() << "needs scripts/desktop-session";
    struct Case {
        const char* name;
        QString platform;
        QString note;
        bool onX11;
    };
    const Case cases[] = {
        {"unset", {}, QStringLiteral("Sessão Wayland: usando X11 (XWayland), plataforma xcb"), true},
        {"set by the user", QStringLiteral("offscreen"),
         QStringLiteral("Sessão Wayland: a plataforma de QT_QPA_PLATFORM (offscreen) é mantida"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Machine machine;
        QProcessEnvironment env = machine.environment();
        env.insert("WAYLAND_DISPLAY", "wayland-velto-test");
        env.insert("XDG_SESSION_TYPE", "wayland");
        if (!c.platform.isEmpty()) env.insert("QT_QPA_PLATFORM", c.platform);
        VeltoRun run(machine, {}, env);
        ASSERT_TRUE(run.waitForLog("Velto Deck iniciado")) << run.log().toStdString();
        EXPECT_EQ(run.log().count(c.note), 1) << run.log().toStdString();
        // The notch's windows carry the process's id.
        const bool windows = test::run("xdotool", {"search", "--pid", QString::number(run.pid())}) == 0;
        EXPECT_EQ(windows, c.onX11);
        EXPECT_TRUE(run.terminate());
    }
}

TEST(VeltoBinary, ASecondStartHandsOverToTheRunningOneAndLeaves) {
    Machine machine;
    VeltoRun first(machine, {});
    ASSERT_TRUE(first.waitForLog("Velto Deck iniciado")) << first.log().toStdString();

    VeltoRun second(machine, {});
    EXPECT_TRUE(second.finished(10000)) << second.log().toStdString();
    EXPECT_FALSE(second.log().contains("Velto Deck iniciado"));
    EXPECT_TRUE(first.waitForLog("Velto Deck aberto novamente", 5000)) << first.log().toStdString();
    EXPECT_TRUE(first.terminate());
}

TEST(VeltoBinary, TheToggleShortcutOpensAndClosesThePanelAndATakenOneIsReported) {
    // Another application holds control-alt-M before the start.
    test::XClient other;
    ASSERT_TRUE(other.grabKey(XK_m, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1));

    Machine machine;
    test::writeAll(machine.support() + "/settings.json", R"({"hasCompletedOnboarding": true})");
    QProcessEnvironment env = machine.environment();
    env.insert("VELTO_DEBUG", "1");
    VeltoRun velto(machine, {}, env);
    ASSERT_TRUE(velto.waitForLog("Velto Deck iniciado")) << velto.log().toStdString();
    EXPECT_EQ(velto.log().count("Atalho newNote não registrado: "
                                "Este atalho já está em uso por outro aplicativo ou pelo sistema."), 1)
        << velto.log().toStdString();
    EXPECT_FALSE(velto.log().contains("Atalho toggle não registrado"));

    ASSERT_TRUE(velto.hotKeyOpensClosesAndOpens(5000));
    // The taken combination still belongs to the other application.
    ASSERT_EQ(test::run("xdotool", {"key", "ctrl+alt+m"}), 0);
    EXPECT_TRUE(velto.terminate());
    EXPECT_EQ(velto.opens(), 2) << velto.log().toStdString();
    EXPECT_EQ(velto.closes(), 1);
    EXPECT_FALSE(velto.log().contains("Atalho newNote:"));
}

namespace {
// The inside of the panel at the top of the screen (clear of its rim, whose light glides while it is
// open) once it has held still for `quiet` ms (within `limit` ms); a null image when it never does.
QImage stillPanel(int quiet = 800, int limit = 6000) {
    QElapsedTimer clock;
    clock.start();
    QImage last;
    qint64 since = 0;
    while (clock.elapsed() < limit) {
        const QImage now = test::screenshot("shell_x11", "panel-still").copy(660, 0, 600, 175);
        if (!last.isNull() && now == last) {
            if (clock.elapsed() - since >= quiet) return now;
        } else {
            since = clock.elapsed();
        }
        last = now;
        QTest::qWait(100);
    }
    return {};
}
}  // namespace

// A tab chosen while a just-started program's panel is still opening: the panel comes to rest on
// that module, the picture a second choice of the same tab shows, never on a half-drawn frame.
TEST(VeltoBinary, ATabChosenWhileTheFirstOpeningRunsIsWhereThePanelComesToRest) {
    if (!inPrivateSession()) GTEST_SKIP() << "needs scripts/desktop-session";
    for (const int delay : {150, 450, 800}) {
        SCOPED_TRACE(delay);
        Machine machine;
        test::writeAll(machine.support() + "/settings.json", R"({"hasCompletedOnboarding": true})");
        VeltoRun velto(machine, {});
        ASSERT_TRUE(velto.waitForLog("Velto Deck iniciado")) << velto.log().toStdString();
        ASSERT_EQ(test::run("xdotool", {"key", "ctrl+alt+n"}), 0);
        QTest::qWait(delay);
        ASSERT_EQ(test::run("xdotool", {"key", "ctrl+2"}), 0);
        const QImage rested = stillPanel();
        ASSERT_FALSE(rested.isNull()) << "the panel never came to rest";
        ASSERT_EQ(test::run("xdotool", {"key", "ctrl+2"}), 0);
        const QImage again = stillPanel();
        ASSERT_FALSE(again.isNull());
        if (rested != again) {
            rested.save(QCoreApplication::applicationDirPath() + QStringLiteral("/shell_x11/tab-rested.png"));
            again.save(QCoreApplication::applicationDirPath() + QStringLiteral("/shell_x11/tab-again.png"));
        }
        EXPECT_TRUE(rested == again) << "the first choice did not settle on the module's own picture";
        EXPECT_TRUE(velto.terminate());
    }
}

namespace {
// The raw volume of the session's null sink (first channel), as pactl reports it.
int nullSinkVolume() {
    QProcess p;
    p.start(QStringLiteral("pactl"), {"get-sink-volume", "velto_null"});
    p.waitForFinished(5000);
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    return text.section(':', 2).trimmed().section(' ', 0, 0).toInt();
}
}  // namespace

// With the desktop's indicator replaced, the volume key steps the real sound output: from 30 %
// one sixteenth up on the grid of sixteenths, 37.5 %.
TEST(VeltoBinary, TheVolumeKeyStepsTheSoundOutput) {
    ASSERT_EQ(test::run("pactl", {"set-sink-mute", "velto_null", "0"}), 0);
    ASSERT_EQ(test::run("pactl", {"set-sink-volume", "velto_null", "30%"}), 0);
    Machine machine;
    test::writeAll(machine.support() + "/settings.json",
                   R"({"hasCompletedOnboarding": true, "replaceSystemVolumeHUD": true})");
    VeltoRun velto(machine, {});
    ASSERT_TRUE(velto.started());
    ASSERT_TRUE(velto.waitForLog("Teclas de volume interceptadas")) << velto.log().toStdString();
    ASSERT_TRUE(velto.waitForLog("Velto Deck iniciado")) << velto.log().toStdString();
    ASSERT_EQ(nullSinkVolume(), 19660);
    ASSERT_EQ(test::run("xdotool", {"key", "XF86AudioRaiseVolume"}), 0);
    EXPECT_TRUE(QTest::qWaitFor([] { return nullSinkVolume() == 24576; }, 5000)) << nullSinkVolume();
    EXPECT_TRUE(velto.waitForLog("Volume ajustado pelo Velto Deck: 37%")) << velto.log().toStdString();
    // The row indicator beside the notch, once it has come in (it stays 1.6 s).
    QTest::qWait(700);
    test::screenshot(QStringLiteral("shell_x11"), QStringLiteral("volume-row"));
    EXPECT_TRUE(velto.terminate()) << velto.log().toStdString();
}

// The desktop's media-key service holds the mute key: the application takes none of the three
// and leaves the volume to the desktop.
TEST(VeltoBinary, KeysHeldByTheDesktopAreLeftToIt) {
    test::XClient desktop;
    ASSERT_TRUE(desktop.grabKey(0x1008FF12, 0));  // XF86AudioMute
    ASSERT_EQ(test::run("pactl", {"set-sink-volume", "velto_null", "30%"}), 0);
    Machine machine;
    test::writeAll(machine.support() + "/settings.json",
                   R"({"hasCompletedOnboarding": true, "replaceSystemVolumeHUD": true})");
    VeltoRun velto(machine, {});
    ASSERT_TRUE(velto.waitForLog("Velto Deck iniciado")) << velto.log().toStdString();
    EXPECT_FALSE(velto.log().contains("Teclas de volume interceptadas"));
    ASSERT_EQ(test::run("xdotool", {"key", "XF86AudioRaiseVolume"}), 0);
    QTest::qWait(500);
    EXPECT_EQ(nullSinkVolume(), 19660);
    EXPECT_TRUE(velto.terminate()) << velto.log().toStdString();
}

// Whatever lies at the settings path and at a store's path, start-up finishes at once, the item is
// left as it is and named in the log, and a normal file put there afterwards loads.
TEST(VeltoBinary, OddItemsAtTheDataPathsNeitherHoldUpTheStartNorAreTouched) {
    for (const auto kind : test::allOddFiles()) {
        SCOPED_TRACE(test::oddFileName(kind));
        Machine machine;
        QDir().mkpath(machine.support());
        const QString settings = machine.support() + "/settings.json";
        const QString history = machine.support() + "/activity-history.json";
        test::makeOddFile(kind, settings, DataFileReader::defaultSizeLimit);
        test::makeOddFile(kind, history, DataFileReader::defaultSizeLimit);
        const QString settingsBefore = test::fingerprint(settings, false);
        const QString historyBefore = test::fingerprint(history, false);
        {
            QElapsedTimer clock;
            clock.start();
            VeltoRun velto(machine, {}, machine.withoutSecretService(), obeyingFileModes());
            ASSERT_TRUE(velto.waitForLog("Velto Deck iniciado", 15000)) << velto.log().toStdString();
            EXPECT_LT(clock.elapsed(), 10000);
            EXPECT_EQ(velto.log().count("Falha ao ler configurações: "), 1) << velto.log().toStdString();
            EXPECT_EQ(velto.log().count("Arquivo de dados ilegível (activity-history.json): "), 1);
            if (kind != test::OddFile::unreadable) {
                EXPECT_TRUE(velto.log().contains("settings.json não é um arquivo comum") ||
                            velto.log().contains("settings.json tem "));
                EXPECT_TRUE(velto.log().contains("activity-history.json não é um arquivo comum") ||
                            velto.log().contains("activity-history.json tem "));
            }
            EXPECT_TRUE(velto.terminate()) << velto.log().toStdString();
        }
        EXPECT_EQ(test::fingerprint(settings, false), settingsBefore);
        EXPECT_EQ(test::fingerprint(history, false), historyBefore);
        // Nothing was set aside or written beside them; the notes and the clipboard history are
        // written at quit, as always.
        EXPECT_EQ(test::entriesIn(machine.support()),
                  (QStringList{"Clipboard", "activity-history.json", "notes.json", "settings.json"}));

        // The user puts normal files in their place.
        for (const QString& path : {settings, history}) {
            ::chmod(QFile::encodeName(path).constData(), 0700);
            if (kind == test::OddFile::folder) ASSERT_TRUE(QDir(path).removeRecursively());
            else ASSERT_TRUE(QFile::remove(path));
        }
        test::writeAll(settings, R"({"panelSize":"large"})");
        const ActivityEvent event(QUuid::createUuid(), QDateTime::currentDateTimeUtc(), "checkmark", "Pronto",
                                  std::nullopt, FeedbackStyle::success, "test");
        test::writeAll(history, QByteArray::fromStdString(json::dumpCompact(Json::array({toJson(event)}))));
        {
            VeltoRun velto(machine, {}, machine.withoutSecretService());
            ASSERT_TRUE(velto.waitForLog("Velto Deck iniciado", 15000)) << velto.log().toStdString();
            EXPECT_TRUE(velto.terminate());
            EXPECT_FALSE(velto.log().contains("Falha ao ler configurações"));
        }
        EXPECT_EQ(json::parse(test::readAll(settings))["panelSize"], "large");
        const Json kept = json::parse(test::readAll(history));
        ASSERT_TRUE(kept.is_array());
        ASSERT_FALSE(kept.empty());
        EXPECT_EQ(QUuid::fromString(QString::fromStdString(kept.back()["id"].get<std::string>())), event.id);
    }
}

// Without a Secret Service nothing is sealed, so the folder's modes are all that keeps other local
// users out: after a start, `stat` shows 0700 on every folder and 0600 on every file, also on those
// an earlier version left open.
TEST(VeltoBinary, WithoutASecretServiceTheDataFolderAndEveryFileInItArePrivate) {
    Machine machine;
    const QString support = machine.support();
    test::writeAll(support + "/notes.json", "{}");
    test::writeAll(support + "/Clipboard/images/one.png", "png");
    for (const auto& [path, mode] : std::vector<std::pair<QString, mode_t>>{
             {support + "/notes.json", 0644}, {support + "/Clipboard/images/one.png", 0644},
             {support + "/Clipboard/images", 0755}, {support + "/Clipboard", 0755}, {support, 0755}})
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
    {
        VeltoRun velto(machine, {}, machine.withoutSecretService());
        ASSERT_TRUE(velto.waitForLog("Velto Deck iniciado")) << velto.log().toStdString();
        EXPECT_TRUE(velto.terminate());
    }
    QProcess stat;
    QStringList items;
    QDirIterator it(support, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) items << it.next();
    items.sort();
    ASSERT_TRUE(items.contains(support + "/settings.json"));
    ASSERT_TRUE(items.contains(support + "/activity-history.json"));
    stat.start("stat", QStringList{"--format=%F %a %n", support} + items);
    ASSERT_TRUE(stat.waitForFinished(10000));
    const QStringList lines = QString::fromUtf8(stat.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), items.size() + 1);
    for (const QString& line : lines) {
        SCOPED_TRACE(line.toStdString());
        if (line.startsWith("directory ")) EXPECT_TRUE(line.startsWith("directory 700 "));
        else EXPECT_TRUE(line.startsWith("regular file 600 ") || line.startsWith("regular empty file 600 "));
    }
}

// The new-note shortcut of the real application, pressed with xdotool: the note it starts takes
// the keys; the typed text reaches notes.json once, about 0.4 s after the last key, sealed with the
// keyring's key; text typed just before SIGTERM is in the file after the exit.
TEST(VeltoBinary, TheNewNoteShortcutStartsANoteWhoseTextIsWrittenSealedOnceAfterTheLastKey) {
    if (!inPrivateSession()) GTEST_SKIP() << "needs scripts/desktop-session";
    Machine machine;
    test::writeAll(machine.support() + "/settings.json", R"({"hasCompletedOnboarding": true})");
    QProcessEnvironment env = machine.environment();
    env.insert("VELTO_DEBUG", "1");
    VeltoRun velto(machine, {}, env);
    ASSERT_TRUE(velto.waitForLog("Velto Deck iniciado")) << velto.log().toStdString();
    ASSERT_FALSE(velto.log().contains("Atalho newNote não registrado")) << velto.log().toStdString();

    const QString file = machine.support() + "/notes.json";
    ASSERT_EQ(test::run("xdotool", {"key", "ctrl+alt+m"}), 0);
    ASSERT_TRUE(velto.waitForLog("collapsed → expanded", 10000)) << velto.log().toStdString();
    // The new, empty note is written 0.4 s after it was started.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(file); }, 10000)) << velto.log().toStdString();

    KeychainSecretStore keyring;
    const auto key = keyring.read(KeychainKeyStore::service, KeychainKeyStore::account);
    ASSERT_TRUE(key && *key);
    const DataCipher cipher = DataCipher::create(**key).value();
    const auto stored = [&] {
        const QByteArray bytes = test::readAll(file);
        EXPECT_TRUE(DataCipher::isSealed(bytes));
        return json::parse(cipher.open(bytes).value());
    };
    ASSERT_EQ(stored()["notes"].size(), 1u);
    EXPECT_EQ(stored()["notes"][0]["text"], "");

    // Each write replaces the file: a new inode.
    const auto inode = [&]() -> ino_t {
        struct stat st {};
        return ::stat(QFile::encodeName(file).constData(), &st) == 0 ? st.st_ino : 0;
    };
    const ino_t before = inode();
    QElapsedTimer clock;
    clock.start();
    ASSERT_EQ(test::run("xdotool", {"type", "--delay", "40", "Ideia para amanha #teste"}), 0);
    const qint64 lastKey = clock.elapsed();
    std::vector<qint64> writes;
    ino_t seen = before;
    while (clock.elapsed() < lastKey + 2500) {
        const ino_t now = inode();
        if (now != seen) {
            writes.push_back(clock.elapsed() - lastKey);
            seen = now;
        }
        QThread::msleep(5);
    }
    ASSERT_EQ(writes.size(), 1u) << velto.log().toStdString();
    EXPECT_GE(writes[0], 300);
    EXPECT_LE(writes[0], 1500);
    EXPECT_EQ(stored()["notes"][0]["text"], "Ideia para amanha #teste");

    // Typed and at once ended: the exit writes it.
    ASSERT_EQ(test::run("xdotool", {"type", "--delay", "10", " ok"}), 0);
    EXPECT_TRUE(velto.terminate()) << velto.log().toStdString();
    EXPECT_EQ(stored()["notes"][0]["text"], "Ideia para amanha #teste ok");
}

// studio.json as another run left it: plain (sealed as it loads, the keyring's key being at hand),
// sealed with the keyring's key (loaded as it is), and damaged (set aside under its ".corrupt-" name,
// the list empty). The store logs how many projects it loaded.
TEST(VeltoBinary, AStudioFileLoadsPlainOrSealedAndADamagedOneIsSetAside) {
    if (!inPrivateSession()) GTEST_SKIP() << "needs scripts/desktop-session";
    Machine machine;
    test::writeAll(machine.support() + "/settings.json", R"({"hasCompletedOnboarding": true})");
    const QString file = machine.support() + "/studio.json";
    const auto projectsJson = [](int count) {
        std::vector<StudioProject> projects;
        for (int i = 0; i < count; ++i) {
            CursorTrack track;
            track.samples = {{0, 0.2, 0.3}, {1, 0.4, 0.5}};
            track.clicks = {{2, 0.4, 0.5, false}};
            projects.emplace_back(QUuid::createUuid(), QStringLiteral("/home/ana/Vídeos/Gravação %1.mov").arg(i), 8,
                                  std::move(track), StudioStyle(), QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC));
        }
        return QByteArray::fromStdString(json::dumpCompact(json::encode(projects)));
    };

    const QByteArray plain = projectsJson(1);
    test::writeAll(file, plain);
    {
        VeltoRun velto(machine, {});
        ASSERT_TRUE(velto.waitForLog("Velto Deck iniciado")) << velto.log().toStdString();
        EXPECT_TRUE(velto.terminate());
        EXPECT_EQ(velto.log().count("Projetos do estúdio carregados: 1"), 1) << velto.log().toStdString();
        EXPECT_TRUE(velto.log().contains("Arquivo convertido para criptografado: studio.json"));
    }
    KeychainSecretStore keyring;
    const auto key = keyring.read(KeychainKeyStore::service, KeychainKeyStore::account);
    ASSERT_TRUE(key && *key);
    const DataCipher cipher = DataCipher::create(**key).value();
    EXPECT_EQ(cipher.open(test::readAll(file)).value(), plain);

    const QByteArray sealed = cipher.seal(projectsJson(2)).value();
    test::writeAll(file, sealed);
    {
        VeltoRun velto(machine, {});
        ASSERT_TRUE(velto.waitForLog("Velto Deck iniciado")) << velto.log().toStdString();
        EXPECT_TRUE(velto.terminate());
        EXPECT_EQ(velto.log().count("Projetos do estúdio carregados: 2"), 1) << velto.log().toStdString();
    }
    EXPECT_EQ(test::readAll(file), sealed);

    const QByteArray damaged = cipher.seal(R"([{"id":"não é um projeto"}])").value();
    test::writeAll(file, damaged);
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    {
        VeltoRun velto(machine, {});
        ASSERT_TRUE(velto.waitForLog("Velto Deck iniciado")) << velto.log().toStdString();
        EXPECT_TRUE(velto.terminate());
        EXPECT_EQ(velto.log().count("Arquivo de dados ilegível (studio.json): "), 1) << velto.log().toStdString();
        EXPECT_FALSE(velto.log().contains("Projetos do estúdio carregados"));
    }
    const qint64 after = QDateTime::currentSecsSinceEpoch();
    EXPECT_FALSE(QFileInfo::exists(file));
    const QStringList aside = QDir(machine.support()).entryList({"studio.corrupt-*.json"}, QDir::Files);
    ASSERT_EQ(aside.size(), 1) << test::entriesIn(machine.support()).join(' ').toStdString();
    const qint64 seconds = aside[0].section('-', 1).section('.', 0, 0).toLongLong();
    EXPECT_GE(seconds, before);
    EXPECT_LE(seconds, after);
    EXPECT_EQ(test::readAll(machine.support() + "/" + aside[0]), damaged);
}

// A studio-mode recording in the real binary, driven through the accessibility bus as a screen
// reader drives it: "Capturas", "Gravar", "Tela", two clicks on the screen seconds apart and a
// shortcut, "Parar". Its stop leaves one project in studio.json (sealed with the keyring's key)
// with the movie's size, both clicks and the shortcut in its track, and zooms planned from them;
// the next run loads it, and the store finds it by its movie.
TEST(VeltoBinary, AStudioRecordingsStopLeavesItsProjectWhichTheNextRunFindsByItsMovie) {
    if (!inPrivateSession()) GTEST_SKIP() << "needs scripts/desktop-session";
    ASSERT_EQ(test::run("xdotool", {"mousemove", "300", "700"}), 0);
    // Earlier tests leave the session's sink turned down or muted.
    ASSERT_EQ(test::run("pactl", {"set-default-sink", "velto_null"}), 0);
    ASSERT_EQ(test::run("pactl", {"set-sink-mute", "velto_null", "0"}), 0);
    ASSERT_EQ(test::run("pactl", {"set-sink-volume", "velto_null", "100%"}), 0);
    Machine machine;
    test::writeAll(machine.support() + "/settings.json",
                   R"({"hasCompletedOnboarding": true, "studioMode": true, "studioRecordKeys": true})");
    QProcessEnvironment env = machine.environment();
    env.insert("VELTO_DEBUG", "1");
    env.insert("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    const QString file = machine.support() + "/studio.json";
    {
        VeltoRun velto(machine, {}, env);
        ASSERT_TRUE(velto.waitForLog("Velto Deck iniciado")) << velto.log().toStdString();
        test::AccessibilityBus bus;
        ASSERT_TRUE(bus.isAvailable());
        ASSERT_EQ(test::run("xdotool", {"key", "ctrl+alt+n"}), 0);
        const auto tab = bus.find(QStringLiteral("Capturas"));
        ASSERT_TRUE(tab) << "the captures tab is not on the accessibility bus";
        ASSERT_TRUE(bus.press(*tab));
        const auto record = bus.find(QStringLiteral("Gravar"), QStringLiteral("push button"));
        ASSERT_TRUE(record);
        ASSERT_TRUE(bus.press(*record));
        const auto screen = bus.find(QStringLiteral("Tela"));
        ASSERT_TRUE(screen) << "the recording bar's \"Tela\" is not on the accessibility bus";
        ASSERT_TRUE(bus.press(*screen));
        // The first segment is being written.
        const auto segmentWritten = [&] {
            QDirIterator it(machine.path("/home/.cache"), {"*.mov", "*.mp4", "*.mkv"}, QDir::Files,
                            QDirIterator::Subdirectories);
            while (it.hasNext())
                if (it.next().contains("VeltoDeck-rec-") && it.fileInfo().size() > 0) return true;
            return false;
        };
        ASSERT_TRUE(QTest::qWaitFor(segmentWritten, 15000))
            << test::entriesIn(machine.path("/home/.cache")).join(' ').toStdString();
        QTest::qWait(500);
        // Clicks on the screen, planned as zooms around them. The menu watcher starts and stops the
        // shared pointer and key monitors around a click; the recording's listening outlives that.
        ASSERT_EQ(test::run("xdotool", {"mousemove", "500", "500", "click", "1"}), 0);
        QTest::qWait(3500);
        ASSERT_EQ(test::run("xdotool", {"mousemove", "1400", "300", "click", "1"}), 0);
        QTest::qWait(1000);
        // A shortcut typed in another application (xdotool presses it through XTest).
        ASSERT_EQ(test::run("xdotool", {"key", "ctrl+alt+Left"}), 0);
        QTest::qWait(1500);
        ASSERT_EQ(test::run("xdotool", {"key", "ctrl+alt+n"}), 0);
        // The stop button's name carries the recorded time.
        const auto stop = bus.findStartingWith(QStringLiteral("Parar · "), QStringLiteral("push button"));
        ASSERT_TRUE(stop) << "the captures' stop button is not on the accessibility bus";
        ASSERT_TRUE(bus.press(*stop));
        ASSERT_TRUE(velto.waitForLog("Estúdio: projeto criado com ", 60000)) << velto.log().toStdString();
        // Opening the editor after a studio recording is on by default: the new project opens in it.
        EXPECT_TRUE(test::waitFor([] {
            QProcess search;
            search.start("xdotool", {"search", "--onlyvisible", "--name", "^Estúdio — Gravação "});
            search.waitForFinished(5000);
            return !search.readAllStandardOutput().trimmed().isEmpty();
        }, 15000)) << velto.log().toStdString();
        EXPECT_TRUE(velto.terminate()) << velto.log().toStdString();
        EXPECT_FALSE(velto.log().contains("Falha ao salvar projetos do estúdio")) << velto.log().toStdString();
    }
    KeychainSecretStore keyring;
    const auto key = keyring.read(KeychainKeyStore::service, KeychainKeyStore::account);
    ASSERT_TRUE(key && *key);
    const DataCipher cipher = DataCipher::create(**key).value();
    const QByteArray text = cipher.open(test::readAll(file)).value();
    const auto projects = json::decode<std::vector<StudioProject>>(json::parse(text.toStdString()));
    ASSERT_EQ(projects.size(), 1u) << text.toStdString();
    const StudioProject& made = projects.front();
    EXPECT_TRUE(QFileInfo(made.videoPath).fileName().startsWith("Gravação ")) << made.videoPath.toStdString();
    EXPECT_TRUE(QFileInfo::exists(made.videoPath));
    ASSERT_TRUE(made.sourceSize);
    EXPECT_EQ(*made.sourceSize, (Size{1920, 1080}));
    EXPECT_GT(made.duration, 5.0);
    EXPECT_LT(made.duration, 20.0);
    ASSERT_EQ(made.track->clicks.size(), 2u);
    EXPECT_NEAR(made.track->clicks[0].x, 500.0 / 1920, 0.01);
    EXPECT_NEAR(made.track->clicks[0].y, 500.0 / 1080, 0.01);
    EXPECT_NEAR(made.track->clicks[1].x, 1400.0 / 1920, 0.01);
    EXPECT_NEAR(made.track->clicks[1].y, 300.0 / 1080, 0.01);
    EXPECT_GT(made.track->clicks[1].t - made.track->clicks[0].t, 3.0);
    EXPECT_FALSE(made.track->clicks[0].isRight || made.track->clicks[1].isRight);
    // The shortcut comes first; Ctrl+Alt+N, pressed to stop, may follow it.
    ASSERT_FALSE(made.track->keys.empty());
    EXPECT_EQ(made.track->keys[0].label, QStringLiteral("⌃⌥←"));
    EXPECT_GT(made.track->keys[0].t, made.track->clicks[1].t);
    EXPECT_LT(made.track->keys[0].t, made.duration);
    EXPECT_FALSE(made.track->samples.empty());
    // The zooms are the ones planned from the stored track over the stored duration, and the
    // first one holds the click.
    ASSERT_FALSE(made.zooms.empty());
    StudioProject replanned = made;
    replanned.regenerateAutoZooms();
    ASSERT_EQ(replanned.zooms.size(), made.zooms.size());
    for (size_t i = 0; i < made.zooms.size(); ++i) {
        EXPECT_TRUE(made.zooms[i].isAuto);
        EXPECT_EQ(made.zooms[i].start, replanned.zooms[i].start);
        EXPECT_EQ(made.zooms[i].end, replanned.zooms[i].end);
    }
    EXPECT_LE(made.zooms.front().start, made.track->clicks[0].t);
    EXPECT_GE(made.zooms.front().end, made.track->clicks[0].t);
    EXPECT_EQ(made.style, StudioStyle());

    {
        VeltoRun velto(machine, {}, env);
        ASSERT_TRUE(velto.waitForLog("Velto Deck iniciado")) << velto.log().toStdString();
        EXPECT_TRUE(velto.terminate());
        EXPECT_EQ(velto.log().count("Projetos do estúdio carregados: 1"), 1) << velto.log().toStdString();
    }
    SystemClock clock;
    StudioStore again(file, cipher, clock);
    const std::optional<StudioProject> found = again.project(made.videoPath);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->id, made.id);
    EXPECT_EQ(found->zooms, made.zooms);
}
