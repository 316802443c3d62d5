#include "ui/studio/StudioMediaPorts.h"

#include "core/files/JobProgress.h"
#include "core/logging/Log.h"
#include "core/support/Clock.h"
#include "core/support/WorkerPools.h"
#include "system/capture/ScreenStream.h"
#include "system/codecs/Codecs.h"
#include "system/studio/StudioExport.h"
#include "system/studio/StudioPlayer.h"
#include "system/studio/StudioWallpapers.h"
#include "ui/kit/ChooserEntries.h"
#include "ui/studio/StudioListing.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QThreadPool>

#include <cmath>

namespace velto {

namespace {

// Runs `action` on the main thread, after everything posted before it.
void onMain(std::function<void()> action) {
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(action), Qt::QueuedConnection);
}

std::optional<MovieInfo> inspect(const Codecs& codecs, const QString& path) {
    ScreenStream* stream = codecs.screenStream();
    if (!stream) return std::nullopt;
    auto info = stream->inspect(path);
    if (!info) return std::nullopt;
    return *info;
}

}  // namespace

StudioMediaComposer::StudioMediaComposer(const Codecs& codecs, Clock& clock, Workspace* workspace,
                                         std::function<std::optional<QString>()> desktopPicture,
                                         UnfinishedOutputs* unfinished)
    : m_codecs(codecs), m_clock(clock), m_workspace(workspace), m_desktopPicture(std::move(desktopPicture)), m_unfinished(unfinished) {}

StudioMediaComposer::~StudioMediaComposer() = default;

void StudioMediaComposer::compose(const StudioProject& project,
                                  std::function<void(std::shared_ptr<const EditorComposition>)> done) {
    done(std::make_shared<const EditorComposition>(EditorComposition{project}));
}

void StudioMediaComposer::thumbnails(const QString& videoPath, double duration,
                                     std::function<void(QList<QImage>)> done) {
    WorkerPools::files()->start([videoPath, duration, done = std::move(done)]() mutable {
        QList<QImage> images = StudioPlayer::thumbnails(videoPath, std::isfinite(duration) ? std::max(duration, 0.0) : 0);
        onMain([images = std::move(images), done = std::move(done)] { done(images); });
    });
}

void StudioMediaComposer::wallpapers(std::function<void(QList<EditorWallpaper>)> done) {
    const std::optional<QString> current = m_desktopPicture ? m_desktopPicture() : std::nullopt;
    WorkerPools::files()->start([current, done = std::move(done)]() mutable {
        QList<EditorWallpaper> found;
        for (const QString& path : StudioWallpapers::available(current, StudioWallpapers::folders())) {
            QImage image = StudioWallpapers::thumbnail(path, 180);
            if (!image.isNull()) found.append({path, std::move(image)});
        }
        onMain([found = std::move(found), done = std::move(done)] { done(found); });
    });
}

void StudioMediaComposer::sourceSize(const QString& videoPath, std::function<void(std::optional<Size>)> done) {
    WorkerPools::files()->start([codecs = m_codecs, videoPath, done = std::move(done)]() mutable {
        std::optional<Size> size;
        if (const auto info = inspect(codecs, videoPath); info && info->videoTracks > 0 && !info->videoSize.isEmpty())
            size = Size{double(info->videoSize.width()), double(info->videoSize.height())};
        onMain([size, done = std::move(done)] { done(size); });
    });
}

void StudioMediaComposer::duration(const QString& videoPath, std::function<void(std::optional<double>)> done) {
    WorkerPools::files()->start([codecs = m_codecs, videoPath, done = std::move(done)]() mutable {
        std::optional<double> seconds;
        if (const auto info = inspect(codecs, videoPath); info && std::isfinite(info->seconds)) seconds = info->seconds;
        onMain([seconds, done = std::move(done)] { done(seconds); });
    });
}

