// Screen recording in the running application over the session's real screen, window manager and
// sound server (a null sink playing a tone): "Gravar" opens the bar, "Tela" records, the notch says
// "Gravando", the module pauses, the status menu resumes, the module stops, and the one listed
// movie is checked with ffprobe. Then a dragged "Área" and an xterm alone. Pictures of the bar,
// the notch and the module's header go beside the test binary (tests/recording_x11/), dark and light.

#include "app/AppDelegate.h"
#include "app/AppServices.h"
#include "core/activity/ActivityCenter.h"
#include "core/files/CaptureStore.h"
#include "support/SessionApplication.h"
#include "support/SmallDisk.h"
#include "support/TestEnvironment.h"
#include "support/X11Client.h"
#include "system/capture/CaptureActions.h"
#include "system/capture/ScreenRecorder.h"
#include "ui/capture/RecordingBar.h"
#include "ui/capture/RegionSelector.h"
#include "ui/kit/NotchActionButton.h"
#include "ui/menubar/StatusItemController.h"
#include "ui/modules/activity/ActivityView.h"
#include "ui/modules/captures/CapturesView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace velto;

namespace {

struct Probe {
    double seconds = 0;
    QString video;
    QSize size;
    QString audio;
};

Probe probe(const QString& path) {
    QProcess ffprobe;
    ffprobe.start("ffprobe", {"-v", "error", "-show_entries", "stream=codec_type,codec_name,width,height",
                              "-show_entries", "format=duration", "-of", "json", path});
    EXPECT_TRUE(ffprobe.waitForFinished(30000));
    const QJsonObject root = QJsonDocument::fromJson(ffprobe.readAllStandardOutput()).object();
    Probe p;
    p.seconds = root["format"].toObject()["duration"].toString().toDouble();
    for (const QJsonValue& v : root["streams"].toArray()) {
        const QJsonObject s = v.toObject();
        if (s["codec_type"] == "video" && p.video.isEmpty()) {
            p.video = s["codec_name"].toString();
            p.size = QSize(s["width"].toInt(), s["height"].toInt());
        } else if (s["codec_type"] == "audio" && p.audio.isEmpty()) {
            p.audio = s["codec_name"].toString();
        }
    }
    return p;
}

// The loudness of the movie's sound, in dB (silence is -91).
double meanVolume(const QString& path) {
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", {"-hide_banner", "-i", path, "-map", "0:a:0", "-af", "volumedetect", "-f", "null", "-"});
    EXPECT_TRUE(ffmpeg.waitForFinished(30000));
    const QString log = QString::fromUtf8(ffmpeg.readAllStandardError());
    const qsizetype at = log.indexOf("mean_volume: ");
    if (at < 0) return -200;
    return log.mid(at + 13).section(' ', 0, 0).toDouble();
}

QAbstractButton* barButton(RecordingBar& bar, const QString& name) {
    if (!bar.panel()) return nullptr;
    for (QAbstractButton* b : bar.panel()->findChildren<QAbstractButton*>())
        if (b->accessibleName() == name) return b;
    return nullptr;
}

}  // namespace

class RecordingInNotch : public ::testing::TestWithParam<const char*> {};

