#include "ui/studio/StudioMediaPorts.h"

#include "core/files/JobProgress.h"
#include "core/logging/Log.h"
#include "core/support/Clock.h"
#include "system/capture/ScreenStream.h"
#include "system/studio/StudioExport.h"
#include "system/studio/StudioMedia.h"
#include "system/studio/StudioRenderer.h"
#include "system/studio/StudioWallpapers.h"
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

std::optional<MovieInfo> inspect(const QString& path) {
    ScreenStream* stream = ScreenStream::instance();
    if (!stream) return std::nullopt;
    auto info = stream->inspect(path);
    if (!info) return std::nullopt;
    return *info;
}

// The preview draws at half the 1080p canvas: sharp enough for the window, four times cheaper.
constexpr double previewFactor = 0.5;

}  // namespace

StudioMediaComposer::StudioMediaComposer(Clock& clock, Workspace* workspace) : m_clock(clock), m_workspace(workspace) {}

StudioMediaComposer::~StudioMediaComposer() = default;

void StudioMediaComposer::compose(const StudioProject& project,
                                  std::function<void(std::shared_ptr<const EditorComposition>)> done) {
    done(std::make_shared<const EditorComposition>(EditorComposition{project}));
}

void StudioMediaComposer::thumbnails(const QString& videoPath, double duration,
                                     std::function<void(QList<QImage>)> done) {
    QThreadPool::globalInstance()->start([videoPath, duration, done = std::move(done)]() mutable {
        QList<QImage> images;
        if (StudioMedia* media = StudioMedia::instance()) {
            const double length = std::isfinite(duration) ? std::max(duration, 0.0) : 0;
            for (int i = 0; i < 18; ++i) {
                auto frame = media->frameAt(videoPath, (i + 0.5) * length / 18);
                if (!frame) continue;
                const QImage image = StudioMedia::image(*frame);
                if (image.isNull()) continue;
                images.append(image.scaled(320, 200, Qt::KeepAspectRatio, Qt::SmoothTransformation));
            }
        }
        onMain([images = std::move(images), done = std::move(done)] { done(images); });
    });
}

void StudioMediaComposer::wallpapers(std::function<void(QList<EditorWallpaper>)> done) {
    QThreadPool::globalInstance()->start([done = std::move(done)]() mutable {
        QList<EditorWallpaper> found;
        for (const QString& path : StudioWallpapers::available(std::nullopt, StudioWallpapers::folders())) {
            QImage image = StudioWallpapers::thumbnail(path, 180);
            if (!image.isNull()) found.append({path, std::move(image)});
        }
        onMain([found = std::move(found), done = std::move(done)] { done(found); });
    });
}

void StudioMediaComposer::sourceSize(const QString& videoPath, std::function<void(std::optional<Size>)> done) {
    QThreadPool::globalInstance()->start([videoPath, done = std::move(done)]() mutable {
        std::optional<Size> size;
        if (const auto info = inspect(videoPath); info && info->videoTracks > 0 && !info->videoSize.isEmpty())
            size = Size{double(info->videoSize.width()), double(info->videoSize.height())};
        onMain([size, done = std::move(done)] { done(size); });
    });
}

void StudioMediaComposer::duration(const QString& videoPath, std::function<void(std::optional<double>)> done) {
    QThreadPool::globalInstance()->start([videoPath, done = std::move(done)]() mutable {
        std::optional<double> seconds;
        if (const auto info = inspect(videoPath); info && std::isfinite(info->seconds)) seconds = info->seconds;
        onMain([seconds, done = std::move(done)] { done(seconds); });
    });
}

void StudioMediaComposer::exportMovie(const StudioProject& project, const QString& target,
                                      std::function<void(double)> progress,
                                      std::function<void(std::expected<QString, QString>)> done) {
    Workspace* workspace = m_workspace;
    Clock* clock = &m_clock;
    if (!workspace) {
        onMain([done = std::move(done)] { done(std::unexpected(StudioExport::writeFailedText)); });
        return;
    }
    QThreadPool::globalInstance()->start([project, target, workspace, clock, progress = std::move(progress),
                                          done = std::move(done)]() mutable {
        // Reports are posted in the order they are made, all before the result.
        auto shared = std::make_shared<std::function<void(double)>>(std::move(progress));
        JobProgress reports(*clock, [shared](std::optional<double> fraction, std::optional<QString>) {
            if (fraction) onMain([shared, value = *fraction] { (*shared)(value); });
        });
        auto written = StudioExport::run(project, target, *workspace, reports);
        std::expected<QString, QString> result =
            written ? std::expected<QString, QString>(*written)
                    : std::expected<QString, QString>(std::unexpect, written.error().description());
        if (!written) Log::error(Log::app(), QStringLiteral("Estúdio: exportação falhou: %1").arg(result.error()));
        onMain([result = std::move(result), done = std::move(done)] { done(result); });
    });
}

