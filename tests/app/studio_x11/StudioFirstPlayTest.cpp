// The first Play of a fresh studio project, pressed as soon as its editor window is there (the
// video still opening), in the application in this process over the session's sound server: the
// playhead waits for the first picture, then the video plays to its end at the pace of the sound
// and the play button comes back. Several fresh projects in a row, each on a video of its own;
// the first also loads the studio's codec module.

#include "app/AppCommandCenter.h"
#include "app/AppServices.h"
#include "support/SessionApplication.h"
#include "support/TestEnvironment.h"
#include "support/X11Client.h"
#include "ui/studio/StudioEditorModel.h"
#include "ui/studio/StudioEditorWindow.h"

#include <QElapsedTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace velto;

namespace {

bool inPrivateSession() { return !qEnvironmentVariableIsEmpty("VELTO_DESKTOP_SESSION"); }

// A 4 s clip with a moving picture and a tone.
QString makeClip(const test::ScratchDir& dir, int number) {
    const QString clip = dir.file(QStringLiteral("clip-%1.mp4").arg(number));
    EXPECT_EQ(test::run("ffmpeg", {"-hide_banner", "-loglevel", "error", "-f", "lavfi", "-i",
                                   "testsrc=size=1280x720:rate=30:duration=4", "-f", "lavfi", "-i",
                                   "sine=frequency=440:duration=4", "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt",
                                   "yuv420p", "-c:a", "aac", "-shortest", clip}),
              0);
    return clip;
}

// What the editor showed after Play, and when: the playhead and the play button's state at each
// change, and the pictures.
struct Shown {
    qint64 at;  // ms since Play
    double time;
    bool playing;
    bool picture;
};

std::string story(const std::vector<Shown>& shown) {
    std::string out;
    for (const Shown& s : shown)
        out += std::to_string(s.at) + " ms: " + (s.picture ? "picture at " : "") + std::to_string(s.time) +
               (s.playing ? " playing\n" : " paused\n");
    return out;
}

}  // namespace

TEST(StudioFirstPlay, AFreshProjectPlayedAtOnceRunsFromItsFirstPictureToItsEnd) {
    if (!inPrivateSession()) GTEST_SKIP() << "needs scripts/desktop-session";
    ASSERT_EQ(test::run("pactl", {"set-default-sink", "velto_null"}), 0);
    test::ScratchDir dir;
    test::SessionApplication app("dark");
    AppCommandCenter& commands = app.delegate->services()->commands();
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        const QString clip = makeClip(dir, round);
        commands.openStudio(clip);
        QWidget* window = nullptr;
        ASSERT_TRUE(test::waitFor([&] {
            for (QWidget* w : StudioEditorWindow::windows())
                if (w->windowTitle().contains(QStringLiteral("clip-%1").arg(round))) window = w;
            return window != nullptr;
        }));
        StudioEditorModel* model = StudioEditorWindow::model(window);
        ASSERT_TRUE(model);
        ASSERT_GT(model->project().duration, 3.9);

        std::vector<Shown> shown;
        QElapsedTimer since;
        since.start();
        const auto note = [&](bool picture) {
            shown.push_back({since.elapsed(), model->time(), model->isPlaying(), picture});
        };
        const QMetaObject::Connection connections[] = {
            QObject::connect(model, &StudioEditorModel::timeChanged, [&] { note(false); }),
            QObject::connect(model, &StudioEditorModel::playingChanged, [&] { note(false); }),
            QObject::connect(model, &StudioEditorModel::frameChanged, [&] { note(true); }),
        };
        model->togglePlay();
        ASSERT_TRUE(model->isPlaying());
        // A generous deadline for a 4 s clip: a hang fails here, not a pace.
        const bool ended = test::waitFor([&] { return !model->isPlaying(); }, 60000);
        for (const auto& c : connections) QObject::disconnect(c);
        ASSERT_TRUE(ended) << "still playing at " << model->time() << "\n" << story(shown);
        EXPECT_GE(model->time(), model->project().trimEnd - 0.1) << story(shown);

        // The playhead stood until the first picture came: it had not run on past pictures unseen.
        const auto picture = std::find_if(shown.begin(), shown.end(), [](const Shown& s) { return s.picture; });
        ASSERT_NE(picture, shown.end()) << story(shown);
        EXPECT_LE(picture->time, 0.25) << story(shown);

        // It only moved forward, and no faster than the sound plays: from its first move to the
        // end took at least the time it covered (less a margin for the ticks' granularity).
        const auto moved = std::find_if(shown.begin(), shown.end(), [](const Shown& s) { return s.time > 0; });
        ASSERT_NE(moved, shown.end()) << story(shown);
        for (auto s = shown.begin() + 1; s != shown.end(); ++s)
            EXPECT_GE(s->time, (s - 1)->time - 1e-9) << story(shown);
        const double covered = model->time() - moved->time;
        EXPECT_GE(double(shown.back().at - moved->at) / 1000, covered * 0.9 - 0.1) << story(shown);

        window->close();
        ASSERT_TRUE(test::waitFor([&] { return StudioEditorWindow::windows().isEmpty(); }));
    }
}
