// Exports of clips FFmpeg's command line makes (with sound, without, with two audio streams),
// read back by ffprobe; a damaged clip, and the file an export replaces.

#include "system/studio/StudioExport.h"
#include "core/activity/ActivityCenter.h"
#include "core/files/FileNaming.h"
#include "core/files/UnfinishedOutputs.h"
#include "core/support/Clock.h"
#include "platform/linux/LinuxWorkspace.h"
#include "platform/memory/MemoryWorkspace.h"
#include "support/SmallDisk.h"
#include "support/TestEnvironment.h"
#include "support/ToolRun.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QThreadPool>

#include <future>
#include <mutex>
#include <set>

#include <gtest/gtest.h>

using namespace velto;

namespace {

// A 3 s clip of 1280 × 720 at 30 pictures a second; `tones` audio streams of a sine each; `extra`
// options for its file.
QString clip(const test::ScratchDir& dir, const QString& name, int tones, const QStringList& extra = {}) {
    const QString path = dir.file(name);
    QStringList args{"-hide_banner", "-loglevel", "error", "-f", "lavfi", "-i", "testsrc2=s=1280x720:r=30:d=3"};
    for (int i = 0; i < tones; ++i) args << "-f" << "lavfi" << "-i" << QStringLiteral("sine=f=%1:d=3:r=44100").arg(440 * (i + 1));
    args << "-map" << "0:v";
    for (int i = 0; i < tones; ++i) args << "-map" << QStringLiteral("%1:a").arg(i + 1);
    args << "-c:v" << "libx264" << "-preset" << "ultrafast" << "-pix_fmt" << "yuv420p" << "-c:a" << "aac" << extra << path;
    test::runTool("ffmpeg", args);
    return path;
}

QJsonObject probe(const QString& file) {
    return QJsonDocument::fromJson(test::runTool("ffprobe", {"-v", "error", "-show_streams", "-show_format", "-of",
                                                             "json", file}))
        .object();
}

QList<QJsonObject> streams(const QJsonObject& probed, const QString& kind) {
    QList<QJsonObject> out;
    for (const auto& s : probed["streams"].toArray())
        if (s.toObject()["codec_type"].toString() == kind) out << s.toObject();
    return out;
}

StudioProject projectOn(const QString& video, double duration = 3) {
    CursorTrack track;
    for (int i = 0; i <= 180; ++i) track.samples.push_back({i / 60.0, 0.3 + i / 600.0, 0.5});
    track.clicks = {{1.0, 0.4, 0.5, false}};
    StudioProject p(QUuid::createUuid(), video, duration, std::move(track), StudioStyle(),
                    QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC));
    p.sourceSize = Size{1280, 720};
    p.style.resolution = StudioResolution::fullHD;
    return p;
}

struct Progress {
    std::vector<double> seen;
    JobProgress progress{Clock::system(), [this](std::optional<double> f, std::optional<QString>) {
                             if (f) seen.push_back(*f);
                         }};
};

}  // namespace