RenderedPreviewPlayer::RenderedPreviewPlayer(Clock& clock, QObject* parent)
    : QObject(parent), m_clock(clock), m_pool(std::make_unique<QThreadPool>()) {
    m_pool->setMaxThreadCount(1);
    m_ticker.setInterval(1000 / 30);
    connect(&m_ticker, &QTimer::timeout, this, &RenderedPreviewPlayer::tick);
}

RenderedPreviewPlayer::~RenderedPreviewPlayer() {
    m_alive->store(false);
    m_ticker.stop();
    m_pool->clear();
    m_pool->waitForDone();
}

void RenderedPreviewPlayer::setComposition(std::shared_ptr<const EditorComposition> composition) {
    m_composition = std::move(composition);
    m_renderer = std::make_shared<const StudioRenderer>(m_composition->project, previewFactor);
}

void RenderedPreviewPlayer::install(std::shared_ptr<const EditorComposition> composition, double seekTo) {
    setComposition(std::move(composition));
    seek(seekTo);
}

void RenderedPreviewPlayer::exchange(std::shared_ptr<const EditorComposition> composition) {
    setComposition(std::move(composition));
}

void RenderedPreviewPlayer::play() {
    if (!m_composition || m_playing) return;
    m_playing = true;
    m_playStartedAt = m_clock.elapsed();
    m_playStartTime = m_time;
    m_ticker.start();
}

void RenderedPreviewPlayer::pause() {
    m_playing = false;
    m_ticker.stop();
}

void RenderedPreviewPlayer::seek(double seconds) {
    m_time = seconds;
    m_playStartedAt = m_clock.elapsed();
    m_playStartTime = seconds;
    request(seconds, true);
}

void RenderedPreviewPlayer::tick() {
    if (!m_playing || !m_composition) return;
    const double duration = m_composition->project.duration;
    m_time = m_playStartTime + (m_clock.elapsed() - m_playStartedAt);
    if (m_time >= duration) {
        // The end of the item: it stops there by itself.
        m_time = duration;
        pause();
    }
    if (onTime) onTime(m_time);
    request(m_time, false);
}

void RenderedPreviewPlayer::request(double seconds, bool reportTime) {
    if (!m_renderer) return;
    if (m_drawing) {
        m_waiting = std::make_pair(seconds, reportTime || (m_waiting && m_waiting->second));
        return;
    }
    draw(seconds, reportTime);
}

void RenderedPreviewPlayer::draw(double seconds, bool reportTime) {
    m_drawing = true;
    const QString path = m_composition->project.videoPath;
    std::shared_ptr<const StudioRenderer> renderer = m_renderer;
    auto alive = m_alive;
    QPointer<RenderedPreviewPlayer> self(this);
    m_pool->start([path, renderer, seconds, reportTime, alive, self]() {
        if (!alive->load()) return;
        QImage source;
        if (StudioMedia* media = StudioMedia::instance())
            if (auto frame = media->frameAt(path, seconds)) source = StudioMedia::image(*frame);
        QImage picture = renderer->render(source, seconds);
        onMain([self, picture = std::move(picture), seconds, reportTime] {
            if (!self) return;
            self->m_drawing = false;
            if (self->onFrame) self->onFrame(picture);
            // Only the latest seek's landing is reported: an older one would move the playhead back.
            if (reportTime && !self->m_playing && seconds == self->m_time && self->onTime) self->onTime(seconds);
            if (auto next = std::exchange(self->m_waiting, std::nullopt)) self->draw(next->first, next->second);
        });
    });
}

std::optional<QString> DialogExportChooser::chooseExportFile(const QString& proposedName, const QString& folder) {
    QFileDialog dialog(m_parent, studio_texts::saveDialogTitle, folder);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(studio_texts::exportFilter);
    dialog.setDefaultSuffix(QStringLiteral("mp4"));
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setWindowModality(Qt::WindowModal);
    dialog.selectFile(proposedName);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty() || files.first().isEmpty()) return std::nullopt;
    return files.first();
}

}  // namespace velto
