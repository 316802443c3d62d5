#pragma once

#include "system/fileprocessing/PDFCompression.h"
#include "system/fileprocessing/PDFDocument.h"
#include "system/fileprocessing/PDFInfo.h"
#include "system/fileprocessing/PDFProcessorError.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <vector>

namespace velto {

class JobProgress;

// Operations on PDF files: structure through qpdf (pages are copied, never re-encoded, with their
// form fields), pictures of pages through QtPdf. Outputs go beside the (first) source or into
// `destination` under a free name, created exclusively, and a failed output is removed; sources are
// never changed. An output made from one source keeps its encryption and permissions. A damaged
// source whose page tree is lost has its pages found again, or fails with `pageless`; one qpdf
// cannot write again fails with `damaged`. Stateless; every operation may run on any thread and
// blocks while it works, at most for its time allowance (then `tooSlow`).
namespace PDFProcessor {

// The largest page picture drawn (in pixels, 256 MB of RGB32); a page that would need more is not
// drawn.
inline constexpr std::int64_t kMaxRenderPixels = 64LL * 1024 * 1024;

// How long one operation may run, by the monotonic clock: `base` seconds and more for each megabyte
// of its input and each page (where the page count is known before the work starts).
struct TimeAllowance {
    double base = 60;
    double perMegabyte = 10;
    double perPage = 2;
};

// Opens a PDF for work; a file that needs a password is `locked` (an encrypted file that opens
// without one passes), a damaged one whose pages cannot be found is `pageless`. Without the
// document module, why it cannot be had (as every operation below that needs it answers).
std::expected<PDFDocument, PDFJobError> open(const QString& path);

// The facts of a PDF, locked ones included; none when it is not a PDF.
std::optional<PDFInfo> info(const QString& path);

// "<first> (combinado).pdf": every page of each source in order, the forms of all joined. Reports
// i/n with each source's name before it, and stops there, or between pages, when cancelled.
// Sources that give no page at all: writeFailed. The output is encrypted only when every source
// is, alike; `encryptionDropped` tells when some were and the output is not.
std::expected<QString, PDFJobError> merge(const QStringList& sources, const std::optional<QString>& destination,
                                          JobProgress& progress, bool* encryptionDropped = nullptr,
                                          const TimeAllowance& allowance = {});

// "<source> <suffix>.pdf" holding the pages `indices` (zero-based, in that order, repeats allowed,
// pages that do not exist skipped), each source page in `rotations` turned by its degrees on top
// of its own rotation. No page left: writeFailed.
std::expected<QString, PDFJobError> pages(const std::vector<int>& indices, const QString& source,
                                          const QString& suffix, const std::optional<QString>& destination,
                                          const std::map<int, int>& rotations, const TimeAllowance& allowance = {});

// The folder "<source> (dividido)" (a free name) with one file per `pagesPerPart` pages (1 when
// below 2): "<source> - página N.pdf" or "<source> - páginas A-B.pdf". Returns the parts in page
// order; parts written before a failure stay. Reports start/count before each part.
std::expected<QStringList, PDFJobError> split(const QString& source, int pagesPerPart,
                                              const std::optional<QString>& destination, JobProgress& progress,
                                              const TimeAllowance& allowance = {});

// One page per image, in order, named after the one image or "Imagens" in the first image's
// folder. An image that cannot be read: ImageProcessorError::unreadable; none at all: writeFailed.
std::expected<QString, PDFJobError> imagesToPDF(const QStringList& images, const std::optional<QString>& destination,
                                                JobProgress& progress);

// The page drawn over white, fitted inside `size` with its proportions; a null image when there is
// no such page or it cannot be drawn.
QImage thumbnail(PDFDocument& document, int page, QSize size);

// Writes a new PDF at `output` (which must not exist) in which every page is one JPEG picture at
// `dpi` and `quality` (0…1) on a page of the same size. False when any page cannot be drawn
// (a page too large to draw included) or the drawing runs past its time; a partial file may then
// remain at `output`. The pages are drawn by a helper process, ended when its time is up.
bool rasterize(PDFDocument& document, const QString& output, double dpi, double quality);

struct CompressionResult {
    QString url;
    std::int64_t original = 0;
    std::int64_t result = 0;
    // The pages (one-based) of a pages-as-pictures result that stayed as they were, because their
    // picture would have lost what they show.
    std::vector<int> keptPages;
};

// "<source> (comprimido).pdf": the smallest of the candidates (images downsampled for the level;
// the document re-written; at maximum, pages as pictures) that keeps every page, when it is
// smaller than the source; else notSmaller. A page whose picture comes out blank although it shows
// text or images, or that carries filled form fields (which QtPdf does not draw), stays as it was.
// Stops between images and pages when the job is cancelled or its time is up. Works in a private
// folder removed at the end.
std::expected<CompressionResult, PDFJobError> compress(const QString& source, PDFCompression level,
                                                       const std::optional<QString>& destination,
                                                       JobProgress& progress, const TimeAllowance& allowance = {});
// The same, timed by the system's clock and never cancelled.
std::expected<CompressionResult, PDFJobError> compress(const QString& source, PDFCompression level,
                                                       const std::optional<QString>& destination);

}  // namespace PDFProcessor
}  // namespace velto
