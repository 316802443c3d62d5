#pragma once

#include "system/fileprocessing/PDFInfo.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <array>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace velto {

struct ModuleUnavailable;

// How a PDF opened for structural work: `pageless` is a damaged file whose pages cannot be found
// (a page tree that is missing or broken, and no page objects to rebuild it from).
enum class PdfOpenStatus { ok, unreadable, locked, pageless };

struct PdfOpened {
    PdfOpenStatus status = PdfOpenStatus::unreadable;
    int pageCount = 0;
};

// One page of an output: page `page` (zero-based; -1 for every page in order) of source `source`.
// With `addDegrees` the copy's rotation becomes its own plus those degrees (see PdfRotation::add).
struct PdfPageCopy {
    int source = 0;
    int page = -1;
    std::optional<int> addDegrees;
};

// Why a codec call wrote nothing: a source that does not open or whose pages cannot be read (with
// its index), a write that failed (the claimed file may hold a part of the output), a source too
// damaged to be written again, or a stop asked for by the caller's hooks.
struct PdfCodecFailure {
    enum class Kind { unreadable, locked, writeFailed, stopped, pageless, damaged };
    Kind kind = Kind::writeFailed;
    int source = 0;
};

// Asked between pages, images and objects while a codec call works; false stops the call.
using PdfKeepGoing = std::function<bool()>;

// What a codec call that wrote its output tells besides: qpdf's warnings about damage it repaired
// (the output was read back and checked before it was kept), and whether the sources' encryption
// was left out because they did not share one.
struct PdfWriteReport {
    QStringList warnings;
    bool encryptionDropped = false;
};

// What a page's own content shows, as far as a drawing of it must show it too.
struct PdfPageContent {
    bool paints = false;  // its content (and the forms it draws) shows text or images
    bool fields = false;  // it carries form fields with a value or an appearance of their own
};

// Claims the output file (created empty, exclusively) right before it is written, so that nothing
// is created when there turns out to be nothing to write; none when it could not be created.
using PdfClaim = std::function<std::optional<QString>()>;

// A page showing one picture over its whole media box.
struct PdfImagePage {
    enum class Encoding { jpeg, flate };
    Encoding encoding = Encoding::jpeg;
    // The stream as it is stored: a JPEG file, or zlib-compressed 8-bit samples.
    QByteArray data;
    int components = 3;      // 1 gray, 3 RGB, 4 CMYK (JPEG only)
    bool inverted = false;   // CMYK from Adobe's encoders stores its samples inverted
    QByteArray softMask;     // zlib-compressed 8-bit alpha samples; empty when opaque
    QSize pixelSize;
    QSizeF pageSize;  // points
    // The matrix (a b c d e f) that maps the unit square onto the page: the picture's pixel rows
    // as stored, turned upright where its orientation asks.
    std::array<double, 6> placement{1, 0, 0, 1, 0, 0};
    // When 0 or more, this page of the call's source is copied as it is instead of a picture.
    int keptPage = -1;
};

// What a re-write of a PDF does to its images. Only images drawn with Do, without masks, with 8-bit
// gray, RGB or indexed samples are touched, and a new JPEG replaces one only where it is smaller.
struct PdfReduction {
    // Downsample to at most `maxSide` pixels and `dpi` at the largest size the image is drawn at
    // (the page size when that cannot be told), and re-encode as JPEG at `quality` (0…1).
    struct Downsample {
        double dpi = 150;
        int maxSide = 2400;
        double quality = 0.75;
    };
    std::optional<Downsample> downsample;
    // Re-encode as JPEG at their own size at this quality.
    std::optional<double> jpegQuality;
};

// Page access of one opened PDF through QtPdf. One thread at a time.
class PdfView {
public:
    virtual ~PdfView() = default;
    virtual int pageCount() const = 0;
    // The page's size as shown, in points: its crop box turned by its rotation.
    virtual QSizeF pagePointSize(int page) const = 0;
    // The page drawn over white into exactly `pixels`, as RGB32; a null image on failure.
    virtual QImage render(int page, QSize pixels) = 0;
    // The page's text as QtPdf reads it, lines separated by line feeds.
    virtual QString pageText(int page) = 0;
};