TEST(StudioExport, WritesH264HighAtTheCanvasAndRateWithTheSoundOnlyWhenThereIsSound) {
    test::ScratchDir dir;
    MemoryWorkspace workspace;
    struct Case {
        const char* name;
        int tones;
        StudioResolution resolution;
        std::int64_t fps;
        QSize canvas;
        const char* rate;
    };
    const Case cases[] = {
        {"com som", 1, StudioResolution::fullHD, 15, QSize(1920, 1140), "24/1"},
        {"sem som", 0, StudioResolution::uhd, 30, QSize(3840, 2280), "30/1"},
        {"dois sons", 2, StudioResolution::fullHD, 60, QSize(1920, 1140), "60/1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StudioProject p = projectOn(clip(dir, QString::fromUtf8(c.name) + ".mp4", c.tones));
        p.style.resolution = c.resolution;
        p.style.fps = c.fps;
        p.trimStart = 0.5;
        p.trimEnd = 2.5;
        const QString target = dir.file(QString::fromUtf8(c.name) + " final.mp4");
        Progress progress;
        const auto written = StudioExport::run(p, target, workspace, progress.progress, 4);
        ASSERT_TRUE(written) << written.error().message.toStdString();
        EXPECT_EQ(*written, target);

        const QJsonObject probed = probe(target);
        const auto video = streams(probed, "video");
        ASSERT_EQ(video.size(), 1);
        EXPECT_EQ(video[0]["codec_name"].toString(), "h264");
        EXPECT_EQ(video[0]["profile"].toString(), "High");
        EXPECT_EQ(QSize(video[0]["width"].toInt(), video[0]["height"].toInt()), c.canvas);
        EXPECT_EQ(video[0]["r_frame_rate"].toString(), c.rate);
        EXPECT_EQ(video[0]["color_space"].toString(), "bt709");
        EXPECT_EQ(video[0]["pix_fmt"].toString(), "yuv420p");
        EXPECT_NEAR(probed["format"].toObject()["duration"].toString().toDouble(), 2.0, 0.06);
        const auto audio = streams(probed, "audio");
        if (c.tones == 0) {
            EXPECT_TRUE(audio.isEmpty());
        } else {
            ASSERT_EQ(audio.size(), 1);
            EXPECT_EQ(audio[0]["codec_name"].toString(), "aac");
            EXPECT_EQ(audio[0]["sample_rate"].toString(), "48000");
            EXPECT_EQ(audio[0]["channels"].toInt(), 2);
        }
        // Progress grows, stays below 1 while writing, and ends at 1.
        ASSERT_FALSE(progress.seen.empty());
        EXPECT_EQ(progress.seen.back(), 1);
        for (size_t i = 0; i + 1 < progress.seen.size(); ++i) EXPECT_LE(progress.seen[i], 0.99);
        // Nothing but the clip and the export in the folder.
        EXPECT_TRUE(QDir(dir.path()).entryList({".velto-export-*"}, QDir::Files | QDir::Hidden).isEmpty());
    }
}

TEST(StudioExport, KeyFramesAtMostTwoSecondsApartAndTheBitRateFollowsTheCanvas) {
    test::ScratchDir dir;
    MemoryWorkspace workspace;
    StudioProject p = projectOn(clip(dir, "fonte.mp4", 0));
    p.style.fps = 15;
    const QString target = dir.file("saida.mp4");
    Progress progress;
    ASSERT_TRUE(StudioExport::run(p, target, workspace, progress.progress, 2));
    const QStringList keys = QString::fromUtf8(test::runTool("ffprobe", {"-v", "error", "-select_streams", "v",
                                                                       "-show_entries", "frame=key_frame", "-of",
                                                                       "csv=p=0", target}))
                                 .split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(keys.size(), 72);  // 3 s at 24 pictures a second
    int last = -1;
    for (int i = 0; i < keys.size(); ++i)
        if (keys[i].trimmed() == "1") {
            EXPECT_LE(i - last, 48) << i;
            last = i;
        }
    EXPECT_LE(keys.size() - last, 48);
}

TEST(StudioExport, AnEmptyTrimWritesATenthOfASecond) {
    test::ScratchDir dir;
    MemoryWorkspace workspace;
    StudioProject p = projectOn(clip(dir, "fonte.mp4", 1));
    p.trimStart = 1.2;
    p.trimEnd = 0.4;
    p.style.fps = 30;
    EXPECT_EQ(StudioExport::range(p), (std::pair<double, double>{1.2, 1.3}));
    Progress progress;
    const QString target = dir.file("curto.mp4");
    ASSERT_TRUE(StudioExport::run(p, target, workspace, progress.progress, 2));
    const auto video = streams(probe(target), "video");
    ASSERT_EQ(video.size(), 1);
    EXPECT_EQ(video[0]["nb_frames"].toString(), "3");
}

// A failure's text is the system's reason in our words; without one, whether the export had begun.
// FFmpeg's and the system's own words stay in the log. Nothing of the export remains, the old
// target is untouched and the progress never reached 1.
TEST(StudioExport, AFailureSaysWhetherTheExportHadBegunAndLeavesNothing) {
    test::ScratchDir dir;
    MemoryWorkspace workspace;
    const auto cutInHalf = [&](const QString& whole, const QString& name) {
        QByteArray bytes = test::readAll(whole);
        bytes.truncate(bytes.size() / 2);
        test::writeAll(dir.file(name), bytes);
        return dir.file(name);
    };
    // The index after the pictures: half a file has none and does not open.
    const QString noIndex = cutInHalf(clip(dir, "inteira.mp4", 1), "sem índice.mp4");
    // The index first: half a file opens, and its pictures end halfway through.
    const QString indexFirst = clip(dir, "rápida.mp4", 1, {"-movflags", "+faststart"});
    const QString halfway = cutInHalf(indexFirst, "pela metade.mp4");
    test::writeAll(dir.file("saida.mp4"), "o vídeo de antes");
    struct Row {
        const char* what;
        QString source;
        QString target;
        QString text;
    };
    const Row rows[] = {
        {"the recording does not open", noIndex, dir.file("saida.mp4"), StudioExport::readFailedText},
        {"the recording breaks off", halfway, dir.file("saida.mp4"), StudioExport::readBrokenText},
        {"the folder is not there", indexFirst, dir.file("Sem pasta/saida.mp4"), "a pasta não existe mais"},
        {"the recording is gone", dir.file("sumiu.mp4"), dir.file("saida.mp4"), "o arquivo não existe mais"},
    };
    const QStringList before = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Progress progress;
        const auto written = StudioExport::run(projectOn(row.source), row.target, workspace, progress.progress, 2);
        ASSERT_FALSE(written);
        EXPECT_EQ(written.error().message, row.text);
        for (const double p : progress.seen) EXPECT_LT(p, 1);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), before);
    }
    EXPECT_EQ(test::readAll(dir.file("saida.mp4")), "o vídeo de antes");
    EXPECT_TRUE(workspace.trashed.empty());
}

