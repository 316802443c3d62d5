#include "system/fileprocessing/PDFProcessor.h"

#include "core/files/FileNaming.h"
#include "core/files/JobProgress.h"
#include "core/files/OutputFile.h"
#include "core/files/WorkFolder.h"
#include "core/logging/Log.h"
#include "core/persistence/OpenedFile.h"
#include "core/support/Clock.h"
#include "system/fileprocessing/CodecModule.h"
#include "system/fileprocessing/ImageProcessor.h"
#include "system/fileprocessing/PdfImagePages.h"
#include "system/process/HelperLimits.h"
#include "system/process/ToolProcess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <unistd.h>

namespace velto::PDFProcessor {

namespace {

using Kind = PdfCodecFailure::Kind;

QString nameOf(const QString& path) { return FileNaming::fileNameOf(path); }

std::int64_t sizeOf(const QString& path) {
    const QFileInfo info(path);
    return info.exists() ? info.size() : 0;
}

// The time one operation may take, on the monotonic clock, and the job's cancel request, asked
// between pages, images and objects. Remembers whether the time ran out, so that a stop reads as
// that rather than a cancel.
class RunLimit {
public:
    RunLimit(const JobProgress* progress, const TimeAllowance& allowance, std::int64_t bytes, int pages = 0)
        : m_progress(progress),
          m_seconds(allowance.base + allowance.perMegabyte * double(bytes) / 1e6 + allowance.perPage * pages) {}

    bool keepGoing() {
        if (m_progress && m_progress->isCancelled()) return false;
        if (m_clock.elapsed() >= m_seconds) m_expired = true;
        return !m_expired;
    }
    PdfKeepGoing hook() {
        return [this] { return keepGoing(); };
    }
    PDFJobError stopped() const {
        if (m_expired) return PDFProcessorError::tooSlow();
        return PDFJobError::Cancelled{};
    }

private:
    const SystemClock m_clock;  // counts from the start of the run
    const JobProgress* m_progress;
    double m_seconds;
    bool m_expired = false;
};

std::int64_t totalSize(const QStringList& paths) {
    std::int64_t total = 0;
    for (const QString& path : paths) total += sizeOf(path);
    return total;
}

// The damage qpdf repaired while writing an output that was then checked and kept.
void logRepairs(const PdfWriteReport& report, const QString& source) {
    for (const QString& warning : report.warnings)
        Log::info(Log::storage(), QStringLiteral("PDF “%1” reparado ao gravar: %2").arg(nameOf(source), warning));
}

// Hands the codec the output name only when it is about to write, creating the file exclusively
// at the first free name; remembers it so that a failed write can be removed.
class OutputClaim {
public:
    explicit OutputClaim(std::function<QString()> wanted) : m_wanted(std::move(wanted)) {}

    std::optional<QString> claim() { return claimAt(m_wanted()); }
    std::optional<QString> claimAt(const QString& wanted) {
        auto made = OutputFile::create(wanted);
        if (!made) {
            m_error = made.error();
            return std::nullopt;
        }
        m_claimed = *made;
        return m_claimed;
    }
    PdfClaim function() {
        return [this] { return claim(); };
    }
    const QString& claimed() const { return m_claimed; }