TEST_P(RecordingInNotch, RecordsPausesResumesAndStopsIntoOneListedMovie) {
    const QString theme = QString::fromLatin1(GetParam());
    ASSERT_EQ(test::run("xdotool", {"mousemove", "300", "700"}), 0);
    // Earlier tests leave the session's sink turned down or muted; the tone must reach its monitor whole.
    ASSERT_EQ(test::run("pactl", {"set-default-sink", "velto_null"}), 0);
    ASSERT_EQ(test::run("pactl", {"set-sink-mute", "velto_null", "0"}), 0);
    ASSERT_EQ(test::run("pactl", {"set-sink-volume", "velto_null", "100%"}), 0);
    // A tone into the null sink, for the system sound to hear.
    QProcess tone;
    tone.start("ffmpeg", {"-v", "error", "-re", "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000", "-f", "pulse",
                          "-device", "velto_null", "tom"});
    ASSERT_TRUE(tone.waitForStarted());
    test::SessionApplication app(theme, R"("recordSystemAudio": true, "studioMode": true, "studioRecordKeys": true)");
    AppServices& services = *app.delegate->services();
    ScreenRecorder& recorder = services.recorder();
    CaptureStore& captures = services.captures();
    std::optional<CursorTrack> track;
    // The track is taken here in place of the studio's intake.
    QObject::disconnect(&services.captureActions(), &CaptureActions::studioRecordingFinished, nullptr, nullptr);
    QObject::connect(&services.captureActions(), &CaptureActions::studioRecordingFinished,
                     [&](const QString&, const CursorTrack& t, double) { track = t; });

    // "Gravar" closes the panel and opens the bar.
    CapturesView* view = app.openModule<CapturesView>(QStringLiteral("captures"));
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->recordButton()->isVisible());
    EXPECT_EQ(view->recordButton()->toolTip(), "Gravar a tela (com zoom seguindo o cursor)");
    test::SessionApplication::click(view->recordButton());
    RecordingBar& bar = *app.delegate->recordingBar();
    ASSERT_TRUE(test::waitFor([&] { return bar.panel() && bar.panel()->isVisible(); }));
    ASSERT_TRUE(test::waitFor([&] { return !services.commands().isPanelOpen(); }));
    QTest::qWait(500);
    test::screenshot("recording_x11", theme + "-1-bar");
    ASSERT_NE(barButton(bar, "Zoom"), nullptr);  // studio mode's title

    // "Tela": the bar leaves and the recording starts.
    test::SessionApplication::click(barButton(bar, "Tela"));
    ASSERT_TRUE(test::waitFor([&] { return recorder.state() == ScreenRecorder::State::recording; }, 10000));
    EXPECT_FALSE(bar.panel());
    test::SessionApplication::pointerTo(300, 700);
    QTest::qWait(800);
    test::screenshot("recording_x11", theme + "-2-notch-recording");
    ASSERT_FALSE(services.activity().live().isEmpty());
    EXPECT_EQ(services.activity().live().front().title, "Gravando");

    // Clicks and a shortcut elsewhere on the screen go into the track.
    ASSERT_EQ(test::run("xdotool", {"mousemove", "500", "500", "click", "1"}), 0);
    ASSERT_EQ(test::run("xdotool", {"key", "ctrl+alt+Left"}), 0);
    QTest::qWait(2000);

    // The module pauses ...
    view = app.openModule<CapturesView>(QStringLiteral("captures"));
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->stopButton()->isVisible());
    EXPECT_FALSE(view->recordButton()->isVisible());
    EXPECT_TRUE(view->stopButton()->title().startsWith("Parar · 0:0")) << view->stopButton()->title().toStdString();
    EXPECT_EQ(view->pauseButton()->title(), "Pausar");
    test::screenshot("recording_x11", theme + "-3-header-recording");
    test::SessionApplication::click(view->pauseButton());
    ASSERT_TRUE(test::waitFor([&] { return recorder.state() == ScreenRecorder::State::paused; }, 10000));
    ASSERT_TRUE(test::waitFor([&] { return view->pauseButton()->title() == "Retomar"; }));
    QTest::qWait(300);
    test::screenshot("recording_x11", theme + "-4-header-paused");
    EXPECT_EQ(services.activity().live().front().title, "Gravação pausada");
    test::SessionApplication::pointerTo(300, 700);
    ASSERT_TRUE(test::waitFor([&] { return !services.commands().isPanelOpen(); }));
    QTest::qWait(1500);

    // ... the status menu resumes ...
    app.delegate->statusItem()->perform(StatusMenuAction::togglePause);
    ASSERT_TRUE(test::waitFor([&] { return recorder.state() == ScreenRecorder::State::recording; }, 10000));
    QTest::qWait(3000);

    // ... and the module stops.
    view = app.openModule<CapturesView>(QStringLiteral("captures"));
    ASSERT_NE(view, nullptr);
    test::SessionApplication::click(view->stopButton());
    ASSERT_TRUE(test::waitFor([&] { return captures.items().size() == 1; }, 60000));
    EXPECT_TRUE(services.activity().live().isEmpty());
    const CaptureItem movie = captures.items().front();
    EXPECT_EQ(movie.kind, CaptureItem::Kind::recording);
    EXPECT_TRUE(QFileInfo(movie.path).fileName().startsWith("Gravação ")) << movie.path.toStdString();
    const Probe whole = probe(movie.path);
    EXPECT_EQ(whole.video, "h264");
    EXPECT_EQ(whole.size, QSize(1920, 1080));
    // The recorded time without the pause, as the list keeps it.
    ASSERT_TRUE(movie.duration);
    EXPECT_GT(*movie.duration, 5.0);
    EXPECT_NEAR(whole.seconds, *movie.duration, 1.0);
    EXPECT_EQ(whole.audio, "aac");
    EXPECT_GT(meanVolume(movie.path), -40.0);
    EXPECT_FALSE(recorder.lastError()) << recorder.lastError()->toStdString();
    ASSERT_TRUE(track);
    ASSERT_FALSE(track->clicks.empty());
    EXPECT_NEAR(track->clicks.front().x, 500.0 / 1920, 0.01);
    EXPECT_NEAR(track->clicks.front().y, 500.0 / 1080, 0.01);
    std::vector<QString> keys;
    for (const TrackKeyEvent& k : track->keys) keys.push_back(k.label);
    EXPECT_EQ(keys, std::vector<QString>{"⌃⌥←"});

    // "Área": a 400 × 300 drag records exactly that.
    test::SessionApplication::pointerTo(300, 700);
    QTest::qWait(300);
    services.commands().openRecordingBar();
    ASSERT_TRUE(test::waitFor([&] { return bar.panel() && bar.panel()->isVisible(); }));
    QTest::qWait(300);
    test::SessionApplication::click(barButton(bar, "Área"));
    SelectionOverlay* overlay = nullptr;
    ASSERT_TRUE(test::waitFor([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* o = qobject_cast<SelectionOverlay*>(w); o && o->isVisible()) overlay = o;
        return overlay != nullptr;
    }, 5000));
    QTest::qWait(300);
    test::SessionApplication::pointerTo(600, 300);
    ASSERT_EQ(test::run("xdotool", {"mousedown", "1"}), 0);
    test::SessionApplication::pointerTo(800, 450);
    test::SessionApplication::pointerTo(1000, 600);
    ASSERT_EQ(test::run("xdotool", {"mouseup", "1"}), 0);
    ASSERT_TRUE(test::waitFor([&] { return recorder.state() == ScreenRecorder::State::recording; }, 10000));
    QTest::qWait(1500);
    services.captureActions().stopRecording();
    ASSERT_TRUE(test::waitFor([&] { return captures.items().size() == 2; }, 60000));
    EXPECT_EQ(probe(captures.items().front().path).size, QSize(400, 300));

    // An xterm alone: listed among the windows (ours are not), recorded at its own size.
    QProcess xterm;
    xterm.start("xterm", {"-geometry", "60x16+1100+150", "-title", "alvo", "-bg", "#3a2a50"});
    ASSERT_TRUE(xterm.waitForStarted());
    std::optional<RecordableWindow> target;
    ASSERT_TRUE(test::waitFor([&] {
        for (const RecordableWindow& w : recorder.availableWindows())
            if (w.title == "alvo") target = w;
        return target.has_value();
    }, 10000));
    for (const RecordableWindow& w : recorder.availableWindows()) EXPECT_NE(w.app, "velto") << w.title.toStdString();
    EXPECT_EQ(target->app, "XTerm");
    const std::optional<WindowInfo> info = services.windows().window(target->id);
    ASSERT_TRUE(info);
    services.captureActions().startRecording(RecordingTarget::window(target->id));
    ASSERT_TRUE(test::waitFor([&] { return recorder.state() == ScreenRecorder::State::recording; }, 10000));
    QTest::qWait(1500);
    services.captureActions().stopRecording();
    ASSERT_TRUE(test::waitFor([&] { return captures.items().size() == 3; }, 60000));
    EXPECT_EQ(probe(captures.items().front().path).size,
              QSize(info->bounds.width() & ~1, info->bounds.height() & ~1));
    xterm.terminate();
    xterm.waitForFinished(3000);
    tone.kill();
    tone.waitForFinished(3000);
}

