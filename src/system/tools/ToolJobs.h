#pragma once

// The work of the tool forms' jobs: what runs in the job's task after the run button, over the
// file engines, and the result it ends with. Each takes copies of the form's choices; none touches
// a widget. Worker thread (the job's), except where a step says it hops to the main thread.

#include "core/files/JobCenter.h"
#include "system/fileprocessing/ImageJobOptions.h"
#include "system/fileprocessing/PDFCompression.h"
#include "system/fileprocessing/PDFExportFormat.h"
#include "system/fileprocessing/VideoPreset.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace velto {

class JobProgress;
class TextRecognizer;

namespace ToolJobs {

using Destination = std::optional<QString>;

// Every image through the image engine; `before` is the sources' total measured at the press.
JobResult images(const QStringList& paths, const ImageJobOptions& options, std::int64_t before, JobProgress& progress);

// Each PDF compressed in turn. With several, a file that cannot be made smaller is skipped and
// counted; when none could be, the job fails with the engine's text, as a single file does. The
// cancel request is looked at before each file.
JobResult compressPDFs(const QStringList& paths, PDFCompression level, const Destination& destination,
                       JobProgress& progress);

// Each PDF exported in turn; the first error ends the job.
JobResult convertPDFs(const QStringList& paths, PDFExportFormat format, double dpi, const Destination& destination,
                      TextRecognizer& recognizer, JobProgress& progress);

JobResult merge(const QStringList& order, const Destination& destination, JobProgress& progress);
JobResult split(const QString& path, int perPart, const Destination& destination, JobProgress& progress);
JobResult extractPages(const QString& path, const std::vector<int>& selection, const Destination& destination);

// What the extraction job asks of the rest of the application, on the main thread.
struct ExtractionSteps {
    // Moves the archive to the Trash; whether it got there. Runs on the job's thread: the archive
    // may lie on a share that stopped answering.
    std::function<bool(const QString& archive)> trash;
    // Drops the shelf's entries whose file is gone.
    std::function<void()> forgetMissingFiles;
    // The archive needs a password (`wrong`: the one given was refused): asks for it and, when one
    // is typed, starts the next job with it.
    std::function<void(bool wrong)> askPassword;
};
// Extracts one archive (at most 20 GiB), sends it to the Trash and ends with "Extraído"; a
// protected archive asks for its password and ends with "Senha necessária" or "Senha incorreta".
JobResult extract(const QString& archive, const Destination& destination, const std::optional<QString>& password,
                  const ExtractionSteps& steps, JobProgress& progress);

JobResult zip(const QStringList& paths, const QString& name, const Destination& destination, JobProgress& progress);
// `date` is the one the form's preview used, so that the names match what it showed.
JobResult batchRename(const QStringList& paths, const QString& pattern, std::int64_t start, const QDateTime& date,
                      JobProgress& progress);
// Each video in turn with the preset; `before` is the sources' total measured at the press.
JobResult videos(const QStringList& paths, VideoPreset preset, const Destination& destination, std::int64_t before,
                 JobProgress& progress);
JobResult imagesToPDF(const QStringList& paths, const Destination& destination, JobProgress& progress);
// Each document to an A4 PDF; the cancel request is looked at before each file.
JobResult documentsToPDF(const QStringList& paths, const Destination& destination, JobProgress& progress);
JobResult organize(const QStringList& paths, JobProgress& progress);

// Runs `action` on the main thread and waits for it; at once when called there.
void onMainThread(const std::function<void()>& action);

}  // namespace ToolJobs
}  // namespace velto