    // The error of a call that failed; the claimed file, holding part of an output, is removed.
    PDFJobError failure(const PdfCodecFailure& failure, const QStringList& sources, const RunLimit& limit) {
        if (!m_claimed.isEmpty()) {
            QFile::remove(m_claimed);
            m_claimed.clear();
        }
        switch (failure.kind) {
        case Kind::unreadable: return PDFProcessorError::unreadable(nameOf(sources.value(failure.source)));
        case Kind::locked: return PDFProcessorError::locked(nameOf(sources.value(failure.source)));
        case Kind::pageless: return PDFProcessorError::pageless(nameOf(sources.value(failure.source)));
        case Kind::damaged: return PDFProcessorError::damaged();
        case Kind::stopped: return limit.stopped();
        case Kind::writeFailed: break;
        }
        if (m_error) return *m_error;
        return PDFProcessorError::writeFailed();
    }

private:
    std::function<QString()> m_wanted;
    QString m_claimed;
    std::optional<FileError> m_error;
};

std::expected<DocumentCodecs*, ModuleUnavailable> codecs() { return DocumentCodecs::loaded(); }

// One page as the helper drew it.
struct PagePicture {
    enum class State { drawn, blank, none };
    State state = State::none;
    PdfImagePage page;
};

// Every page of `source` drawn at `dpi` as a JPEG of `quality` by the helper process, whose files
// go into the empty folder `folder`. None when the helper cannot run (`unavailable` then says why)
// or QtPdf cannot open the file; the helper is ended when the limit stops it.
std::optional<std::vector<PagePicture>> drawPages(const QString& source, double dpi, double quality,
                                                  const QString& folder, RunLimit& limit,
                                                  std::optional<ModuleUnavailable>* unavailable = nullptr) {
    const auto helper = CodecModule::helper(QStringLiteral("pdf-pictures"));
    if (!helper) {
        Log::error(Log::storage(), helper.error().description());
        if (unavailable) *unavailable = helper.error();
        return std::nullopt;
    }
    // The helper reads the judged file, handed to it open: never a pipe put at the path.
    const auto file = OpenedFile::open(source);
    if (!file) return std::nullopt;
    ToolProcess::Options options;
    options.limits = HelperLimits::forInput(file->size());
    options.watch = [&](qint64) { return limit.keepGoing(); };
    options.watchInterval = 0.1;
    options.files = {&*file};
    const auto ran = ToolProcess::run(*helper,
                                      {ToolProcess::passedFile(0), folder, QString::number(dpi, 'f', 2),
                                       QString::number(quality, 'f', 3), QString::number(kMaxRenderPixels)},
                                      options);
    if (!ran || ran->stopped || ran->status != 0) return std::nullopt;
    std::vector<PagePicture> pictures;
    for (const QByteArray& line : ran->standardOutput.split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() < 2) continue;
        PagePicture picture;
        if (fields.size() == 6) {
            picture.state = fields[1] == "blank" ? PagePicture::State::blank : PagePicture::State::drawn;
            QFile file(folder + QStringLiteral("/%1.jpg").arg(pictures.size()));
            if (file.open(QIODevice::ReadOnly)) picture.page.data = file.readAll();
            if (picture.page.data.isEmpty()) picture.state = PagePicture::State::none;
            const QSizeF points(fields[4].toDouble(), fields[5].toDouble());
            picture.page.encoding = PdfImagePage::Encoding::jpeg;
            picture.page.components = 3;
            picture.page.pixelSize = QSize(fields[2].toInt(), fields[3].toInt());
            picture.page.pageSize = points;
            picture.page.placement = {points.width(), 0, 0, points.height(), 0, 0};
        }
        pictures.push_back(std::move(picture));
    }
    return pictures;
}

// Claims `output` only when it does not exist yet.
PdfClaim newFileAt(const QString& output) {
    return [output]() -> std::optional<QString> {
        const int fd = ::open(QFile::encodeName(output).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) return std::nullopt;
        ::close(fd);
        return output;
    };
}

}  // namespace

std::expected<PDFDocument, PDFJobError> open(const QString& path) {
    const auto pdf = codecs();
    if (!pdf) return std::unexpected(pdf.error());
    // A pipe named like a PDF would block the reader forever (the forms ask on the main thread):
    // the reader reads the file judged a regular file, also when a pipe is put at its name later.
    PdfOpened opened;
    if (const auto file = OpenedFile::open(path)) opened = (*pdf)->open(file->path());
    switch (opened.status) {
    case PdfOpenStatus::ok: return PDFDocument(path, opened.pageCount);
    case PdfOpenStatus::locked: return std::unexpected(PDFProcessorError::locked(nameOf(path)));
    case PdfOpenStatus::pageless: return std::unexpected(PDFProcessorError::pageless(nameOf(path)));
    case PdfOpenStatus::unreadable: break;
    }
    return std::unexpected(PDFProcessorError::unreadable(nameOf(path)));
}

