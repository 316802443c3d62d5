#pragma once

// The results the tool forms' jobs end with, worked out without running anything: their titles,
// details and output files, as the Activity module and the feed show them.
//
//   return ToolOutcomes::merged(*written);       // "PDFs combinados", the file's name

#include "core/files/JobCenter.h"
#include "system/fileprocessing/PDFExportFormat.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

namespace velto::ToolOutcomes {

// "1,2 MB → 800 KB".
QString sizeChange(std::int64_t before, std::int64_t after);
// The image job's result: "Imagem pronta" or "N imagens prontas", with the sizes, the first-frame
// note when `firstFrameOnly` of them came from moving pictures, and the metadata note when
// `metadataLost` says why some lack their source's metadata.
JobOutcome images(const QStringList& written, std::int64_t before, std::int64_t after, int firstFrameOnly = 0,
                  const QString& metadataLost = {});
// Adds " · só o primeiro quadro" to an image result's detail (to its message when it has none)
// when any picture it converted moves.
void noteFirstFrames(JobOutcome& outcome, int firstFrameOnly);
// Adds " · metadados não copiados: " and why, in the same place, when `why` is not empty.
void noteMetadataLost(JobOutcome& outcome, const QString& why);

// The totals of a compression run: original and resulting bytes of the files made smaller, the
// outputs, and how many files were already at their smallest.
struct CompressionTotals {
    std::int64_t original = 0;
    std::int64_t result = 0;
    QStringList outputs;
    int skipped = 0;
    // Pages (one-based) of the outputs kept as they were, in output order.
    std::vector<int> keptPages;
};
// "PDF 67% menor" / "2 PDFs 60% menores", with the sizes, the skip note and the pages kept as they
// were.
JobOutcome compression(const CompressionTotals& totals);

JobOutcome conversion(PDFExportFormat format, const QStringList& outputs);
// The merged file's name; when the sources' encryption could not be kept, a note that it was not.
JobOutcome merged(const QString& file, bool encryptionDropped = false);
JobOutcome split(const QStringList& parts);
JobOutcome pages(qsizetype selected, const QString& written);

// "Extraído", the result's name and " · compactado no Lixo" when the archive went to the Trash.
JobOutcome extracted(const QString& result, bool trashed);
// "Senha necessária" / "Senha incorreta", for the two password errors.
JobOutcome password(bool wrong);
JobOutcome zip(const QString& archive, std::optional<std::int64_t> size);
JobOutcome batchRenamed(const QStringList& renamed);
// "Vídeo pronto" / "N vídeos prontos", the sizes and what the outputs lack of their sources
// (VideoLosses::remark()).
JobOutcome videos(const QStringList& made, std::int64_t before, std::int64_t after, const QString& remark = {});

// The byte size of a file as the file system reports it; 0 when it cannot be read.
std::int64_t fileSize(const QString& path);
std::int64_t totalSize(const QStringList& paths);

}  // namespace velto::ToolOutcomes
