#include "system/fileprocessing/PDFProcessor.h"

#include "core/files/FileNaming.h"
#include "core/files/JobProgress.h"
#include "core/files/OutputFile.h"
#include "core/files/WorkFolder.h"
#include "core/logging/Log.h"
#include "system/fileprocessing/JpegBytes.h"
#include "system/fileprocessing/PdfImagePages.h"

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
    PDFJobError failure(const PdfCodecFailure& failure, const QStringList& sources) {
        if (!m_claimed.isEmpty()) {
            QFile::remove(m_claimed);
            m_claimed.clear();
        }
        switch (failure.kind) {
        case Kind::unreadable: return PDFProcessorError::unreadable(nameOf(sources.value(failure.source)));
        case Kind::locked: return PDFProcessorError::locked(nameOf(sources.value(failure.source)));
        case Kind::stopped: return PDFJobError::Cancelled{};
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

// A page's pixel size at `scale`, each side truncated; none when a side is empty or the picture
// would exceed the render cap.
std::optional<QSize> pixelsFor(QSizeF points, double scale) {
    const double w = std::trunc(points.width() * scale), h = std::trunc(points.height() * scale);
    if (!(w >= 1) || !(h >= 1) || w * h > double(kMaxRenderPixels)) return std::nullopt;
    return QSize(int(w), int(h));
}

DocumentCodecs* codecs() { return DocumentCodecs::instance(); }

}  // namespace

std::expected<PDFDocument, PDFProcessorError> open(const QString& path) {
    DocumentCodecs* pdf = codecs();
    // A pipe named like a PDF would block the reader forever.
    const PdfOpened opened = pdf && QFileInfo(path).isFile() ? pdf->open(path) : PdfOpened{};
    switch (opened.status) {
    case PdfOpenStatus::ok: return PDFDocument(path, opened.pageCount);
    case PdfOpenStatus::locked: return std::unexpected(PDFProcessorError::locked(nameOf(path)));
    case PdfOpenStatus::unreadable: break;
    }
    return std::unexpected(PDFProcessorError::unreadable(nameOf(path)));
}

std::optional<PDFInfo> info(const QString& path) {
    DocumentCodecs* pdf = codecs();
    if (!pdf || !QFileInfo(path).isFile()) return std::nullopt;
    std::optional<PDFInfo> facts = pdf->info(path);
    if (facts) facts->fileSize = sizeOf(path);
    return facts;
}

std::expected<QString, PDFJobError> merge(const QStringList& sources, const std::optional<QString>& destination,
                                          JobProgress& progress) {
    DocumentCodecs* pdf = codecs();
    if (sources.isEmpty() || !pdf) return std::unexpected(PDFProcessorError::writeFailed());
    for (const QString& source : sources)
        if (!QFileInfo(source).isFile()) return std::unexpected(PDFProcessorError::unreadable(nameOf(source)));
    std::vector<PdfPageCopy> copies;
    for (int i = 0; i < sources.size(); ++i) copies.push_back({i, -1, std::nullopt});
    OutputClaim output([&] { return FileNaming::output(sources.first(), destination, QStringLiteral("(combinado)"), QStringLiteral("pdf")); });
    const int n = int(sources.size());
    const auto failure = pdf->assemble(sources, copies, output.function(), [&](int i) {
        if (progress.isCancelled()) return false;
        progress.update(double(i) / n, nameOf(sources[i]));
        return true;
    });
    if (failure) return std::unexpected(output.failure(*failure, sources));
    return output.claimed();
}

std::expected<QString, PDFJobError> pages(const std::vector<int>& indices, const QString& source,
                                          const QString& suffix, const std::optional<QString>& destination,
                                          const std::map<int, int>& rotations) {
    DocumentCodecs* pdf = codecs();
    if (!pdf || !QFileInfo(source).isFile()) return std::unexpected(PDFProcessorError::unreadable(nameOf(source)));
    std::vector<PdfPageCopy> copies;
    for (int index : indices) {
        // A negative index names no page; -1 would mean all of them to the codec.
        if (index < 0) continue;
        const auto turn = rotations.find(index);
        copies.push_back({0, index, turn == rotations.end() ? std::nullopt : std::optional<int>(turn->second)});
    }
    OutputClaim output([&] { return FileNaming::output(source, destination, suffix, QStringLiteral("pdf")); });
    const auto failure = pdf->assemble({source}, copies, output.function(), {});
    if (failure) return std::unexpected(output.failure(*failure, {source}));
    return output.claimed();
}

std::expected<QStringList, PDFJobError> split(const QString& source, int pagesPerPart,
                                              const std::optional<QString>& destination, JobProgress& progress) {
    DocumentCodecs* pdf = codecs();
    if (!pdf || !QFileInfo(source).isFile()) return std::unexpected(PDFProcessorError::unreadable(nameOf(source)));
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
            if (progress.isCancelled()) return false;
            progress.update(double(start) / std::max(1, count));
            return true;
        });
    if (folderError) return std::unexpected(*folderError);
    if (failure) return std::unexpected(output.failure(*failure, {source}));
    if (!output.claimed().isEmpty()) parts << output.claimed();
    // A document without pages still gets its (empty) folder.
    if (parts.isEmpty() && !makeFolder()) return std::unexpected(*folderError);
    return parts;
}