std::optional<PDFInfo> info(const QString& path) {
    DocumentCodecs* pdf = codecs().value_or(nullptr);
    if (!pdf) return std::nullopt;
    const auto file = OpenedFile::open(path);
    if (!file) return std::nullopt;
    std::optional<PDFInfo> facts = pdf->info(file->path());
    if (facts) facts->fileSize = file->size();
    return facts;
}

std::expected<QString, PDFJobError> merge(const QStringList& sources, const std::optional<QString>& destination,
                                          JobProgress& progress, bool* encryptionDropped,
                                          const TimeAllowance& allowance) {
    if (sources.isEmpty()) return std::unexpected(PDFProcessorError::writeFailed());
    const auto loaded = codecs();
    if (!loaded) return std::unexpected(loaded.error());
    DocumentCodecs* pdf = *loaded;
    for (const QString& source : sources)
        if (!QFileInfo(source).isFile()) return std::unexpected(PDFProcessorError::unreadable(nameOf(source)));
    std::vector<PdfPageCopy> copies;
    for (int i = 0; i < sources.size(); ++i) copies.push_back({i, -1, std::nullopt});
    OutputClaim output([&] { return FileNaming::output(sources.first(), destination, QStringLiteral("(combinado)"), QStringLiteral("pdf")); });
    const int n = int(sources.size());
    RunLimit limit(&progress, allowance, totalSize(sources));
    PdfWriteReport report;
    const auto failure = pdf->assemble(
        sources, copies, output.function(),
        [&](int i) {
            if (!limit.keepGoing()) return false;
            progress.update(double(i) / n, nameOf(sources[i]));
            return true;
        },
        limit.hook(), &report);
    if (failure) return std::unexpected(output.failure(*failure, sources, limit));
    logRepairs(report, sources.first());
    if (encryptionDropped) *encryptionDropped = report.encryptionDropped;
    return output.claimed();
}

std::expected<QString, PDFJobError> pages(const std::vector<int>& indices, const QString& source,
                                          const QString& suffix, const std::optional<QString>& destination,
                                          const std::map<int, int>& rotations, const TimeAllowance& allowance) {
    const auto loaded = codecs();
    if (!loaded) return std::unexpected(loaded.error());
    DocumentCodecs* pdf = *loaded;
    if (!QFileInfo(source).isFile()) return std::unexpected(PDFProcessorError::unreadable(nameOf(source)));
    std::vector<PdfPageCopy> copies;
    for (int index : indices) {
        // A negative index names no page; -1 would mean all of them to the codec.
        if (index < 0) continue;
        const auto turn = rotations.find(index);
        copies.push_back({0, index, turn == rotations.end() ? std::nullopt : std::optional<int>(turn->second)});
    }
    OutputClaim output([&] { return FileNaming::output(source, destination, suffix, QStringLiteral("pdf")); });
    // Not cancelled (it is not a job of its own), but timed all the same.
    RunLimit limit(nullptr, allowance, sizeOf(source));
    PdfWriteReport report;
    const auto failure = pdf->assemble({source}, copies, output.function(), {}, limit.hook(), &report);
    if (failure) return std::unexpected(output.failure(*failure, {source}, limit));
    logRepairs(report, source);
    return output.claimed();
}

