// The studio editor of the real binary in the private desktop session, driven as a user and a
// screen reader drive it: a recording opened from its captures card, played, edited, undone,
// closed, exported through the sheet and the save dialog, and ended by SIGTERM right after an
// edit. The data files are sealed with the key the application keeps in the session's keyring;
// the test opens them with that key to read what was written. The editor is pictured in the desktop's light and dark styles beside the test binary
// (studio_x11/): each tab, a selected zoom, the export sheet, the failure alert.

#include "core/files/CaptureItem.h"
#include "core/persistence/DataCipher.h"
#include "core/persistence/JsonCoding.h"
#include "core/studio/StudioProject.h"
#include "platform/linux/KeychainSecretStore.h"
#include "support/AccessibilityBus.h"
#include "support/SinkRecording.h"
#include "support/TestEnvironment.h"
#include "support/VeltoMachine.h"
#include "support/X11Client.h"
#include "system/security/KeychainKeyStore.h"

#include <QFontMetrics>
#include <QProcess>
#include <QTest>

#include <cmath>
#include <iostream>
#include <cstring>

#include <gtest/gtest.h>

using namespace velto;
using velto::test::Machine;
using velto::test::VeltoRun;

namespace {

const QString title = QStringLiteral("Estúdio — clip");

bool inPrivateSession() { return !qEnvironmentVariableIsEmpty("VELTO_DESKTOP_SESSION"); }

QString output(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished(10000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

QStringList windowsNamed(const QString& name) {
    const QString found = output("xdotool", {"search", "--onlyvisible", "--name", "^" + name + "$"});
    return found.isEmpty() ? QStringList{} : found.split('\n');
}

QSize windowSize(const QString& window) {
    const QString text = output("xdotool", {"getwindowgeometry", window});
    const qsizetype at = text.indexOf(QStringLiteral("Geometry: "));
    if (at < 0) return {};
    const QStringList wh = text.mid(at + 10).section('\n', 0, 0).split('x');
    return wh.size() == 2 ? QSize(wh[0].toInt(), wh[1].toInt()) : QSize();
}

// A 4 s clip with a moving picture and a tone, where the captures list points.
QString makeClip(const Machine& machine) {
    const QString folder = machine.path("/home/Vídeos");
    QDir().mkpath(folder);
    const QString clip = folder + "/clip.mp4";
    test::run("ffmpeg", {"-hide_banner", "-loglevel", "error", "-f", "lavfi", "-i", "testsrc=size=1280x720:rate=30:duration=4",
                         "-f", "lavfi", "-i", "sine=frequency=440:duration=4", "-c:v", "libx264", "-preset", "ultrafast",
                         "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest", clip});
    return clip;
}

QProcessEnvironment environment(const Machine& machine, const QString& clip, bool dark) {
    // The theme follows the desktop, whose scheme the key file sets.
    test::writeAll(machine.support() + "/settings.json", R"({"hasCompletedOnboarding": true, "theme": "system"})");
    CaptureSnapshot captures;
    captures.items.push_back(CaptureItem(CaptureItem::Kind::recording, clip, QDateTime(QDate(2026, 3, 10), QTime(10, 0), Qt::UTC), 4.0));
    test::writeAll(machine.support() + "/captures.json", QByteArray::fromStdString(json::dumpCompact(json::encode(captures))));
    test::writeAll(machine.path("/home/.config/glib-2.0/settings/keyfile"),
                   dark ? "[org/gnome/desktop/interface]\ncolor-scheme='prefer-dark'\n"
                        : "[org/gnome/desktop/interface]\ncolor-scheme='prefer-light'\n");
    // The session bus stays: the accessibility bus is found through it.
    QProcessEnvironment env = machine.environment();
    env.insert("GSETTINGS_BACKEND", "keyfile");
    env.insert("VELTO_DEBUG", "1");
    env.insert("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    return env;
}

// A data file's text, opened with the keyring's data key when it is sealed.
QByteArray dataFile(const QString& path) {
    const QByteArray bytes = test::readAll(path);
    if (!DataCipher::isSealed(bytes)) return bytes;
    const auto key = KeychainSecretStore().read(KeychainKeyStore::service, KeychainKeyStore::account);
    if (!key || !*key) return {};
    const auto cipher = DataCipher::create(**key);
    if (!cipher) return {};
    return cipher->open(bytes).value_or(QByteArray());
}

std::vector<StudioProject> storedProjects(const Machine& machine) {
    const QByteArray text = dataFile(machine.support() + "/studio.json");
    if (text.isEmpty()) return {};
    try {
        return json::decode<std::vector<StudioProject>>(json::parse(text.toStdString()));
    } catch (...) {
        return {};
    }
}

// The notch's captures, the clip's card, its menu's "Editar no Estúdio…".
void openFromCard(test::AccessibilityBus& bus, VeltoRun& velto) {
    ASSERT_EQ(test::run("xdotool", {"key", "ctrl+alt+n"}), 0);
    // A loaded machine can take longer than the usual wait to bring the opened panel's tree onto
    // the accessibility bus.
    const auto tab = bus.find(QStringLiteral("Capturas"), {}, 20000);
    ASSERT_TRUE(tab) << "the captures tab is not on the accessibility bus\n" << velto.log().toStdString();
    ASSERT_TRUE(bus.press(*tab));
    const auto card = bus.findContaining(QStringLiteral("clip"));
    ASSERT_TRUE(card);
    const QRect box = bus.extents(*card);
    ASSERT_FALSE(box.isEmpty());
    // The pointer lands on the card, then right-clicks it (the panel's input area after a change of
    // tab has its own test, without a session).
    ASSERT_EQ(test::run("xdotool", {"mousemove", QString::number(box.center().x()), QString::number(box.center().y())}), 0);
    QTest::qWait(300);
    ASSERT_EQ(test::run("xdotool", {"click", "3"}), 0);
    QTest::qWait(500);
    // The menu is not on the accessibility bus: its third entry, "Editar no Estúdio…", by key.
    ASSERT_EQ(test::run("xdotool", {"key", "Down", "Down", "Down", "Return"}), 0);
}

// The save dialog once it is up.
QString saveDialog() {
    QString found;
    test::waitFor([&] {
        const QStringList windows = windowsNamed(QStringLiteral("Salvar vídeo"));
        if (!windows.isEmpty()) found = windows.front();
        return !found.isEmpty();
    }, 5000);
    return found;
}

void activate(const QString& window) { ASSERT_EQ(test::run("xdotool", {"windowactivate", "--sync", window}), 0); }

bool press(test::AccessibilityBus& bus, const QString& name) {
    const auto found = bus.find(name);
    return found && bus.press(*found);
}

// A run of the real binary with the clip in its captures list, its editor opened from the card.
struct EditorRun {
    Machine machine;
    QString clip = makeClip(machine);
    std::unique_ptr<VeltoRun> velto;
    test::AccessibilityBus bus;
    QString window;

    void open(bool dark) {
        velto = std::make_unique<VeltoRun>(machine, QStringList{}, environment(machine, clip, dark));
        ASSERT_TRUE(velto->waitForLog("Velto Deck iniciado")) << velto->log().toStdString();
        ASSERT_TRUE(bus.isAvailable());
        ASSERT_NO_FATAL_FAILURE(openFromCard(bus, *velto));
        ASSERT_TRUE(test::waitFor([] { return windowsNamed(title).size() == 1; }, 15000)) << velto->log().toStdString();
        window = windowsNamed(title).front();
    }
};

}  // namespace

TEST(StudioSession, ARecordingOpensFromItsCardPlaysUndoesAndIsWrittenAtClose) {
    if (!inPrivateSession()) GTEST_SKIP() << "needs scripts/desktop-session";
    // Earlier tests leave the session's sink turned down or muted.
    ASSERT_EQ(test::run("pactl", {"set-default-sink", "velto_null"}), 0);
    ASSERT_EQ(test::run("pactl", {"set-sink-mute", "velto_null", "0"}), 0);
    ASSERT_EQ(test::run("pactl", {"set-sink-volume", "velto_null", "100%"}), 0);
    EditorRun run;
    ASSERT_NO_FATAL_FAILURE(run.open(true));
    Machine& machine = run.machine;
    VeltoRun& velto = *run.velto;
    test::AccessibilityBus& bus = run.bus;
    const QString window = run.window;
    EXPECT_EQ(windowSize(window), QSize(1240, 800));
    // Shrunk, it stays at its minimum.
    ASSERT_EQ(test::run("xdotool", {"windowsize", "--sync", window, "600", "400"}), 0);
    QTest::qWait(300);
    const QSize shrunk = windowSize(window);
    EXPECT_GE(shrunk.width(), 980);
    EXPECT_GE(shrunk.height(), 640);
    ASSERT_EQ(test::run("xdotool", {"windowsize", window, "1240", "800"}), 0);

    // A second open brings the same window.
    ASSERT_NO_FATAL_FAILURE(openFromCard(bus, velto));
    QTest::qWait(1000);
    ASSERT_EQ(windowsNamed(title).size(), 1);
    EXPECT_EQ(windowsNamed(title).front(), window);
    ASSERT_EQ(storedProjects(machine).size(), 1u);

    // Space plays: the playhead's time text moves on and the tone reaches the session's sink.
    activate(window);
    const auto clock = bus.findContaining(QStringLiteral(" / 0:04.0"));
    ASSERT_TRUE(clock);
    const QString before = bus.name(*clock);
    test::SinkRecording heard;
    ASSERT_TRUE(heard.waitUntilRecording());
    ASSERT_EQ(test::run("xdotool", {"key", "space"}), 0);
    EXPECT_TRUE(test::waitFor([&] { return bus.name(*clock) != before; }, 5000)) << before.toStdString();
    QTest::qWait(1500);
    ASSERT_EQ(test::run("xdotool", {"key", "space"}), 0);
    EXPECT_GT(heard.louder(0.03f), 24000u) << "samples heard: " << heard.samples().size();

    // Ctrl+Z takes back an aspect change (the saved project says so after the save's delay).
    const auto aspectIs = [&](StudioAspect aspect) {
        const auto projects = storedProjects(machine);
        return projects.size() == 1 && projects.front().style.aspect == aspect;
    };
    ASSERT_TRUE(press(bus, QStringLiteral("Quadrado")));
    ASSERT_TRUE(test::waitFor([&] { return aspectIs(StudioAspect::square); }, 3000));
    activate(window);
    ASSERT_EQ(test::run("xdotool", {"key", "ctrl+z"}), 0);
    EXPECT_TRUE(test::waitFor([&] { return aspectIs(StudioAspect::horizontal); }, 3000));
    // Closing (Ctrl+W) writes at once, well before the save's delay.
    ASSERT_TRUE(press(bus, QStringLiteral("Vertical")));
    activate(window);
    ASSERT_EQ(test::run("xdotool", {"key", "ctrl+w"}), 0);
    ASSERT_TRUE(test::waitFor([] { return windowsNamed(title).isEmpty(); }, 3000));
    EXPECT_TRUE(test::waitFor([&] { return aspectIs(StudioAspect::vertical); }, 300))
        << int(storedProjects(machine).front().style.aspect) << velto.log().toStdString();
    EXPECT_TRUE(velto.terminate());
}

TEST(StudioSession, AnEditJustBeforeSigtermIsWritten) {
    if (!inPrivateSession()) GTEST_SKIP() << "needs scripts/desktop-session";
    EditorRun run;
    ASSERT_NO_FATAL_FAILURE(run.open(false));
    ASSERT_TRUE(test::waitFor([&] { return storedProjects(run.machine).size() == 1; }, 5000));
    ASSERT_TRUE(press(run.bus, QStringLiteral("Quadrado")));
    EXPECT_TRUE(run.velto->terminate());
    const auto projects = storedProjects(run.machine);
    ASSERT_EQ(projects.size(), 1u);
    EXPECT_EQ(projects.front().style.aspect, StudioAspect::square);
}

// The export through the sheet and the save dialog, and the alert of a failed one; the editor
// pictured on the way in the light and the dark style.
TEST(StudioSession, ExportsThroughTheSheetAndTheDialogAndPicturesTheEditor) {
    if (!inPrivateSession()) GTEST_SKIP() << "needs scripts/desktop-session";
    for (const bool dark : {false, true}) {
        const QString suffix = dark ? "-dark" : "-light";
        EditorRun run;
        ASSERT_NO_FATAL_FAILURE(run.open(dark));
        Machine& machine = run.machine;
        VeltoRun& velto = *run.velto;
        test::AccessibilityBus& bus = run.bus;
        const QString& clip = run.clip;
        const QString window = run.window;
        activate(window);
        QTest::qWait(2500);  // thumbnails and the first frame

        for (const char* tab : {"Moldura", "Corte", "Zoom", "Cursor", "Formato", "Áudio", "Atalhos"}) {
            ASSERT_TRUE(press(bus, QString::fromUtf8(tab))) << tab;
            QTest::qWait(400);
            EXPECT_FALSE(test::screenshot("studio_x11", QString::fromUtf8(tab).toLower() + suffix).isNull());
        }
        // A zoom added at the playhead is selected on the timeline.
        ASSERT_TRUE(press(bus, QStringLiteral("Zoom")));
        ASSERT_TRUE(press(bus, QStringLiteral("Adicionar zoom aqui")));
        QTest::qWait(400);
        EXPECT_FALSE(test::screenshot("studio_x11", "zoom-selected" + suffix).isNull());

        // The sheet, at 1080p and 30 fps for speed, then the dialog's proposed name.
        ASSERT_TRUE(press(bus, QStringLiteral("Exportar")));
        ASSERT_TRUE(test::waitFor([] { return !windowsNamed(QStringLiteral("Exportar vídeo")).isEmpty(); }, 5000));
        ASSERT_TRUE(press(bus, QStringLiteral("1080p")));
        ASSERT_TRUE(press(bus, QStringLiteral("30 fps")));
        QTest::qWait(300);
        EXPECT_FALSE(test::screenshot("studio_x11", "export-sheet" + suffix).isNull());
        ASSERT_TRUE(press(bus, QStringLiteral("Exportar…")));
        QString dialog = saveDialog();
        ASSERT_FALSE(dialog.isEmpty());
        QTest::qWait(500);
        activate(dialog);
        ASSERT_EQ(test::run("xdotool", {"key", "Return"}), 0);
        const QString exported = QFileInfo(clip).absolutePath() + "/clip (horizontal).mp4";
        ASSERT_TRUE(test::waitFor([&] { return QFileInfo(exported).size() > 0; }, 60000)) << velto.log().toStdString();
        ASSERT_TRUE(bus.find(QStringLiteral("Mostrar vídeo"), QString(), 60000)) << velto.log().toStdString();
        EXPECT_GT(output("ffprobe", {"-v", "error", "-show_entries", "stream=codec_name", "-of", "csv=p=0", exported})
                      .split('\n')
                      .size(),
                  1);

        // Over the recording itself: the export refuses and the alert says why.
        activate(window);
        ASSERT_TRUE(press(bus, QStringLiteral("Exportar")));
        ASSERT_TRUE(test::waitFor([] { return !windowsNamed(QStringLiteral("Exportar vídeo")).isEmpty(); }, 5000));
        ASSERT_TRUE(press(bus, QStringLiteral("Exportar…")));
        QTest::qWait(800);
        dialog = saveDialog();
        ASSERT_FALSE(dialog.isEmpty());
        activate(dialog);
        ASSERT_EQ(test::run("xdotool", {"key", "ctrl+a"}), 0);
        ASSERT_EQ(test::run("xdotool", {"type", "--delay", "20", "clip.mp4"}), 0);
        ASSERT_EQ(test::run("xdotool", {"key", "Return"}), 0);
        QTest::qWait(600);
        // The dialog asks before it replaces: yes.
        const auto yes = bus.find(QStringLiteral("Yes"), QStringLiteral("push button"), 3000);
        const auto sim = yes ? yes : bus.find(QStringLiteral("Sim"), QStringLiteral("push button"), 3000);
        ASSERT_TRUE(sim);
        ASSERT_TRUE(bus.press(*sim));
        ASSERT_TRUE(bus.find(QStringLiteral("Não foi possível exportar"), QString(), 30000)) << velto.log().toStdString();
        QTest::qWait(400);
        EXPECT_FALSE(test::screenshot("studio_x11", "export-failed" + suffix).isNull());
        // Its title stands whole in the window manager's bar: the alert is at least as wide as the
        // title in the bar's font (openbox's: sans, bold, 8 points) beside the bar's four buttons.
        const QStringList alerts = windowsNamed(QStringLiteral("Não foi possível exportar"));
        ASSERT_EQ(alerts.size(), 1);
        QFont barFont(QStringLiteral("Sans"));
        barFont.setPointSize(8);
        barFont.setBold(true);
        const QFontMetrics bar(barFont);
        EXPECT_GE(windowSize(alerts.front()).width(),
                  bar.horizontalAdvance(QStringLiteral("Não foi possível exportar")) + 5 * (bar.height() + 6));
        ASSERT_EQ(test::run("xdotool", {"key", "Return"}), 0);
        EXPECT_TRUE(velto.terminate());
        const QByteArray history = dataFile(machine.support() + "/activity-history.json");
        EXPECT_EQ(history.count("Vídeo exportado"), 1) << history.toStdString();
        EXPECT_TRUE(QFileInfo::exists(clip));
    }
}
