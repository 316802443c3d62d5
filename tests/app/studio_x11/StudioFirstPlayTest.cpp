// The first Play of a fresh studio project, in the application in this process over the session's
// sound server. Pressed as soon as its editor window is there (the video still opening): the
// playhead waits for the first picture, then the video plays to its end at the pace of the sound
// and the play button comes back; several fresh projects in a row, each on a video of its own, the
// first also loading the studio's codec module. Pressed once the editor has stood open a while:
// the playhead starts where it stood and the picture moves at once.

#include "app/AppCommandCenter.h"
#include "app/AppServices.h"
#include "support/SessionApplication.h"
#include "support/TestEnvironment.h"
#include "support/X11Client.h"
#include "ui/studio/StudioEditorModel.h"
#include "ui/studio/StudioEditorWindow.h"

#include <QElapsedTimer>
#include <QTest>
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

// Notes what the model shows from its making on, `at` counted from then.
class Watch {
public:
    Watch(StudioEditorModel* model, std::vector<Shown>& shown) {
        m_since.start();
        const auto note = [this, model, &shown](bool picture) {
            shown.push_back({m_since.elapsed(), model->time(), model->isPlaying(), picture});
            if (picture) m_pictures.push_back(model->frame());
        };
        m_connections = {
            QObject::connect(model, &StudioEditorModel::timeChanged, [note] { note(false); }),
            QObject::connect(model, &StudioEditorModel::playingChanged, [note] { note(false); }),
            QObject::connect(model, &StudioEditorModel::frameChanged, [note] { note(true); }),
        };
    }
    ~Watch() { stop(); }
    void stop() {
        for (const auto& c : m_connections) QObject::disconnect(c);
        m_connections.clear();
    }
    // The pictures shown, in order.
    const std::vector<QImage>& pictures() const { return m_pictures; }

private:
    QElapsedTimer m_since;
    std::vector<QMetaObject::Connection> m_connections;
    std::vector<QImage> m_pictures;
};

// Opens the clip's editor and returns its window once its project knows the clip's length.
QWidget* openEditor(AppCommandCenter& commands, const QString& clip, int number) {
    commands.openStudio(clip);
    QWidget* window = nullptr;
    EXPECT_TRUE(test::waitFor([&] {
        for (QWidget* w : StudioEditorWindow::windows())
            if (w->windowTitle().contains(QStringLiteral("clip-%1").arg(number))) window = w;
        return window != nullptr;
    }));
    if (!window) return nullptr;
    StudioEditorModel* model = StudioEditorWindow::model(window);
    EXPECT_TRUE(model);
    if (!model) return nullptr;
    EXPECT_GT(model->project().duration, 3.9);
    return window;
}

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
        QWidget* window = openEditor(commands, makeClip(dir, round), round);
        ASSERT_TRUE(window);
        StudioEditorModel* model = StudioEditorWindow::model(window);

        std::vector<Shown> shown;
        Watch watch(model, shown);
        model->togglePlay();
        ASSERT_TRUE(model->isPlaying());
        // A generous deadline for a 4 s clip: a hang fails here, not a pace.
        const bool ended = test::waitFor([&] { return !model->isPlaying(); }, 60000);
        watch.stop();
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

// The editor stands open a while before the first Play: the sound stream made with it waited all
// that time. The playhead starts from where it stood, not from how long the editor was open, and
// the picture moves within the first second.
TEST(StudioFirstPlay, AProjectPlayedAfterAWaitStartsAtItsPlayheadAndMovesAtOnce) {
    if (!inPrivateSession()) GTEST_SKIP() << "needs scripts/desktop-session";
    ASSERT_EQ(test::run("pactl", {"set-default-sink", "velto_null"}), 0);
    test::ScratchDir dir;
    // Longer than the wait: a clock that ran while the editor stood open would land inside it.
    const QString clip = dir.file("clip-9.mp4");
    ASSERT_EQ(test::run("ffmpeg", {"-hide_banner", "-loglevel", "error", "-f", "lavfi", "-i",
                                   "testsrc=size=1280x720:rate=30:duration=10", "-f", "lavfi", "-i",
                                   "sine=frequency=440:duration=10", "-c:v", "libx264", "-preset", "ultrafast",
                                   "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest", clip}),
              0);
    test::SessionApplication app("light");
    QWidget* window = openEditor(app.delegate->services()->commands(), clip, 9);
    ASSERT_TRUE(window);
    StudioEditorModel* model = StudioEditorWindow::model(window);
    ASSERT_TRUE(test::waitFor([&] { return !model->frame().isNull(); }));
    QTest::qWait(5000);
    const double playhead = model->time();
    const QImage before = model->frame();

    std::vector<Shown> shown;
    Watch watch(model, shown);
    QElapsedTimer since;
    since.start();
    model->togglePlay();
    // A picture other than the one shown at the press, within the second.
    const auto moved = [&] {
        return std::any_of(watch.pictures().begin(), watch.pictures().end(),
                           [&](const QImage& p) { return p != before; });
    };
    const bool movedInTime = test::waitFor(moved, 1000);
    const qint64 movedAfter = since.elapsed();
    // And the rest of the second.
    test::waitFor([&] { return since.elapsed() >= 1000; }, 2000);
    watch.stop();
    model->togglePlay();
    EXPECT_TRUE(movedInTime) << "the picture stood " << movedAfter << " ms\n" << story(shown);

    // Every time shown in that second lies within a second of the playhead.
    ASSERT_FALSE(shown.empty());
    for (const Shown& s : shown) {
        EXPECT_GE(s.time, playhead - 1e-9) << story(shown);
        EXPECT_LE(s.time, playhead + 1.2) << story(shown);
    }
    // It ran on: the last time shown lies past the playhead.
    EXPECT_GT(shown.back().time, playhead + 0.2) << story(shown);
}