void StudioMediaComposer::exportMovie(const StudioProject& project, const QString& target,
                                      std::function<void(double)> progress,
                                      std::function<void(std::expected<QString, QString>)> done) {
    Workspace* workspace = m_workspace;
    Clock* clock = &m_clock;
    UnfinishedOutputs* unfinished = m_unfinished;
    if (!workspace) {
        onMain([done = std::move(done)] { done(std::unexpected(StudioExport::writeFailedText)); });
        return;
    }
    WorkerPools::jobs()->start([project, target, workspace, clock, unfinished, progress = std::move(progress),
                                          done = std::move(done)]() mutable {
        // Reports are posted in the order they are made, all before the result.
        auto shared = std::make_shared<std::function<void(double)>>(std::move(progress));
        JobProgress reports(*clock, [shared](std::optional<double> fraction, std::optional<QString>) {
            if (fraction) onMain([shared, value = *fraction] { (*shared)(value); });
        });
        auto written = StudioExport::run(project, target, *workspace, reports, 0, unfinished);
        std::expected<QString, QString> result =
            written ? std::expected<QString, QString>(*written)
                    : std::expected<QString, QString>(std::unexpect, written.error().description());
        if (!written) Log::error(Log::app(), QStringLiteral("Estúdio: exportação falhou: %1").arg(result.error()));
        onMain([result = std::move(result), done = std::move(done)] { done(result); });
    });
}

StudioPlayerAdapter::StudioPlayerAdapter(AudioPlayback& playback, Clock& clock)
    : m_player(std::make_unique<StudioPlayer>(playback, clock)) {
    QObject::connect(m_player.get(), &StudioPlayer::timeChanged, m_player.get(), [this](double seconds) {
        if (onTime) onTime(seconds);
    });
    QObject::connect(m_player.get(), &StudioPlayer::frameChanged, m_player.get(), [this](const QImage& frame, double) {
        if (onFrame) onFrame(frame);
    });
    QObject::connect(m_player.get(), &StudioPlayer::failed, m_player.get(), [](const QString& message) {
        Log::error(Log::app(), QStringLiteral("Estúdio: a prévia não pôde ler o vídeo: %1").arg(message));
    });
}

StudioPlayerAdapter::~StudioPlayerAdapter() = default;

std::unique_ptr<EditorPlayer> StudioPlayerMaker::makePlayer() {
    return std::make_unique<StudioPlayerAdapter>(m_playback, m_clock);
}

bool StudioPlayerAdapter::hasItem() const { return m_player->hasProject(); }

void StudioPlayerAdapter::install(std::shared_ptr<const EditorComposition> composition, double seekTo) {
    m_player->setProject(composition->project);
    if (seekTo != composition->project.trimStart) m_player->seek(seekTo);
}

void StudioPlayerAdapter::exchange(std::shared_ptr<const EditorComposition> composition) {
    m_player->setProject(composition->project);
}

void StudioPlayerAdapter::play() { m_player->play(); }

void StudioPlayerAdapter::pause() { m_player->pause(); }

bool StudioPlayerAdapter::isPlaying() const { return m_player->isPlaying(); }

double StudioPlayerAdapter::currentTime() const { return m_player->time(); }

void StudioPlayerAdapter::seek(double seconds) { m_player->seek(seconds); }

void StudioPlayerAdapter::setViewSize(QSize pixels) { m_player->setViewSize(pixels); }

std::optional<QString> DialogExportChooser::chooseExportFile(const QString& proposedName, const QString& folder) {
    QFileDialog dialog(m_parent, studio_texts::saveDialogTitle, folder);
    kit::writeEntriesInAppLocale(dialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(studio_texts::exportFilter);
    dialog.setDefaultSuffix(QStringLiteral("mp4"));
    dialog.setWindowModality(Qt::WindowModal);
    dialog.selectFile(proposedName);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty() || files.first().isEmpty()) return std::nullopt;
    return files.first();
}

}  // namespace velto
