#include "system/tools/ToolJobs.h"

#include "core/files/JobProgress.h"
#include "system/fileprocessing/ArchiveProcessor.h"
#include "system/fileprocessing/DocumentConverter.h"
#include "system/fileprocessing/FileOperations.h"
#include "system/fileprocessing/ImageProcessor.h"
#include "system/fileprocessing/PDFProcessor.h"
#include "system/fileprocessing/VideoProcessor.h"
#include "system/tools/ToolOutcomes.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QThread>

namespace velto::ToolJobs {

namespace {

QString fileName(const QString& path) { return QFileInfo(path).fileName(); }

template <class E>
JobResult failed(const E& error) {
    return std::unexpected(error.toJobError());
}

}  // namespace

void onMainThread(const std::function<void()>& action) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) {
        action();
        return;
    }
    QMetaObject::invokeMethod(app, action, Qt::BlockingQueuedConnection);
}

JobResult images(const QStringList& paths, const ImageJobOptions& options, std::int64_t before, JobProgress& progress) {
    auto written = ImageProcessor::process(paths, options, progress);
    if (!written) return failed(written.error());
    return ToolOutcomes::images(written->paths, before, ToolOutcomes::totalSize(written->paths), written->firstFrameOnly,
                                written->metadataLost);
}

JobResult compressPDFs(const QStringList& paths, PDFCompression level, const Destination& destination,
                       JobProgress& progress) {
    const qsizetype n = paths.size();
    ToolOutcomes::CompressionTotals totals;
    std::optional<PDFJobError> lastNotSmaller;
    for (qsizetype i = 0; i < n; ++i) {
        // Files written before a cancel stay; the rest are not started.
        if (progress.isCancelled()) return std::unexpected(JobError::cancelled());
        progress.update(double(i) / double(n), fileName(paths[i]));
        auto done = PDFProcessor::compress(paths[i], level, destination, progress);
        if (done) {
            totals.outputs.append(done->url);
            totals.original += done->original;
            totals.result += done->result;
            totals.keptPages.insert(totals.keptPages.end(), done->keptPages.begin(), done->keptPages.end());
            continue;
        }
        if (n != 1 && done.error().is(PDFProcessorError::Kind::notSmaller)) {
            ++totals.skipped;
            lastNotSmaller = done.error();
            continue;
        }
        return failed(done.error());
    }
    // Several files, none of them smaller: the engine's own words rather than "0 PDFs 100% menores".
    if (totals.outputs.isEmpty() && lastNotSmaller) return failed(*lastNotSmaller);
    return ToolOutcomes::compression(totals);
}

JobResult convertPDFs(const QStringList& paths, PDFExportFormat format, double dpi, const Destination& destination,
                      TextRecognizer& recognizer, JobProgress& progress) {
    QStringList outputs;
    for (const QString& pdf : paths) {
        auto written = DocumentConverter::convertPDF(pdf, format, dpi, destination, progress, recognizer);
        if (!written) return failed(written.error());
        outputs += *written;
    }
    return ToolOutcomes::conversion(format, outputs);
}

JobResult merge(const QStringList& order, const Destination& destination, JobProgress& progress) {
    bool encryptionDropped = false;
    auto merged = PDFProcessor::merge(order, destination, progress, &encryptionDropped);
    if (!merged) return failed(merged.error());
    return ToolOutcomes::merged(*merged, encryptionDropped);
}

JobResult split(const QString& path, int perPart, const Destination& destination, JobProgress& progress) {
    auto parts = PDFProcessor::split(path, perPart, destination, progress);
    if (!parts) return failed(parts.error());
    return ToolOutcomes::split(*parts);
}

JobResult extractPages(const QString& path, const std::vector<int>& selection, const Destination& destination) {
    auto written = PDFProcessor::pages(selection, path, QStringLiteral("(páginas)"), destination, {});
    if (!written) return failed(written.error());
    return ToolOutcomes::pages(qsizetype(selection.size()), *written);
}