// A disk that fills once the writing runs breaks the export off and says so; its partial file goes.
TEST(StudioExport, AFullDiskBreaksTheWritingOff) {
    if (!test::SmallDisk::inChild()) return test::SmallDisk::runThisTestInChild();
    test::ScratchDir dir;
    MemoryWorkspace workspace;
    const QString source = clip(dir, "fonte.mp4", 1);
    test::SmallDisk full(dir.file("cheio"), 8 << 20);
    ASSERT_TRUE(full.isMounted());
    // Room for the file's start, not for the 3 s of video (some megabytes).
    ASSERT_GT(full.fill(256 << 10), 0);
    Progress progress;
    const auto written = StudioExport::run(projectOn(source), dir.file("cheio/saida.mp4"), workspace, progress.progress, 2);
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().message, "o disco ficou cheio");
    for (const double p : progress.seen) EXPECT_LT(p, 1);
    EXPECT_EQ(QDir(dir.file("cheio")).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{".filler"});
}

TEST(StudioExport, TheReplacedFileGoesToTheTrashOnlyOnceTheNewOneIsWhole) {
    test::ScratchDir dir;
    const QString source = clip(dir, "fonte.mp4", 1);
    const StudioProject p = projectOn(source);
    const QString target = dir.file("Apresentação.mp4");

    // A refused Trash keeps the old file and leaves no new one.
    test::writeAll(target, "antigo");
    MemoryWorkspace refusing;
    refusing.refuseTrash.insert(target);
    Progress refused;
    const auto kept = StudioExport::run(p, target, refusing, refused.progress, 2);
    ASSERT_FALSE(kept);
    EXPECT_EQ(kept.error().message, StudioExport::trashRefusedText);
    EXPECT_EQ(test::readAll(target), "antigo");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);

    // The desktop's Trash takes the old one (files/ and info/), the new one takes its name.
    LinuxWorkspace workspace;
    Progress progress;
    const auto written = StudioExport::run(p, target, workspace, progress.progress, 2);
    ASSERT_TRUE(written) << written.error().message.toStdString();
    EXPECT_EQ(*written, target);
    EXPECT_EQ(streams(probe(target), "video").size(), 1);
    const QString trash = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Trash";
    const QStringList inTrash = QDir(trash + "/files").entryList({"Apresentação*.mp4"}, QDir::Files);
    ASSERT_FALSE(inTrash.isEmpty());
    bool found = false;
    for (const QString& name : inTrash)
        if (test::readAll(trash + "/files/" + name) == "antigo") {
            found = true;
            EXPECT_TRUE(QFileInfo::exists(trash + "/info/" + name + ".trashinfo"));
            QFile::remove(trash + "/files/" + name);
            QFile::remove(trash + "/info/" + name + ".trashinfo");
        }
    EXPECT_TRUE(found);

    // The recording itself is never the target, under any name.
    const QString link = dir.file("link.mp4");
    ASSERT_TRUE(QFile::link(source, link));
    for (const QString& same : {source, link}) {
        Progress refusedSame;
        const auto onSource = StudioExport::run(p, same, workspace, refusedSame.progress, 2);
        ASSERT_FALSE(onSource);
        EXPECT_EQ(onSource.error().message, StudioExport::sameAsSourceText);
    }
    EXPECT_EQ(streams(probe(source), "audio").size(), 1);
}