INSTANTIATE_TEST_SUITE_P(Themes, RecordingInNotch, ::testing::Values("dark", "light"));

namespace {

// What ffprobe says of the first video stream's rate.
QString frameRate(const QString& path) {
    QProcess ffprobe;
    ffprobe.start("ffprobe", {"-v", "error", "-select_streams", "v:0", "-show_entries", "stream=r_frame_rate", "-of",
                              "default=noprint_wrappers=1:nokey=1", path});
    EXPECT_TRUE(ffprobe.waitForFinished(30000));
    return QString::fromUtf8(ffprobe.readAllStandardOutput()).trimmed();
}

// Lets the event loop run until `ms` have passed since `from`.
void waitUntil(const QElapsedTimer& from, qint64 ms) {
    while (from.elapsed() < ms) QTest::qWait(int(std::min<qint64>(20, ms - from.elapsed())));
}

}  // namespace

// The recording runs from each click, whatever the sound server makes the inputs wait for: with
// the system's sound on, 3 s, a pause of 2 s and 3 s more make a movie of 6 s, over a sink
// playing a tone and over a silent one.
class RecordingFromTheClick : public ::testing::TestWithParam<bool> {};

TEST_P(RecordingFromTheClick, ThreeSecondsAPauseAndThreeMoreMakeSixSeconds) {
    const bool toneOn = GetParam();
    ASSERT_EQ(test::run("pactl", {"set-default-sink", "velto_null"}), 0);
    ASSERT_EQ(test::run("pactl", {"set-sink-mute", "velto_null", "0"}), 0);
    ASSERT_EQ(test::run("pactl", {"set-sink-volume", "velto_null", "100%"}), 0);
    QProcess tone;
    if (toneOn) {
        tone.start("ffmpeg", {"-v", "error", "-re", "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000", "-f",
                              "pulse", "-device", "velto_null", "tom"});
        ASSERT_TRUE(tone.waitForStarted());
        QTest::qWait(500);
    }
    test::SessionApplication app("dark", R"("recordSystemAudio": true, "studioMode": false)");
    AppServices& services = *app.delegate->services();
    CaptureStore& captures = services.captures();
    CaptureActions& actions = services.captureActions();
    ASSERT_FALSE(services.screens().screens().empty());
    test::SessionApplication::pointerTo(300, 700);
    QTest::qWait(300);

    // Each step is timed from its own click, not from the recorder's state.
    QElapsedTimer click;
    click.start();
    actions.startRecording(RecordingTarget::display(services.screens().screens().front().id));
    waitUntil(click, 3000);
    click.restart();
    actions.pauseRecording();
    waitUntil(click, 2000);
    click.restart();
    actions.resumeRecording();
    waitUntil(click, 3000);
    actions.stopRecording();
    ASSERT_TRUE(test::waitFor([&] { return captures.items().size() == 1; }, 60000));
    const QString movie = captures.items().front().path;
    EXPECT_NEAR(probe(movie).seconds, 6.0, 0.5);
    EXPECT_EQ(probe(movie).audio, "aac");
    EXPECT_EQ(frameRate(movie), "60/1");
    if (toneOn) EXPECT_GT(meanVolume(movie), -40.0);
    if (tone.state() != QProcess::NotRunning) {
        tone.kill();
        tone.waitForFinished(3000);
    }
}

