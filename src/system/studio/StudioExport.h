#pragma once

// The finished video of a studio project: the trimmed range drawn by the frame renderer at
// max(fps, 24) pictures a second (1080p, or 4K for the uhd resolution), H.264 High with the
// project's sound as AAC, in an MPEG-4 file. It never loses the file it replaces: the video is
// written to a hidden file beside the target, and only once it is complete does an existing
// target go to the Trash and the new file take its name (without replacing anything). Blocking:
// a job's work, on a worker.
//
//   StudioExport::start(jobs, workspace, project, target);   // a cancellable job; "Vídeo exportado" at the end

#include "core/files/JobCenter.h"
#include "core/files/JobProgress.h"
#include "core/studio/StudioProject.h"
#include "platform/Workspace.h"

#include <QString>

namespace velto {
class UnfinishedOutputs;
}

namespace velto::StudioExport {

inline const QString sameAsSourceText = QStringLiteral("Escolha outro nome: este arquivo é a gravação original.");
inline const QString trashRefusedText = QStringLiteral("Não foi possível mover o arquivo existente para o Lixo.");
// Only when the system gave no reason of its own: the recording or the new file could not be
// opened, so the export never began...
inline const QString readFailedText = QStringLiteral("Não foi possível ler a gravação.");
inline const QString writeFailedText = QStringLiteral("Não foi possível gravar o vídeo.");
// ...or reading or writing broke off once it had begun.
inline const QString readBrokenText = QStringLiteral("Falha ao ler a gravação.");
inline const QString writeBrokenText = QStringLiteral("Falha ao gravar o vídeo.");
inline const QString jobTitle = QStringLiteral("Exportar vídeo");
inline const QString doneTitle = QStringLiteral("Vídeo exportado");

// The picture rate of the export: the style's, at least 24 (and at most 240).
int frameRate(const StudioStyle& style);
// The renderer's factor: 2 for the uhd resolution, else 1.
double factor(const StudioStyle& style);
// The range of the source written: trimStart to trimEnd in 1/600 s, at least 0.1 s long.
std::pair<double, double> range(const StudioProject& project);

// Writes the video and returns where it lies (the target itself unless a file appeared there
// meanwhile); progress stays at most 0.99 until the file is in place, then 1. A failure or a
// cancel leaves no file of its own behind and the old target where it was. A failure's text is the
// system's reason in our words ("o disco ficou cheio", FileFailure), else one of ours above;
// FFmpeg's and the system's own words go to the log. `renderThreads` 0
// uses every processor. The hidden file written beside the target is noted in `unfinished`
// while it exists (none: not noted).
std::expected<QString, JobError> run(const StudioProject& project, const QString& target, Workspace& workspace,
                                     JobProgress& progress, int renderThreads = 0,
                                     UnfinishedOutputs* unfinished = nullptr);

// Runs the export as a job of `jobs` (source "studio", symbol "film.stack"): its progress shows
// beside the notch, a cancel stops it, and its end posts "Vídeo exportado" with the file's name.
// `workspace` must outlive the job. Main thread.
QString start(JobCenter& jobs, Workspace& workspace, const StudioProject& project, const QString& target,
              JobCenter::Finished finished = {});

}  // namespace velto::StudioExport