// Everything the PDF and document engines ask of qpdf, QtPdf and libarchive. Mapping those
// libraries costs megabytes of resident memory, so they live in the module "velto-documents"
// loaded on the first document job, never at start-up. Every call may run on any thread; none
// throws.
class DocumentCodecs {
public:
    virtual ~DocumentCodecs() = default;

    // The module, loaded on first use; none when it cannot be loaded.
    static DocumentCodecs* instance();
    // The same, or why the module cannot be had.
    static std::expected<DocumentCodecs*, ModuleUnavailable> loaded();

    // Opens the file with qpdf; a file that needs a user password is locked.
    virtual PdfOpened open(const QString& path) = 0;
    // The document's facts with qpdf (fileSize left 0); a locked file gives what its unencrypted
    // parts tell. None when the file is not a PDF at all.
    virtual std::optional<PDFInfo> info(const QString& path) = 0;

    // Writes the pages `copies` of `sources` into one new PDF, copying page objects without
    // re-encoding anything, with the form fields of the pages taken (names that clash between
    // sources renamed). The output keeps the encryption of its sources when they all share one,
    // else it has none. `beforeSource(i)` runs before source i is opened and stops the call when it
    // returns false. No page at all: writeFailed, and nothing claimed.
    virtual std::optional<PdfCodecFailure> assemble(const QStringList& sources, const std::vector<PdfPageCopy>& copies,
                                                    const PdfClaim& claim,
                                                    const std::function<bool(int source)>& beforeSource,
                                                    const PdfKeepGoing& keepGoing, PdfWriteReport* report) = 0;

    // Writes the pages of `source` in parts of `perPart` pages, one file each, in page order, each
    // with the form fields of its pages and the source's encryption; part files are claimed by
    // `claim(start, end)` (zero-based, end exclusive) and `beforePart(start, pageCount)` may stop
    // the call. Parts written before a failure stay.
    virtual std::optional<PdfCodecFailure> split(const QString& source, int perPart,
                                                 const std::function<std::optional<QString>(int start, int end)>& claim,
                                                 const std::function<bool(int start, int pageCount)>& beforePart,
                                                 const PdfKeepGoing& keepGoing, PdfWriteReport* report) = 0;

    // Writes a PDF of picture pages, one per entry, in order. With a `source`, entries with a
    // `keptPage` copy that page of it, and the output takes its encryption.
    virtual std::optional<PdfCodecFailure> writeImagePages(const std::vector<PdfImagePage>& pages,
                                                           const PdfClaim& claim, const QString& source,
                                                           const PdfKeepGoing& keepGoing) = 0;

    // Re-writes `source` into the file `output` (which exists, empty) with object streams and
    // Flate recompressed, its images reduced as `reduction` says, its encryption kept.
    virtual std::optional<PdfCodecFailure> rewrite(const QString& source, const PdfReduction& reduction,
                                                   const QString& output, const PdfKeepGoing& keepGoing,
                                                   PdfWriteReport* report) = 0;

    // What each page of `source` shows, in page order; empty when it cannot be read.
    virtual std::vector<PdfPageContent> pageContents(const QString& source) = 0;

    // Opens the file with QtPdf; none when it cannot be opened or needs a password.
    virtual std::unique_ptr<PdfView> view(const QString& path) = 0;

    // The bytes of one member of a zip package, none when it is missing, larger than `maxBytes`
    // or the package cannot be read.
    virtual std::optional<QByteArray> zipMember(const QString& zip, const QString& member, qint64 maxBytes) = 0;
    // Writes a zip package (deflated members, in order) into the existing empty file `output`.
    virtual bool writeZip(const QString& output, const std::vector<std::pair<QString, QByteArray>>& members) = 0;
};

namespace PdfRotation {

// A page's rotation after turning it by `degrees`: the sum's remainder by 360, with the sign of
// the sum (270 + 180 gives 90, 0 − 90 gives −90).
inline int add(int current, int degrees) { return (current + degrees) % 360; }

}  // namespace PdfRotation
}  // namespace velto

// The one symbol the module exports.
extern "C" velto::DocumentCodecs* velto_document_codecs();