std::expected<QStringList, PDFJobError> split(const QString& source, int pagesPerPart,
                                              const std::optional<QString>& destination, JobProgress& progress,
                                              const TimeAllowance& allowance) {
    const auto loaded = codecs();
    if (!loaded) return std::unexpected(loaded.error());
    DocumentCodecs* pdf = *loaded;
    if (!QFileInfo(source).isFile()) return std::unexpected(PDFProcessorError::unreadable(nameOf(source)));
    const QString base = FileNaming::baseNameOf(source);
    const QString parent = destination.value_or(FileNaming::folderOf(source));
    // The folder is made when the first part is about to be written, so a source that does not
    // open leaves nothing behind.
    QString folder;
    std::optional<FileError> folderError;
    const auto makeFolder = [&]() -> bool {
        if (!folder.isEmpty()) return true;
        if (auto made = AtomicFile::makeFolder(parent); !made) {
            folderError = made.error();
            return false;
        }
        auto created = OutputFile::makeFolder(parent + QLatin1Char('/') + base + QStringLiteral(" (dividido)"));
        if (!created) {
            folderError = created.error();
            return false;
        }
        folder = *created;
        return true;
    };
    const bool single = pagesPerPart < 2;
    QStringList parts;
    OutputClaim output([] { return QString(); });
    RunLimit limit(&progress, allowance, sizeOf(source));
    PdfWriteReport report;
    const auto failure = pdf->split(
        source, single ? 1 : pagesPerPart,
        [&](int start, int end) -> std::optional<QString> {
            if (!makeFolder()) return std::nullopt;
            const QString name = single ? QStringLiteral("%1 - página %2.pdf").arg(base).arg(start + 1)
                                        : QStringLiteral("%1 - páginas %2-%3.pdf").arg(base).arg(start + 1).arg(end);
            if (!output.claimed().isEmpty()) parts << output.claimed();
            return output.claimAt(folder + QLatin1Char('/') + name);
        },
        [&](int start, int count) {
            if (!limit.keepGoing()) return false;
            progress.update(double(start) / std::max(1, count));
            return true;
        },
        limit.hook(), &report);
    if (folderError) return std::unexpected(*folderError);
    if (failure) return std::unexpected(output.failure(*failure, {source}, limit));
    logRepairs(report, source);
    if (!output.claimed().isEmpty()) parts << output.claimed();
    // A document without pages still gets its (empty) folder.
    if (parts.isEmpty() && !makeFolder()) return std::unexpected(*folderError);
    return parts;
}

std::expected<QString, PDFJobError> imagesToPDF(const QStringList& images, const std::optional<QString>& destination,
                                                JobProgress& progress) {
    if (images.isEmpty()) return std::unexpected(PDFProcessorError::writeFailed());
    const auto loaded = codecs();
    if (!loaded) return std::unexpected(loaded.error());
    DocumentCodecs* pdf = *loaded;
    std::vector<PdfImagePage> pages;
    const int n = int(images.size());
    for (int i = 0; i < n; ++i) {
        if (progress.isCancelled()) return std::unexpected(PDFJobError::Cancelled{});
        progress.update(double(i) / n, nameOf(images[i]));
        auto page = PdfImagePages::fromFile(images[i]);
        if (!page) {
            if (auto missing = ImageProcessor::missingReader(images[i])) return std::unexpected(*missing);
            return std::unexpected(ImageProcessorError::unreadable(nameOf(images[i])));
        }
        pages.push_back(std::move(*page));
    }
    const QString folder = destination.value_or(FileNaming::folderOf(images.first()));
    const QString naming =
        n == 1 ? images.first() : FileNaming::folderOf(images.first()) + QStringLiteral("/Imagens");
    OutputClaim output([&] { return FileNaming::output(naming, folder, std::nullopt, QStringLiteral("pdf")); });
    const auto failure = pdf->writeImagePages(pages, output.function(), {}, {});
    if (failure) return std::unexpected(output.failure(*failure, images, RunLimit(&progress, {}, 0)));
    return output.claimed();
}

