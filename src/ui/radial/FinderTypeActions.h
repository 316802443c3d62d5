#pragma once

// The file-manager ring for a selection of one kind (PDFs, images or videos): some standard items
// give way to that kind's tools, each offering its variants (levels, formats, presets) as
// children, and the ring ends with "Mais ações", all the file tools in the notch. A variant starts
// a job beside its sources. Main thread; the jobs' work runs on the job center's workers.

#include "ui/radial/FinderCompression.h"
#include "ui/radial/RadialItem.h"
#include "ui/radial/RadialServices.h"

#include <QList>
#include <QUrl>

#include <optional>
#include <vector>

namespace velto {

class JobProgress;
enum class PDFCompression;

namespace FinderTypeActions {

enum class FileKind { pdf, image, video, other };

// By the name alone: "pdf" in any case, else the type its extension names.
FileKind kind(const QUrl& file);

// The eight items for a selection of one kind, built over the standard ring's eight `base` items
// (copy path, convert, compress or extract, share, information, new folder, quick look, notch);
// none for an empty, mixed or "other" selection.
std::optional<std::vector<RadialItem>> items(const QList<QUrl>& files, const RadialFileServices& services,
                                             const std::vector<RadialItem>& base);

// "Mais ações": the files in the notch with all their tools.
RadialItem moreActions(const QList<QUrl>& files, const RadialFileServices& services);

// The PDF compression job's work: each file at `level` in turn, those that cannot be made smaller
// counted as unchanged.
JobResult compressPDFs(const QStringList& paths, PDFCompression level, JobProgress& progress);

}  // namespace FinderTypeActions
}  // namespace velto