INSTANTIATE_TEST_SUITE_P(Sinks, RecordingFromTheClick, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Tom" : "Silencio"; });

// What the feed says of a recording that failed, photographed in both palettes: one cut short
// by a full disk (the movie of what was recorded listed), and one a crash left whose segments
// could not be moved into a missing captures folder (where they stay). Runs with a small disk
// of its own in place of the caches folder.
class FailedRecordingInFeed : public ::testing::TestWithParam<const char*> {};

TEST_P(FailedRecordingInFeed, SaysWhatHappenedAndWhatWasKept) {
    if (!test::SmallDisk::inChild()) return test::SmallDisk::runThisTestInChild();
    const QString theme = QString::fromLatin1(GetParam());
    const QString caches = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + "/Velto Deck";
    test::SmallDisk disk(caches, 16 << 20);
    ASSERT_TRUE(disk.isMounted());
    // A crash's leftover, whose captures folder is gone (its place is a file now).
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::HomeLocation) + "/Gravações";
    test::writeAll(pictures, "não é uma pasta");
    const QString leftover = caches + "/VeltoDeck-rec-0D7E3F1A-0000-4000-8000-000000000006";
    test::writeAll(leftover + "/manifest.json",
                   QJsonDocument(QJsonObject{{"movie", pictures + "/Gravação 2025-03-04 às 10.20.30.mov"}}).toJson());
    test::writeAll(leftover + "/parte-1.mov", "segment");

    test::SessionApplication app(theme, R"("recordSystemAudio": false, "studioMode": false)");
    AppServices& services = *app.delegate->services();
    ASSERT_TRUE(test::waitFor([&] { return services.activity().history().size() == 1; }, 10000));
    EXPECT_EQ(services.activity().history().front().title, "Gravação não salva");

    // A recording whose segment root fills after its first fragment.
    test::SessionApplication::pointerTo(300, 700);
    services.captureActions().startRecording(RecordingTarget::display(services.screens().screens().front().id));
    ASSERT_TRUE(test::waitFor([&] { return services.recorder().state() == ScreenRecorder::State::recording; }, 10000));
    QString segment;
    for (const QString& name : QDir(caches).entryList({"VeltoDeck-rec-*"}, QDir::Dirs))
        if (caches + "/" + name != leftover) segment = caches + "/" + name + "/parte-1.mov";
    ASSERT_FALSE(segment.isEmpty());
    // The encoder is slow to fill a fragment on a busy machine.
    ASSERT_TRUE(test::waitFor([&] { return QFileInfo(segment).size() > 64 * 1024; }, 60000));
    ASSERT_GT(disk.fill(), 0);
    ASSERT_TRUE(test::waitFor([&] { return services.captures().items().size() == 1; }, 30000));
    ASSERT_EQ(services.activity().history().size(), 2);
    const ActivityEvent interrupted = services.activity().history().front();
    EXPECT_EQ(interrupted.title, "Gravação interrompida: o disco ficou cheio");
    EXPECT_EQ(interrupted.fileURLs, QList<QUrl>{QUrl::fromLocalFile(services.captures().items().front().path)});
    disk.empty();

    test::SessionApplication::pointerTo(300, 700);
    QTest::qWait(500);
    ASSERT_NE(app.openModule<ActivityView>(QStringLiteral("activity")), nullptr);
    test::screenshot("recording_x11", theme + "-5-feed-failures");
}

INSTANTIATE_TEST_SUITE_P(Themes, FailedRecordingInFeed, ::testing::Values("dark", "light"));
