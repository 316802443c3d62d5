#include "ui/radial/FinderTypeActions.h"

#include "core/files/FileCategory.h"
#include "core/files/JobCenter.h"
#include "core/files/JobProgress.h"
#include "platform/TextRecognizer.h"
#include "system/fileprocessing/DocumentConverter.h"
#include "system/fileprocessing/ImageJobOptions.h"
#include "system/fileprocessing/ImageProcessor.h"
#include "system/tools/ToolOutcomes.h"
#include "system/fileprocessing/PDFCompression.h"
#include "system/fileprocessing/PDFExportFormat.h"
#include "system/fileprocessing/PDFProcessor.h"
#include "system/fileprocessing/VideoPreset.h"
#include "system/fileprocessing/VideoProcessor.h"
#include "ui/radial/RadialCatalog.h"
#include "ui/radial/RadialListing.h"
#include "ui/support/AppCommands.h"

#include <QFileInfo>
#include <QSet>

namespace velto::FinderTypeActions {

namespace {

using Work = JobCenter::Work;

QStringList pathsOf(const QList<QUrl>& files) {
    QStringList paths;
    for (const QUrl& url : files) paths << url.toLocalFile();
    return paths;
}

QString nameOf(const QString& path) { return QFileInfo(path).fileName(); }

// "Relatório.pdf" for one file, else "3 PDFs".
QString selectionText(const QList<QUrl>& files, const QString& plural) {
    if (files.size() == 1) return nameOf(files.first().toLocalFile());
    return QString::number(files.size()) + QLatin1Char(' ') + plural;
}

std::function<void()> job(const RadialFileServices& s, const QString& title, const QString& symbol, Work work) {
    JobCenter* jobs = &s.jobs;
    return [jobs, title, symbol, work] { jobs->run(title, symbol, radialFeedSource(), work); };
}

RadialItem tool(const QString& id, const QString& title, const QString& symbol, const QString& hint) {
    RadialItem item;
    item.id = id;
    item.title = title;
    item.symbol = symbol;
    item.hint = hint;
    return item;
}

RadialItem variant(const QString& id, const QString& title, const QString& badge, const QString& hint,
                   std::function<void()> perform) {
    RadialItem item;
    item.id = id;
    item.title = title;
    item.badge = badge;
    item.hint = hint;
    item.perform = std::move(perform);
    return item;
}

JobOutcome outputs(const QStringList& written, const QString& message, std::optional<QString> detail) {
    JobOutcome outcome;
    outcome.message = message;
    outcome.detail = std::move(detail);
    for (const QString& path : written) outcome.outputURLs << QUrl::fromLocalFile(path);
    return outcome;
}

RadialItem compressPDF(const QList<QUrl>& files, const RadialFileServices& s) {
    RadialItem item = tool(QStringLiteral("pdf.compress"), radial_texts::compressFiles,
                           QStringLiteral("arrow.down.right.and.arrow.up.left"),
                           radial_texts::compressHint(selectionText(files, radial_texts::pdfs)));
    const QStringList paths = pathsOf(files);
    for (PDFCompression level : allPDFCompressions) {
        const QString title = pdfCompression::title(level);
        item.children.push_back(variant(
            QStringLiteral("pdf.compress.") + json::toRawQString(level), title, title.left(3).toUpper(),
            radial_texts::compressionLevelHint(title),
            job(s, radial_texts::compressingPDF, QStringLiteral("arrow.down.right.and.arrow.up.left"),
                [paths, level](JobProgress& progress) { return compressPDFs(paths, level, progress); })));
    }
    return item;
}

// Without a recognizer, page pictures and pages that carry their text still convert; a page that
// would need reading fails with why.
class NoRecognizer final : public TextRecognizer {
public:
    std::expected<QString, TextRecognitionError> recognize(const QImage&) override {
        return std::unexpected(TextRecognitionError{radial_texts::noTextRecognition});
    }
};

JobResult convertPDFs(const QStringList& paths, PDFExportFormat format, double dpi, TextRecognizer* recognizer,
                      JobProgress& progress, const QString& message, const QString& plural) {
    NoRecognizer none;
    TextRecognizer& reader = recognizer ? *recognizer : none;
    QStringList written;
    for (const QString& pdf : paths) {
        auto done = DocumentConverter::convertPDF(pdf, format, dpi, std::nullopt, progress, reader);
        if (!done) return std::unexpected(done.error().toJobError());
        written << *done;
    }
    const std::optional<QString> detail = written.size() == 1 ? std::optional(nameOf(written.first()))
                                                              : std::optional(QString::number(written.size()) + plural);
    return outputs(written, message, detail);
}

RadialItem convertPDF(const QList<QUrl>& files, const RadialFileServices& s) {
    RadialItem item = tool(QStringLiteral("pdf.convert"), radial_texts::convert,
                           QStringLiteral("arrow.triangle.2.circlepath"),
                           radial_texts::convertHint(selectionText(files, radial_texts::pdfs)));
    const QStringList paths = pathsOf(files);
    TextRecognizer* recognizer = s.recognizer;
    for (PDFExportFormat format : allPDFExportFormats) {
        const QString title = pdfExportFormat::title(format);
        item.children.push_back(variant(
            QStringLiteral("pdf.convert.") + json::toRawQString(format), title,
            title.size() <= 4 ? title.toUpper() : title, radial_texts::convertTo(title),
            job(s, radial_texts::convertingTo(title), QStringLiteral("arrow.triangle.2.circlepath"),
                [paths, format, recognizer, title](JobProgress& progress) {
                    return convertPDFs(paths, format, 150, recognizer, progress,
                                       radial_texts::pdfConvertedTo(title), radial_texts::filesConverted);
                })));
    }
    return item;
}

RadialItem merge(const QList<QUrl>& files, const RadialFileServices& s) {
    RadialItem item = tool(QStringLiteral("pdf.merge"), radial_texts::merge, QStringLiteral("doc.on.doc"),
                           radial_texts::mergeHint(files.size()));
    const QStringList paths = pathsOf(files);
    item.perform = job(s, radial_texts::merging, QStringLiteral("doc.on.doc"),
                       [paths](JobProgress& progress) -> JobResult {
                           auto merged = PDFProcessor::merge(paths, std::nullopt, progress);
                           if (!merged) return std::unexpected(merged.error().toJobError());
                           return outputs({*merged}, radial_texts::merged, nameOf(*merged));
                       });
    return item;
}

RadialItem toImages(const QUrl& file, const RadialFileServices& s) {
    RadialItem item = tool(QStringLiteral("pdf.images"), radial_texts::pagesToJPG,
                           QStringLiteral("photo.on.rectangle"), radial_texts::pagesToJPGHint);
    const QStringList paths{file.toLocalFile()};
    TextRecognizer* recognizer = s.recognizer;
    item.perform = job(s, radial_texts::exportingPages, QStringLiteral("photo.on.rectangle"),
                       [paths, recognizer](JobProgress& progress) {
                           return convertPDFs(paths, PDFExportFormat::jpeg, 150, recognizer, progress,
                                              radial_texts::pagesExported, radial_texts::imagesExported);
                       });
    return item;
}

RadialItem compressImages(const QList<QUrl>& files, const RadialFileServices& s) {
    struct Level {
        const QString& title;
        const QString& badge;
        double quality;
    };
    static const Level levels[] = {{radial_texts::lightLevel, radial_texts::lightBadge, 0.85},
                                   {radial_texts::mediumLevel, radial_texts::mediumBadge, 0.7},
                                   {radial_texts::strongLevel, radial_texts::strongBadge, 0.5}};
    RadialItem item = tool(QStringLiteral("img.compress"), radial_texts::compressFiles,
                           QStringLiteral("arrow.down.right.and.arrow.up.left"),
                           radial_texts::compressHint(selectionText(files, radial_texts::images)));
    const QStringList paths = pathsOf(files);
    for (const Level& level : levels) {
        const QString& title = level.title;
        const double quality = level.quality;
        item.children.push_back(variant(
            QStringLiteral("img.compress.") + title, title, level.badge,
            radial_texts::imageCompressionHint(title, int(quality * 100 + 1e-9)),
            job(s, radial_texts::compressingImages, QStringLiteral("arrow.down.right.and.arrow.up.left"),
                [paths, quality](JobProgress& progress) -> JobResult {
                    ImageJobOptions options;
                    options.quality = quality;
                    options.compress = true;
                    auto written = ImageProcessor::process(paths, options, progress);
                    if (!written) return std::unexpected(written.error().toJobError());
                    const QStringList& made = written->paths;
                    JobOutcome outcome =
                        made.size() == 1
                            ? outputs(made, radial_texts::imageCompressed, nameOf(made.first()))
                            : outputs(made, radial_texts::imagesCompressed(made.size()), std::nullopt);
                    ToolOutcomes::noteFirstFrames(outcome, written->firstFrameOnly);
                    ToolOutcomes::noteMetadataLost(outcome, written->metadataLost);
                    return outcome;
                })));
    }
    return item;
}

RadialItem imagesToPDF(const QList<QUrl>& files, const RadialFileServices& s) {
    RadialItem item = tool(QStringLiteral("img.pdf"), radial_texts::createPDF, QStringLiteral("doc.richtext"),
                           files.size() == 1 ? radial_texts::createPDFOfImage
                                             : radial_texts::joinImagesHint(files.size()));
    const QStringList paths = pathsOf(files);
    item.perform = job(s, radial_texts::creatingPDF, QStringLiteral("doc.richtext"),
                       [paths](JobProgress& progress) -> JobResult {
                           auto pdf = PDFProcessor::imagesToPDF(paths, std::nullopt, progress);
                           if (!pdf) return std::unexpected(pdf.error().toJobError());
                           return outputs({*pdf}, radial_texts::pdfCreated, nameOf(*pdf));
                       });
    return item;
}

RadialItem convertVideo(const QList<QUrl>& files, const RadialFileServices& s) {
    RadialItem item = tool(QStringLiteral("vid.convert"), radial_texts::convert, QStringLiteral("film"),
                           radial_texts::convertHint(selectionText(files, radial_texts::videos)));
    const QStringList paths = pathsOf(files);
    for (VideoPreset preset : allVideoPresets) {
        const QString title = velto::title(preset);
        const QString badge = preset == VideoPreset::hevc1080    ? radial_texts::badgeHEVC
                              : preset == VideoPreset::h264_1080 ? radial_texts::badge1080
                              : preset == VideoPreset::h264_720  ? radial_texts::badge720
                                                                 : radial_texts::badgeSmallest;
        item.children.push_back(variant(
            QStringLiteral("vid.") + json::toRawQString(preset), title, badge, title,
            job(s, radial_texts::convertingVideo, QStringLiteral("film"),
                [paths, preset](JobProgress& progress) -> JobResult {
                    QStringList written;
                    VideoLosses losses;
                    for (const QString& video : paths) {
                        auto done = VideoProcessor::exportVideo(video, preset, std::nullopt, progress);
                        if (!done) return std::unexpected(done.error().toJobError());
                        written << done->path;
                        losses |= done->losses;
                    }
                    // What the outputs lack follows the name (" · só a primeira faixa de áudio").
                    const QString remark = losses.remark();
                    if (written.size() == 1)
                        return outputs(written, radial_texts::videoConverted, nameOf(written.first()) + remark);
                    return outputs(written, radial_texts::videosConverted(written.size()),
                                   remark.isEmpty() ? std::nullopt : std::optional<QString>(remark.mid(3)));
                })));
    }
    return item;
}

}  // namespace

FileKind kind(const QUrl& file) {
    const QString path = file.toLocalFile();
    if (QFileInfo(path).suffix().toLower() == QLatin1String("pdf")) return FileKind::pdf;
    // By the name alone: the selection's files are never opened to build the ring.
    switch (fileCategory(path, false)) {
    case FileCategory::image: return FileKind::image;
    case FileCategory::video: return FileKind::video;
    default: return FileKind::other;
    }
}

RadialItem moreActions(const QList<QUrl>& files, const RadialFileServices& s) {
    RadialItem item = tool(QStringLiteral("f.more"), radial_texts::moreActions, QStringLiteral("ellipsis.circle"),
                           radial_texts::moreActionsHint);
    AppCommands* commands = &s.commands;
    item.perform = [commands, files] { commands->openFilesInNotch(files); };
    return item;
}

std::optional<std::vector<RadialItem>> items(const QList<QUrl>& files, const RadialFileServices& s,
                                             const std::vector<RadialItem>& base) {
    if (files.isEmpty() || base.size() != 8) return std::nullopt;
    QSet<int> kinds;
    for (const QUrl& url : files) kinds.insert(int(kind(url)));
    if (kinds.size() != 1) return std::nullopt;
    const auto only = FileKind(*kinds.begin());
    // Standard items by position: 0 copy path, 2 compress or extract, 3 share, 4 information,
    // 6 quick look, 7 notch; convert (1) and new folder (5) always give way.
    switch (only) {
    case FileKind::pdf:
        return std::vector<RadialItem>{base[0],
                                       compressPDF(files, s),
                                       convertPDF(files, s),
                                       files.size() >= 2 ? merge(files, s) : toImages(files.first(), s),
                                       base[3],
                                       base[4],
                                       base[6],
                                       moreActions(files, s)};
    case FileKind::image:
        return std::vector<RadialItem>{base[0],
                                       compressImages(files, s),
                                       RadialCatalog::convertItem(s, files, false),
                                       imagesToPDF(files, s),
                                       base[3],
                                       base[4],
                                       base[6],
                                       moreActions(files, s)};
    case FileKind::video:
        return std::vector<RadialItem>{base[0], convertVideo(files, s), base[2], base[3],
                                       base[4], base[6],                base[7], moreActions(files, s)};
    case FileKind::other: break;
    }
    return std::nullopt;
}

JobResult compressPDFs(const QStringList& paths, PDFCompression level, JobProgress& progress) {
    FinderCompressionTotals totals;
    const qsizetype n = paths.size();
    for (qsizetype i = 0; i < n; ++i) {
        progress.update(double(i) / double(n), nameOf(paths[i]));
        auto done = PDFProcessor::compress(paths[i], level, std::nullopt, progress);
        if (!done) {
            if (done.error().is(PDFProcessorError::Kind::notSmaller)) {
                ++totals.unchanged;
                continue;
            }
            return std::unexpected(done.error().toJobError());
        }
        totals.outputs << done->url;
        totals.before += done->original;
        totals.after += done->result;
    }
    return finderCompressionOutcome(totals, pdfCompression::title(level));
}

}  // namespace velto::FinderTypeActions