QImage thumbnail(PDFDocument& document, int page, QSize size) {
    PdfView* view = document.view();
    if (!view || page < 0 || page >= view->pageCount() || size.isEmpty()) return {};
    const QSizeF points = view->pagePointSize(page);
    if (points.isEmpty()) return {};
    const double scale = std::min(size.width() / points.width(), size.height() / points.height());
    const QSize pixels(std::max(1, int(std::lround(points.width() * scale))),
                       std::max(1, int(std::lround(points.height() * scale))));
    if (qint64(pixels.width()) * pixels.height() > kMaxRenderPixels) return {};
    return view->render(page, pixels);
}

bool rasterize(PDFDocument& document, const QString& output, double dpi, double quality) {
    DocumentCodecs* pdf = codecs().value_or(nullptr);
    if (!pdf || document.pageCount() == 0) return false;
    auto work = WorkFolder::create(WorkFolder::Kind::pdf);
    if (!work) return false;
    RunLimit limit(nullptr, {}, sizeOf(document.path()), document.pageCount());
    const auto drawn = drawPages(document.path(), dpi, quality, work->path(), limit);
    if (!drawn || drawn->empty()) return false;
    std::vector<PdfImagePage> pages;
    for (const PagePicture& picture : *drawn) {
        if (picture.state == PagePicture::State::none) return false;
        pages.push_back(picture.page);
    }
    return !pdf->writeImagePages(pages, newFileAt(output), {}, limit.hook());
}