std::expected<QString, PDFJobError> imagesToPDF(const QStringList& images, const std::optional<QString>& destination,
                                                JobProgress& progress) {
    DocumentCodecs* pdf = codecs();
    if (images.isEmpty() || !pdf) return std::unexpected(PDFProcessorError::writeFailed());
    std::vector<PdfImagePage> pages;
    const int n = int(images.size());
    for (int i = 0; i < n; ++i) {
        if (progress.isCancelled()) return std::unexpected(PDFJobError::Cancelled{});
        progress.update(double(i) / n, nameOf(images[i]));
        auto page = PdfImagePages::fromFile(images[i]);
        if (!page) return std::unexpected(ImageProcessorError::unreadable(nameOf(images[i])));
        pages.push_back(std::move(*page));
    }
    const QString folder = destination.value_or(FileNaming::folderOf(images.first()));
    const QString naming =
        n == 1 ? images.first() : FileNaming::folderOf(images.first()) + QStringLiteral("/Imagens");
    OutputClaim output([&] { return FileNaming::output(naming, folder, std::nullopt, QStringLiteral("pdf")); });
    const auto failure = pdf->writeImagePages(pages, output.function());
    if (failure) return std::unexpected(output.failure(*failure, images));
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
    DocumentCodecs* pdf = codecs();
    PdfView* view = document.view();
    if (!pdf || !view || view->pageCount() == 0) return false;
    const double scale = dpi / 72.0;
    std::vector<PdfImagePage> pages;
    // One page picture at a time; only its JPEG stays.
    for (int i = 0; i < view->pageCount(); ++i) {
        const QSizeF points = view->pagePointSize(i);
        const std::optional<QSize> pixels = pixelsFor(points, scale);
        if (!pixels) return false;
        const QImage picture = view->render(i, *pixels);
        if (picture.isNull()) return false;
        PdfImagePage page;
        page.data = jpegBytes(picture, quality);
        if (page.data.isEmpty()) return false;
        page.encoding = PdfImagePage::Encoding::jpeg;
        page.components = 3;
        page.pixelSize = *pixels;
        page.pageSize = points;
        page.placement = {points.width(), 0, 0, points.height(), 0, 0};
        pages.push_back(std::move(page));
    }
    const auto failure = pdf->writeImagePages(pages, [&]() -> std::optional<QString> {
        const int fd = ::open(QFile::encodeName(output).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) return std::nullopt;
        ::close(fd);
        return output;
    });
    return !failure;
}

std::expected<CompressionResult, PDFJobError> compress(const QString& source, PDFCompression level,
                                                       const std::optional<QString>& destination) {
    auto document = open(source);
    if (!document) return std::unexpected(document.error());
    DocumentCodecs* pdf = codecs();
    const std::int64_t original = sizeOf(source);
    auto work = WorkFolder::create(WorkFolder::Kind::pdf);
    if (!work) return std::unexpected(work.error());
    const pdfCompression::Settings settings = pdfCompression::settings(level);

    // The candidates in the order that breaks ties: filtered, re-written, pictures of pages.
    QStringList candidates;
    const auto rewrite = [&](const QString& name, const PdfReduction& reduction) {
        const QString path = work->file(name);
        auto made = OutputFile::create(path);
        const auto failure = made && *made == path ? pdf->rewrite(source, reduction, path)
                                                   : std::optional(PdfCodecFailure{PdfCodecFailure::Kind::writeFailed, 0});
        if (!failure) candidates << path;
        else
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
    if (settings.raster) {
        const QString path = work->file(QStringLiteral("raster.pdf"));
        if (rasterize(*document, path, pdfCompression::rasterDpi, pdfCompression::rasterQuality)) candidates << path;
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
    if (!best) return std::unexpected(PDFProcessorError::writeFailed());
    if (best->second >= original) return std::unexpected(PDFProcessorError::notSmaller(original, best->second));

    const QString wanted = FileNaming::output(source, destination, QStringLiteral("(comprimido)"), QStringLiteral("pdf"));
    auto moved = OutputFile::moveToFreeName(best->first, wanted);
    if (!moved) return std::unexpected(moved.error());
    return CompressionResult{*moved, original, best->second};
}

}  // namespace velto::PDFProcessor
