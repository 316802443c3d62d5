#include "system/capture/ScreenRecorder.h"

#include <gtest/gtest.h>

using namespace velto;

namespace {

// A 1920×1080 primary screen and a 1280×1024 one to its right, both 1 pixel per point; the model's
// y runs up from the primary screen's bottom.
ScreenInfo screen(quint32 id, QRect native, QRectF frame) {
    ScreenInfo s;
    s.id = id;
    s.nativeGeometry = native;
    s.frame = frame;
    return s;
}

RecordingDesktop desktop() {
    RecordingDesktop d;
    d.display = ":99";
    d.screens = {screen(11, QRect(0, 0, 1920, 1080), QRectF(0, 0, 1920, 1080)),
                 screen(22, QRect(1920, 0, 1280, 1024), QRectF(1920, 56, 1280, 1024))};
    d.soundServer = true;
    return d;
}

QString option(const CaptureInput& input, const QString& key) {
    for (const auto& [k, v] : input.options)
        if (k == key) return v;
    return {};
}

WindowInfo window(quint32 id, QRect bounds, qint64 pid, QString wmClass, QString title = {}) {
    WindowInfo w;
    w.id = id;
    w.bounds = bounds;
    w.frame = QMargins(2, 20, 2, 2);
    w.pid = pid;
    w.wmClass = std::move(wmClass);
    w.title = std::move(title);
    w.isViewable = true;
    return w;
}

}  // namespace

TEST(RecordingSources, TakeTheTargetsPixelsEvenAndInsideTheirScreen) {
    struct Case {
        const char* name;
        RecordingTarget target;
        QString url;
        QString size;
        QRectF area;
    };
    const std::vector<Case> cases{
        {"a whole display", RecordingTarget::display(11), ":99+0,0", "1920x1080", QRectF(0, 0, 1920, 1080)},
        {"the second display", RecordingTarget::display(22), ":99+1920,0", "1280x1024", QRectF(1920, 56, 1280, 1024)},
        {"a region, odd sizes made even", RecordingTarget::region(QRect(100, 200, 401, 301), 11), ":99+100,200",
         "400x300", QRectF(100, 580, 400, 300)},
        {"a region over the edge is clipped", RecordingTarget::region(QRect(1000, 900, 1500, 500), 22),
         ":99+2920,900", "280x124", QRectF(2920, 56, 280, 124)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto sources = recordingSources(c.target, {}, desktop(), 30);
        ASSERT_TRUE(sources.has_value());
        EXPECT_EQ(sources->video.format, "x11grab");
        EXPECT_EQ(sources->video.url, c.url);
        EXPECT_EQ(option(sources->video, "video_size"), c.size);
        EXPECT_EQ(option(sources->video, "framerate"), "30");
        EXPECT_EQ(option(sources->video, "draw_mouse"), "1");
        EXPECT_EQ(sources->area, c.area);
        EXPECT_TRUE(sources->audio.empty());
    }
}

TEST(RecordingSources, AWindowIsGrabbedByItsIdAndAnythingGoneIsNotFound) {
    RecordingDesktop d = desktop();
    d.window = window(0x2a00007, QRect(300, 200, 641, 481), 4242, "XTerm");
    RecordingOptions noCursor;
    noCursor.showCursor = false;
    auto sources = recordingSources(RecordingTarget::window(0x2a00007), noCursor, d, 30);
    ASSERT_TRUE(sources.has_value());
    EXPECT_EQ(sources->video.url, ":99");
    EXPECT_EQ(option(sources->video, "window_id"), QString::number(0x2a00007));
    EXPECT_EQ(option(sources->video, "video_size"), "640x480");
    EXPECT_EQ(option(sources->video, "draw_mouse"), "0");
    EXPECT_EQ(sources->area, QRectF(298, 1080 - 683, 645, 503));  // the frame, decorations included

    struct Gone {
        const char* name;
        RecordingTarget target;
        RecordingDesktop desktop;
        RecorderError error;
    };
    RecordingDesktop minimised = d;
    minimised.window->isViewable = false;
    RecordingDesktop noX11 = d;
    noX11.display.clear();
    const std::vector<Gone> gone{
        {"an unknown display", RecordingTarget::display(33), d, RecorderError::notFound},
        {"a region off its screen", RecordingTarget::region(QRect(5000, 0, 100, 100), 11), d, RecorderError::notFound},
        {"a closed window", RecordingTarget::window(0x2a00008), d, RecorderError::notFound},
        {"a minimised window", RecordingTarget::window(0x2a00007), minimised, RecorderError::notFound},
        {"no X11", RecordingTarget::display(11), noX11, RecorderError::unavailable},
    };
    for (const Gone& g : gone) {
        SCOPED_TRACE(g.name);
        auto failed = recordingSources(g.target, {}, g.desktop, 30);
        ASSERT_FALSE(failed.has_value());
        EXPECT_EQ(failed.error(), g.error);
    }
    EXPECT_EQ(describe(RecorderError::notFound), "A tela ou janela escolhida não está mais disponível.");
}

TEST(RecordingSources, SystemSoundIsTheMonitorAndTheMicrophoneNeverOne) {
    RecordingOptions both;
    both.systemAudio = true;
    both.microphone = true;
    RecordingDesktop d = desktop();
    d.microphone = "alsa_input.usb-mic";
    auto sources = recordingSources(RecordingTarget::display(11), both, d, 30);
    ASSERT_TRUE(sources.has_value());
    ASSERT_EQ(sources->audio.size(), 2u);
    EXPECT_EQ(sources->audio[0].format, "pulse");
    EXPECT_EQ(sources->audio[0].url, "@DEFAULT_MONITOR@");
    EXPECT_EQ(sources->audio[1].url, "alsa_input.usb-mic");
    EXPECT_EQ(option(sources->audio[1], "sample_rate"), "48000");

    d.microphone.reset();  // the default input is a monitor, or there is none
    EXPECT_EQ(recordingSources(RecordingTarget::display(11), both, d, 30)->audio.size(), 1u);
    d.soundServer = false;
    EXPECT_TRUE(recordingSources(RecordingTarget::display(11), both, d, 30)->audio.empty());
}

TEST(RecordableWindows, AreViewableNormalWindowsWiderThan120OfOtherProcesses) {
    WindowInfo dialog = window(5, QRect(0, 0, 400, 300), 10, "Gimp", "Abrir");
    dialog.type = WindowInfo::Type::dialog;
    WindowInfo hidden = window(6, QRect(0, 0, 400, 300), 10, "Gimp", "Camadas");
    hidden.isViewable = false;
    const std::vector<WindowInfo> windows{
        window(1, QRect(0, 0, 800, 600), 10, "XTerm", "bash"),
        window(2, QRect(0, 0, 120, 600), 10, "XTerm", "estreita"),
        window(3, QRect(0, 0, 121, 600), 10, "XTerm"),
        window(4, QRect(0, 0, 800, 600), 99, "velto", "Velto Deck"),
        dialog,
        hidden,
        window(7, QRect(0, 0, 800, 600), 10, "", "sem classe"),
    };
    const std::vector<RecordableWindow> expected{{1, "bash", "XTerm"}, {3, "", "XTerm"}};
    EXPECT_EQ(recordableWindows(windows, 99), expected);
}