JobResult extract(const QString& archive, const Destination& destination, const std::optional<QString>& password,
                  const ExtractionSteps& steps, JobProgress& progress) {
    auto result = ArchiveProcessor::extract(archive, destination, password, ArchiveProcessor::defaultSizeLimit, progress);
    if (!result) {
        const ArchiveError::Kind kind = result.error().kind();
        if (kind == ArchiveError::Kind::passwordRequired || kind == ArchiveError::Kind::wrongPassword) {
            const bool wrong = kind == ArchiveError::Kind::wrongPassword;
            if (steps.askPassword) onMainThread([&] { steps.askPassword(wrong); });
            return ToolOutcomes::password(wrong);
        }
        return std::unexpected(result.error().jobError());
    }
    bool trashed = false;
    if (steps.trash) trashed = steps.trash(archive);
    if (steps.forgetMissingFiles) onMainThread(steps.forgetMissingFiles);
    return ToolOutcomes::extracted(*result, trashed);
}

JobResult zip(const QStringList& paths, const QString& name, const Destination& destination, JobProgress& progress) {
    auto archive = ArchiveProcessor::zip(paths, name, destination, progress);
    if (!archive) return std::unexpected(archive.error().jobError());
    const QFileInfo info(*archive);
    return ToolOutcomes::zip(*archive, info.exists() ? std::optional<std::int64_t>(info.size()) : std::nullopt);
}

JobResult batchRename(const QStringList& paths, const QString& pattern, std::int64_t start, const QDateTime& date,
                      JobProgress& progress) {
    auto renamed = FileOperations::batchRename(paths, pattern, start, progress, date);
    if (!renamed) return std::unexpected(renamed.error().jobError());
    return ToolOutcomes::batchRenamed(*renamed);
}

JobResult videos(const QStringList& paths, VideoPreset preset, const Destination& destination, std::int64_t before,
                 JobProgress& progress) {
    QStringList made;
    VideoLosses losses;
    for (const QString& video : paths) {
        auto out = VideoProcessor::exportVideo(video, preset, destination, progress);
        if (!out) return failed(out.error());
        made.append(out->path);
        losses |= out->losses;
    }
    return ToolOutcomes::videos(made, before, ToolOutcomes::totalSize(made), losses.remark());
}

JobResult imagesToPDF(const QStringList& paths, const Destination& destination, JobProgress& progress) {
    auto pdf = PDFProcessor::imagesToPDF(paths, destination, progress);
    if (!pdf) return failed(pdf.error());
    JobOutcome o;
    o.message = QStringLiteral("PDF criado");
    o.detail = fileName(*pdf);
    o.outputURLs = {QUrl::fromLocalFile(*pdf)};
    return o;
}

JobResult documentsToPDF(const QStringList& paths, const Destination& destination, JobProgress& progress) {
    const qsizetype n = paths.size();
    QStringList pdfs;
    for (qsizetype i = 0; i < n; ++i) {
        // PDFs made before a cancel stay; the rest are not started.
        if (progress.isCancelled()) return std::unexpected(JobError::cancelled());
        progress.update(double(i) / double(n), fileName(paths[i]));
        auto pdf = DocumentConverter::documentToPDF(paths[i], destination);
        if (!pdf) return failed(pdf.error());
        pdfs.append(*pdf);
    }
    JobOutcome o;
    o.message = pdfs.size() == 1 ? QStringLiteral("PDF criado") : QString::number(pdfs.size()) + QStringLiteral(" PDFs criados");
    if (!pdfs.isEmpty()) o.detail = fileName(pdfs.constFirst());
    for (const QString& p : pdfs) o.outputURLs.append(QUrl::fromLocalFile(p));
    return o;
}

JobResult organize(const QStringList& paths, JobProgress& progress) {
    auto folders = FileOperations::organizeByExtension(paths, progress);
    if (!folders) return std::unexpected(folders.error().jobError());
    QStringList names;
    JobOutcome o;
    o.message = QStringLiteral("Arquivos organizados");
    for (const QString& f : *folders) {
        names.append(fileName(f));
        o.outputURLs.append(QUrl::fromLocalFile(f));
    }
    o.detail = names.join(QStringLiteral(", "));
    return o;
}

}  // namespace velto::ToolJobs