TEST(StudioExport, AsAJobItEndsInTheFeedOrStopsWhenCancelled) {
    test::ScratchDir dir;
    MemoryWorkspace workspace;
    ManualClock clock;
    ActivityCenter activity{std::nullopt, 7, clock};
    QThreadPool pool;
    JobCenter jobs{activity, clock, &pool};
    const StudioProject p = projectOn(clip(dir, "fonte.mp4", 1));
    const auto settle = [&] {
        pool.waitForDone();
        QCoreApplication::sendPostedEvents();
    };

    const QString target = dir.file("Demo (horizontal).mp4");
    StudioExport::start(jobs, workspace, p, target);
    settle();
    ASSERT_EQ(activity.history().size(), 1);
    EXPECT_EQ(activity.history().front().title, "Vídeo exportado");
    EXPECT_EQ(activity.history().front().detail, "Demo (horizontal).mp4");
    EXPECT_EQ(activity.history().front().source, "studio");
    EXPECT_TRUE(QFileInfo::exists(target));

    // Cancelled before it could write a picture (the pool's one thread held meanwhile): no file,
    // the old one untouched.
    const QString other = dir.file("outro.mp4");
    test::writeAll(other, "antes");
    pool.setMaxThreadCount(1);
    std::promise<void> release;
    pool.start([waiting = release.get_future().share()] { waiting.wait(); });
    const QString id = StudioExport::start(jobs, workspace, p, other);
    activity.cancel(id);
    release.set_value();
    settle();
    EXPECT_EQ(test::readAll(other), "antes");
    EXPECT_TRUE(workspace.trashed.empty());
    EXPECT_TRUE(QDir(dir.path()).entryList({".velto-export-*"}, QDir::Files | QDir::Hidden).isEmpty());
    ASSERT_EQ(activity.history().size(), 2);
    EXPECT_EQ(activity.history().front().title, "Exportar vídeo: cancelado");
}

TEST(StudioExport, TheHiddenFileIsNotedWhileItIsWrittenAndForgottenOnceNamedOrRemoved) {
    test::ScratchDir dir;
    MemoryWorkspace workspace;
    UnfinishedOutputs unfinished(dir.file("support/unfinished-outputs.json"), std::nullopt, Clock::system());
    std::mutex lock;
    std::set<QString> notedWhileWriting;
    JobProgress progress(Clock::system(), [&](std::optional<double>, std::optional<QString>) {
        const std::lock_guard guard(lock);
        for (const QString& path : unfinished.noted()) notedWhileWriting.insert(path);
    });
    const QString target = dir.file("Saídas/Apresentação.mp4");
    QDir().mkpath(dir.file("Saídas"));
    const auto written = StudioExport::run(projectOn(clip(dir, "fonte.mp4", 1)), target, workspace, progress, 2, &unfinished);
    ASSERT_TRUE(written) << written.error().message.toStdString();
    ASSERT_EQ(notedWhileWriting.size(), 1u);
    const QString hidden = *notedWhileWriting.begin();
    EXPECT_EQ(FileNaming::folderOf(hidden), dir.file("Saídas"));
    EXPECT_TRUE(UnfinishedOutputs::isHiddenName(FileNaming::fileNameOf(hidden))) << hidden.toStdString();
    EXPECT_TRUE(hidden.endsWith(".mp4"));
    EXPECT_TRUE(unfinished.noted().empty());
    EXPECT_EQ(QDir(dir.file("Saídas")).entryList(QDir::Files | QDir::Hidden), QStringList{"Apresentação.mp4"});

    // A failed export removes its hidden file and forgets it too.
    QByteArray bytes = test::readAll(dir.file("fonte.mp4"));
    bytes.truncate(bytes.size() / 2);
    test::writeAll(dir.file("cortada.mp4"), bytes);
    notedWhileWriting.clear();
    const auto failed =
        StudioExport::run(projectOn(dir.file("cortada.mp4")), dir.file("Saídas/Outra.mp4"), workspace, progress, 2, &unfinished);
    ASSERT_FALSE(failed);
    EXPECT_TRUE(unfinished.noted().empty());
    EXPECT_EQ(QDir(dir.file("Saídas")).entryList(QDir::Files | QDir::Hidden), QStringList{"Apresentação.mp4"});
}
