#include "system/studio/StudioExport.h"

#include "core/files/FileFailure.h"
#include "core/files/OutputFile.h"
#include "core/files/UnfinishedOutputs.h"
#include "core/logging/Log.h"
#include "system/studio/StudioMedia.h"
#include "system/studio/StudioRenderer.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <cmath>
#include <cstring>
#include <sys/stat.h>
#include <thread>

namespace velto::StudioExport {

namespace {

double ticks(double seconds) { return std::isfinite(seconds) ? std::round(seconds * 600) / 600 : 0; }

bool sameFile(const QString& a, const QString& b) {
    struct stat sa {}, sb {};
    return ::stat(QFile::encodeName(a).constData(), &sa) == 0 && ::stat(QFile::encodeName(b).constData(), &sb) == 0 &&
           sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace

int frameRate(const StudioStyle& style) { return int(std::clamp<std::int64_t>(style.fps, 24, 240)); }

double factor(const StudioStyle& style) { return studioResolution::factor(style.resolution); }

std::pair<double, double> range(const StudioProject& project) {
    const double start = std::max(0.0, ticks(project.trimStart));
    return {start, std::max(start + 0.1, ticks(project.trimEnd))};
}

std::expected<QString, JobError> run(const StudioProject& project, const QString& target, Workspace& workspace,
                                     JobProgress& progress, int renderThreads, UnfinishedOutputs* unfinished) {
    if (sameFile(target, project.videoPath)) return std::unexpected(JobError::failed(sameAsSourceText));
    StudioMedia* media = StudioMedia::instance();
    if (!media) return std::unexpected(JobError::failed(readFailedText));

    const StudioRenderer renderer(project, factor(project.style));
    const auto [start, end] = range(project);
    const QFileInfo where(target);
    // Noted before it exists: a crash mid-export leaves a file as large as the video, which the
    // next start removes.
    const QString hidden = UnfinishedOutputs::hiddenPath(UnfinishedOutputs::Kind::exported, where.absolutePath());
    if (unfinished) unfinished->note(hidden);
    auto temporary = OutputFile::create(hidden);
    if (!temporary) {
        if (unfinished) unfinished->forget(hidden);
        Log::error(Log::app(), QStringLiteral("Estúdio: %1 não foi criado: %2").arg(target, temporary.error().description));
        return std::unexpected(JobError::failed(FileFailure::writeReason(temporary.error().code).value_or(writeFailedText)));
    }
    if (unfinished && *temporary != hidden) {
        unfinished->note(*temporary);
        unfinished->forget(hidden);
    }

    StudioMedia::ExportPlan plan;
    plan.source = project.videoPath;
    plan.output = *temporary;
    plan.width = renderer.canvas().width();
    plan.height = renderer.canvas().height();
    plan.fps = frameRate(project.style);
    plan.start = start;
    plan.end = end;
    plan.systemVolume = std::isfinite(project.style.systemVolume) ? std::clamp(project.style.systemVolume, 0.0, 4.0) : 1;
    plan.micVolume = std::isfinite(project.style.micVolume) ? std::clamp(project.style.micVolume, 0.0, 4.0) : 1;
    plan.renderThreads = renderThreads > 0 ? renderThreads : int(std::max(1u, std::thread::hardware_concurrency()));

    StudioMedia::ExportCallbacks callbacks;
    callbacks.render = [&renderer, &plan](const StudioMedia::Frame& source, double time, uchar* pixels) {
        const QImage picture(reinterpret_cast<const uchar*>(source.pixels.constData()), source.width, source.height,
                             source.width * 4, QImage::Format_RGB32);
        const QImage frame = renderer.render(picture, time);
        const size_t row = size_t(plan.width) * 4;
        for (int y = 0; y < plan.height && y < frame.height(); ++y)
            std::memcpy(pixels + row * size_t(y), frame.constScanLine(y), std::min(row, size_t(frame.bytesPerLine())));
    };
    callbacks.progress = [&progress](double fraction) { progress.update(std::min(fraction, 0.99)); };
    callbacks.isCancelled = [&progress] { return progress.isCancelled(); };

    const auto discard = [&] {
        QFile::remove(*temporary);
        if (unfinished) unfinished->forget(*temporary);
    };
    if (auto written = media->exportMovie(plan, callbacks); !written) {
        discard();
        const StudioMedia::ExportFailure& failure = written.error();
        if (failure.cancelled) return std::unexpected(JobError::cancelled());
        Log::error(Log::app(), QStringLiteral("Estúdio: falha ao exportar %1: %2").arg(target, failure.message));
        // The system's reason in our words; ours when it gave none.
        if (failure.reading)
            return std::unexpected(JobError::failed(
                FileFailure::readReason(failure.systemErrno).value_or(failure.started ? readBrokenText : readFailedText)));
        return std::unexpected(JobError::failed(
            FileFailure::writeReason(failure.systemErrno).value_or(failure.started ? writeBrokenText : writeFailedText)));
    }
    if (progress.isCancelled()) {
        discard();
        return std::unexpected(JobError::cancelled());
    }
    // Only now does the old file go, and only to the Trash.
    if (QFileInfo(target).exists() || QFileInfo(target).isSymLink()) {
        if (auto trashed = workspace.trash(target); !trashed) {
            Log::error(Log::app(), QStringLiteral("Estúdio: %1 não foi para o Lixo: %2").arg(target, trashed.error()));
            discard();
            return std::unexpected(JobError::failed(trashRefusedText));
        }
    }
    auto placed = OutputFile::moveToFreeName(*temporary, target);
    if (!placed) {
        Log::error(Log::app(), QStringLiteral("Estúdio: %1 não foi posto no lugar: %2").arg(target, placed.error().description));
        discard();
        return std::unexpected(JobError::failed(FileFailure::writeReason(placed.error().code).value_or(writeBrokenText)));
    }
    if (unfinished) unfinished->forget(*temporary);
    progress.update(1, std::nullopt, true);
    return *placed;
}

QString start(JobCenter& jobs, Workspace& workspace, const StudioProject& project, const QString& target,
              JobCenter::Finished finished) {
    return jobs.run(
        jobTitle, QStringLiteral("film.stack"), QStringLiteral("studio"),
        [project, target, &workspace](JobProgress& progress) -> JobResult {
            auto written = run(project, target, workspace, progress);
            if (!written) return std::unexpected(written.error());
            JobOutcome outcome;
            outcome.message = doneTitle;
            outcome.detail = QFileInfo(*written).fileName();
            outcome.outputURLs = {QUrl::fromLocalFile(*written)};
            outcome.symbol = QStringLiteral("film.stack");
            outcome.offerOutputs = false;
            return outcome;
        },
        std::move(finished));
}

}  // namespace velto::StudioExport