std::expected<CompressionResult, PDFJobError> compress(const QString& source, PDFCompression level,
                                                       const std::optional<QString>& destination,
                                                       JobProgress& progress, const TimeAllowance& allowance) {
    auto document = open(source);
    if (!document) return std::unexpected(document.error());
    DocumentCodecs* pdf = *codecs();
    const std::int64_t original = sizeOf(source);
    // A document without pages has nothing to compress; no candidate could be checked against it.
    if (document->pageCount() == 0) return std::unexpected(PDFProcessorError::writeFailed());
    RunLimit limit(&progress, allowance, original, document->pageCount());
    auto work = WorkFolder::create(WorkFolder::Kind::pdf);
    if (!work) return std::unexpected(work.error());
    const pdfCompression::Settings settings = pdfCompression::settings(level);

    // The candidates in the order that breaks ties: filtered, re-written, pictures of pages.
    QStringList candidates;
    bool stopped = false, damaged = false, contentLost = false;
    const auto rewrite = [&](const QString& name, const PdfReduction& reduction) {
        if (stopped || !limit.keepGoing()) {
            stopped = true;
            return;
        }
        const QString path = work->file(name);
        auto made = OutputFile::create(path);
        PdfWriteReport report;
        const auto failure = made && *made == path
                                 ? pdf->rewrite(source, reduction, path, limit.hook(), &report)
                                 : std::optional(PdfCodecFailure{PdfCodecFailure::Kind::writeFailed, 0});
        logRepairs(report, source);
        if (!failure) {
            candidates << path;
            return;
        }
        stopped = failure->kind == PdfCodecFailure::Kind::stopped;
        damaged = damaged || failure->kind == PdfCodecFailure::Kind::damaged;
        Log::error(Log::storage(), QStringLiteral("Compressão de PDF: o candidato %1 de “%2” não foi gravado (%3)")
                                       .arg(name, nameOf(source))
                                       .arg(int(failure->kind)));
    };
    PdfReduction filter;
    filter.downsample = PdfReduction::Downsample{settings.dpi, settings.maxSide, settings.quality};
    rewrite(QStringLiteral("filter.pdf"), filter);
    PdfReduction plain;
    if (settings.jpegRewrite) plain.jpegQuality = pdfCompression::rewriteQuality;
    rewrite(QStringLiteral("rewrite.pdf"), plain);
    if (stopped) return std::unexpected(limit.stopped());

    std::vector<int> keptPages;
    std::optional<ModuleUnavailable> noPictures;  // the helper that draws the pages, when it cannot be had
    const QString pictures = work->file(QStringLiteral("raster.pdf"));
    if (settings.raster) {
        const QString folder = work->file(QStringLiteral("pages"));
        const auto drawn = QDir().mkdir(folder) ? drawPages(source, pdfCompression::rasterDpi,
                                                             pdfCompression::rasterQuality, folder, limit, &noPictures)
                                                : std::nullopt;
        if (!limit.keepGoing()) return std::unexpected(limit.stopped());
        // What each page shows; without it, every blank picture is suspect.
        const std::vector<PdfPageContent> contents = drawn ? pdf->pageContents(source) : std::vector<PdfPageContent>{};
        std::vector<PdfImagePage> pages;
        bool drawable = drawn && !drawn->empty();
        for (std::size_t i = 0; drawable && i < drawn->size(); ++i) {
            const PagePicture& picture = (*drawn)[i];
            if (picture.state == PagePicture::State::none) {
                drawable = false;
                break;
            }
            const bool blank = picture.state == PagePicture::State::blank;
            const bool known = contents.size() == drawn->size();
            // QtPdf draws no form field, and some content (fonts it lacks, JPEG 2000) as nothing.
            const bool lost = known ? contents[i].fields || (blank && contents[i].paints) : blank;
            pages.push_back(picture.page);
            if (lost) {
                pages.back() = PdfImagePage{};
                pages.back().keptPage = int(i);
                keptPages.push_back(int(i) + 1);
            }
        }
        // Nothing left to draw: the candidate would be the original.
        if (drawable && keptPages.size() < pages.size()) {
            const auto failure = pdf->writeImagePages(pages, newFileAt(pictures), source, limit.hook());
            if (failure && failure->kind == PdfCodecFailure::Kind::stopped) return std::unexpected(limit.stopped());
            if (!failure) candidates << pictures;
            else if (!keptPages.empty()) contentLost = true;
        }
        if (!keptPages.empty())
            Log::info(Log::storage(), QStringLiteral("Compressão de PDF: “%1” mantém %2 página(s) como no original")
                                          .arg(nameOf(source))
                                          .arg(keptPages.size()));
    }

    std::optional<std::pair<QString, std::int64_t>> best;
    for (const QString& candidate : candidates) {
        const QFileInfo file(candidate);
        if (!file.exists()) continue;
        const PdfOpened check = pdf->open(candidate);
        if (check.status != PdfOpenStatus::ok || check.pageCount != document->pageCount()) {
            Log::error(Log::storage(), QStringLiteral("Compressão de PDF: o candidato %1 foi descartado (%2 de %3 páginas)")
                                           .arg(FileNaming::fileNameOf(candidate))
                                           .arg(check.pageCount)
                                           .arg(document->pageCount()));
            continue;
        }
        if (!best || file.size() < best->second) best = std::pair(candidate, file.size());
    }
    // Pages as pictures were asked for and could not be drawn: that, not the file, is why nothing
    // smaller came out.
    if (noPictures && (!best || best->second >= original)) return std::unexpected(*noPictures);
    if (!best) {
        if (damaged) return std::unexpected(PDFProcessorError::damaged());
        if (contentLost) return std::unexpected(PDFProcessorError::contentLost());
        return std::unexpected(PDFProcessorError::writeFailed());
    }
    if (best->second >= original)
        return std::unexpected(PDFProcessorError::notSmaller(original, best->second, level == PDFCompression::maximum));

    const QString wanted = FileNaming::output(source, destination, QStringLiteral("(comprimido)"), QStringLiteral("pdf"));
    auto moved = OutputFile::moveToFreeName(best->first, wanted);
    if (!moved) return std::unexpected(moved.error());
    return CompressionResult{*moved, original, best->second, best->first == pictures ? keptPages : std::vector<int>{}};
}

std::expected<CompressionResult, PDFJobError> compress(const QString& source, PDFCompression level,
                                                       const std::optional<QString>& destination) {
    const SystemClock clock;
    JobProgress unwatched(clock, {});
    return compress(source, level, destination, unwatched);
}

}  // namespace velto::PDFProcessor
