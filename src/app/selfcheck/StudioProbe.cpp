#include "app/selfcheck/StudioProbe.h"

#include "core/logging/Log.h"
#include "system/capture/ScreenStream.h"
#include "system/studio/StudioMedia.h"
#include "system/studio/StudioRenderer.h"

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

void run(const QString& output, const QString& video, std::function<void()> done) {
    QObject* app = QCoreApplication::instance();
    QThreadPool::globalInstance()->start([output, video, app, done = std::move(done)]() mutable {
        std::optional<double> duration;
        std::optional<Size> size;
        if (ScreenStream* stream = ScreenStream::instance())
            if (const auto info = stream->inspect(video)) {
                if (info->seconds > 0) duration = info->seconds;
                if (info->videoTracks > 0 && !info->videoSize.isEmpty())
                    size = Size{double(info->videoSize.width()), double(info->videoSize.height())};
            }
        const StudioProject made = project(video, duration, size, QDateTime::currentDateTimeUtc());
        const StudioRenderer renderer(made, 1);
        std::optional<QImage> source;
        if (StudioMedia* media = StudioMedia::instance()) {
            if (auto frame = media->frameAt(video, frameTime)) source = StudioMedia::image(*frame);
            else Log::notice(Log::app(), QStringLiteral("Estúdio: sem quadro de %1: %2").arg(video, frame.error()));
        }
        if (source && !source->isNull()) {
            const QString path = framePath(output);
            if (!renderer.render(*source, frameTime).save(path, "PNG"))
                Log::notice(Log::app(), QStringLiteral("Estúdio: não foi possível gravar %1").arg(path));
        }
        QMetaObject::invokeMethod(app, [done = std::move(done)] { done(); }, Qt::QueuedConnection);
    });
}

}  // namespace velto::StudioProbe
