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
#include "support/TestEnvironment.h"
#include "support/X11Client.h"
#include "system/capture/CaptureActions.h"
#include "system/capture/ScreenRecorder.h"
#include "ui/capture/RecordingBar.h"
#include "ui/capture/RegionSelector.h"
#include "ui/kit/NotchActionButton.h"
#include "ui/menubar/StatusItemController.h"
#include "ui/modules/captures/CapturesView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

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
    services.captureActions().setStudioHandOff(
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
