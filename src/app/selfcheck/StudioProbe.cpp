#include "app/selfcheck/StudioProbe.h"

#include "core/activity/ActivityCenter.h"
#include "core/files/WorkFolder.h"
#include "core/logging/Log.h"
#include "core/studio/StudioStore.h"
#include "core/support/Clock.h"
#include "core/support/WorkerPools.h"
#include "platform/linux/PulsePlayback.h"
#include "system/capture/ScreenStream.h"
#include "system/codecs/Codecs.h"
#include "system/studio/StudioMedia.h"
#include "system/studio/StudioRenderer.h"
#include "ui/kit/Kit.h"
#include "ui/studio/StudioEditorModel.h"
#include "ui/studio/StudioEditorView.h"
#include "ui/studio/StudioMediaPorts.h"
#include "ui/studio/StudioWidgets.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTimer>
#include <QUuid>
#include <QVBoxLayout>

#include <QCoreApplication>
#include <QFileInfo>
#include <QMetaObject>
#include <QThreadPool>

#include <cmath>

namespace velto::StudioProbe {

CursorTrack madeUpTrack(double duration) {
    CursorTrack track;
    const long long last = std::isfinite(duration) && duration > 0 ? (long long)(std::floor(duration * 30 + 1e-9)) : 0;
    track.samples.reserve(size_t(last + 1));
    for (long long i = 0; i <= last; ++i) {
        const double t = i / 30.0;
        track.samples.push_back({t, 0.3 + 0.1 * std::sin(t), 0.4 + 0.05 * std::cos(t)});
    }
    track.clicks = {{1.2, 0.4, 0.4, false}, {2.0, 0.42, 0.42, false}};
    return track;
}

QString framePath(const QString& output) {
    const QFileInfo info(output);
    const QString name = info.fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString stem = dot > 0 ? name.left(dot) : name;
    const QString folder = output.left(output.size() - name.size());
    return folder + stem + QStringLiteral(".quadro.png");
}

StudioProject project(const QString& video, std::optional<double> duration, std::optional<Size> sourceSize,
                      const QDateTime& now) {
    const double length = duration && std::isfinite(*duration) && *duration > 0 ? *duration : fallbackDuration;
    StudioProject p(QUuid::createUuid(), video, length, madeUpTrack(length), StudioStyle(), now);
    p.sourceSize = sourceSize;
    p.style.background = StudioBackground::wallpaper(wallpaper);
    return p;
}

namespace {

// What the run holds while the editor is up: the private container's store, the editor and its
// view, off every screen.
struct Run {
    // The self-check runs without the container: the modules are its own.
    Codecs codecs;
    QString output;
    QString video;
    std::optional<double> duration;
    std::optional<Size> size;
    std::unique_ptr<ActivityCenter> activity;
    std::unique_ptr<StudioStore> studio;
    std::unique_ptr<StudioMediaComposer> composer;
    std::unique_ptr<AudioPlayback> playback;
    std::unique_ptr<StudioEditorModel> model;
    std::unique_ptr<QWidget> host;
    Clock* clock = nullptr;
    std::function<void()> done;
};

// The private container's folders: a fresh folder in the temporary folder with "support", "caches"
// and "tmp" (a failure to make them leaves the store in memory).
std::optional<QString> containerFolder() {
    const QString root = systemTemporaryFolder() + QStringLiteral("/VeltoDeckStudioProbe-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QDir dir;
    bool made = true;
    for (const char* sub : {"support", "caches", "tmp"}) made = dir.mkpath(root + u'/' + QLatin1String(sub)) && made;
    if (!made) return std::nullopt;
    return root + QStringLiteral("/support");
}

void renderFrame(const Codecs& codecs, const StudioProject& made, const QString& output) {
    const StudioRenderer renderer(made, 1);
    std::optional<QImage> source;
    if (StudioMedia* media = codecs.studioMedia()) {
        if (auto frame = media->frameAt(made.videoPath, frameTime)) source = StudioMedia::image(*frame);
        else Log::notice(Log::app(), QStringLiteral("Estúdio: sem quadro de %1: %2").arg(made.videoPath, frame.error()));
    }
    if (source && !source->isNull()) {
        const QString path = framePath(output);
        if (!renderer.render(*source, frameTime).save(path, "PNG"))
            Log::notice(Log::app(), QStringLiteral("Estúdio: não foi possível gravar %1").arg(path));
    }
}

void finish(std::shared_ptr<Run> run, const StudioProject& made) {
    QPixmap picture = run->host->grab(QRect(0, 0, 1240, 800));
    if (picture.isNull() || !picture.save(run->output, "PNG"))
        Log::notice(Log::app(), QStringLiteral("Estúdio: não foi possível gravar %1").arg(run->output));
    // The frame is the project as the run built it, whatever the editor did to its copy.
    WorkerPools::files()->start([run, made]() {
        renderFrame(run->codecs, made, run->output);
        QMetaObject::invokeMethod(QCoreApplication::instance(), [run] {
            run->model->stopPlayer();
            run->model->flushSave();
            run->studio->flush();
            run->host.reset();
            run->model.reset();
            if (run->done) run->done();
        }, Qt::QueuedConnection);
    });
}

void openEditor(std::shared_ptr<Run> run) {
    kit::initialize();
    StudioProject made = project(run->video, run->duration, run->size, QDateTime::currentDateTimeUtc());
    const std::optional<QString> support = containerFolder();
    Clock& clock = *run->clock;
    run->activity = std::make_unique<ActivityCenter>(std::nullopt, 30, clock);
    run->studio = std::make_unique<StudioStore>(
        support ? std::optional<QString>(*support + QStringLiteral("/studio.json")) : std::nullopt, std::nullopt,
        clock);
    run->composer = std::make_unique<StudioMediaComposer>(run->codecs, clock, nullptr);
    StudioEditorModel::Ports ports;
    ports.studio = run->studio.get();
    ports.activity = run->activity.get();
    ports.clock = &clock;
    ports.composer = run->composer.get();
    // The desktop's sound server when there is one; the snapshot needs none.
    run->playback = std::make_unique<PulsePlayback>();
    ports.player = std::make_unique<StudioPlayerAdapter>(*run->playback, clock);
    run->model = std::make_unique<StudioEditorModel>(made, std::move(ports));
    run->model->seek(editorTime);
    run->model->setTab(StudioTab::frame);
    if (!run->model->project().zooms.empty()) run->model->setSelectedZoom(run->model->project().zooms.front().id);

    run->host = std::make_unique<QWidget>(nullptr, Qt::Window);
    run->host->setAttribute(Qt::WA_DontShowOnScreen);
    run->host->setPalette(studio_colours::palette(false, QApplication::palette()));
    auto* layout = new QVBoxLayout(run->host.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new StudioEditorView(*run->model, nullptr));
    run->host->setGeometry(-20000, -20000, 1240, 800);
    run->host->show();
    QTimer::singleShot(int(snapshotWait * 1000), run->host.get(), [run, made] { finish(run, made); });
}

}  // namespace

void run(const QString& output, const QString& video, Clock& clock, std::function<void()> done) {
    auto state = std::make_shared<Run>();
    state->clock = &clock;
    state->output = output;
    state->video = video;
    state->done = std::move(done);
    WorkerPools::files()->start([state]() {
        if (ScreenStream* stream = state->codecs.screenStream())
            if (const auto info = stream->inspect(state->video)) {
                if (info->seconds > 0) state->duration = info->seconds;
                if (info->videoTracks > 0 && !info->videoSize.isEmpty())
                    state->size = Size{double(info->videoSize.width()), double(info->videoSize.height())};
            }
        QMetaObject::invokeMethod(QCoreApplication::instance(), [state] { openEditor(state); }, Qt::QueuedConnection);
    });
}

}  // namespace velto::StudioProbe
