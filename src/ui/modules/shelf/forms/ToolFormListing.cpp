#include "ui/modules/shelf/forms/ToolFormListing.h"

#include "core/files/FileNaming.h"
#include "core/files/PageRanges.h"
#include "system/storage/StorageUsage.h"

#include <QDir>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>

namespace velto::ToolFormListing {

namespace {

QString name(const QString& path) { return FileNaming::fileNameOf(QDir::cleanPath(path)); }

// Sums that cannot overflow: a count this large is beyond any real disk anyway.
std::int64_t saturatingAdd(std::int64_t a, std::int64_t b) {
    if (b > 0 && a > std::numeric_limits<std::int64_t>::max() - b) return std::numeric_limits<std::int64_t>::max();
    return a + b;
}

}  // namespace

// ---- the frame ----------------------------------------------------------------------------------

std::optional<ToolFormKind> formKind(SmartTool tool) {
    switch (tool) {
    case SmartTool::convertImage: return ToolFormKind::convertImage;
    case SmartTool::resizeImage: return ToolFormKind::resizeImage;
    case SmartTool::compressImage: return ToolFormKind::compressImage;
    case SmartTool::imagesToPDF: return ToolFormKind::imagesToPDF;
    case SmartTool::ocr: return ToolFormKind::ocr;
    case SmartTool::compressPDF: return ToolFormKind::compressPDF;
    case SmartTool::mergePDF: return ToolFormKind::mergePDF;
    case SmartTool::splitPDF: return ToolFormKind::splitPDF;
    case SmartTool::extractPages: return ToolFormKind::extractPages;
    case SmartTool::pdfInfo: return ToolFormKind::pdfInfo;
    case SmartTool::convertPDF: return ToolFormKind::convertPDF;
    case SmartTool::documentToPDF: return ToolFormKind::documentToPDF;
    case SmartTool::extract: return ToolFormKind::extract;
    case SmartTool::listArchive: return ToolFormKind::listArchive;
    case SmartTool::convertVideo: return ToolFormKind::convertVideo;
    case SmartTool::zip: return ToolFormKind::zip;
    case SmartTool::rename: return ToolFormKind::rename;
    case SmartTool::batchRename: return ToolFormKind::batchRename;
    case SmartTool::organize: return ToolFormKind::organize;
    case SmartTool::editImage:
    case SmartTool::organizePDF:
    case SmartTool::duplicate:
    case SmartTool::move:
    case SmartTool::saveNote: return std::nullopt;
    }
    return std::nullopt;
}

QList<QUrl> gather(const std::optional<QList<QUrl>>& targets, const QList<DroppedItem>& dropped,
                   const ExistsTest& exists) {
    QList<QUrl> candidates;
    if (targets) {
        candidates = *targets;
    } else {
        for (const DroppedItem& item : dropped)
            if (item.kind() == DroppedItem::Kind::file) candidates.append(item.url());
    }
    QList<QUrl> out;
    for (const QUrl& url : candidates) {
        if (url.isLocalFile() && exists(url.toLocalFile())) out.append(url);
    }
    return out;
}

bool showsMissingNotice(bool isSaveNote, const QList<QUrl>& urls) { return urls.isEmpty() && !isSaveNote; }

QString destinationTitle(const std::optional<QString>& destination, bool sourceInNotch) {
    if (destination) return name(*destination);
    return sourceInNotch ? form_texts::notchFolder : form_texts::sameFolder;
}

QString destinationHelp(const std::optional<QString>& destination) {
    return destination ? *destination : form_texts::besideHelp;
}

QString sameFolderItem(bool sourceInNotch) { return sourceInNotch ? form_texts::notchFolder : form_texts::sameFolderItem; }

// ---- simple forms -------------------------------------------------------------------------------

QString imagesToPDFMessage(qsizetype count) {
    return QString::number(count) + QStringLiteral(" imagem(ns) em um PDF, uma por página, na ordem em que foram soltas.");
}
QString documentToPDFMessage() {
    return QStringLiteral("Cria um PDF (A4) com o conteúdo de cada documento: Word, RTF, texto, HTML.");
}
QString organizeMessage() {
    return QStringLiteral("Cria subpastas por extensão (PDF, JPG…) na pasta de cada arquivo e move os arquivos para "
                          "elas. Nada é sobrescrito.");
}
QString imagesToPDFRunTitle() { return QStringLiteral("Criar PDF"); }
QString documentToPDFRunTitle(qsizetype count) {
    return count == 1 ? QStringLiteral("Converter para PDF")
                      : QStringLiteral("Converter ") + QString::number(count) + QStringLiteral(" para PDF");
}
QString organizeRunTitle() { return QStringLiteral("Organizar"); }

// ---- the image form -----------------------------------------------------------------------------

QString resizeTitle(ResizeChoice choice) {
    switch (choice) {
    case ResizeChoice::original: return QStringLiteral("Original");
    case ResizeChoice::half: return QStringLiteral("50%");
    case ResizeChoice::quarter: return QStringLiteral("25%");
    case ResizeChoice::custom: return QStringLiteral("Medidas");
    }
    return {};
}

std::optional<std::int64_t> wholeNumber(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral("^[+-]?[0-9]+$"));
    if (!pattern.match(text).hasMatch()) return std::nullopt;
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok);
    if (!ok) return std::nullopt;  // beyond 64 bits
    return value;
}

bool isValidSide(const QString& text) {
    const auto n = wholeNumber(text);
    return n && *n >= 1 && *n <= 20000;
}

bool imageFormIsValid(ResizeChoice choice, const QString& width, const QString& height) {
    return choice != ResizeChoice::custom || (isValidSide(width) && isValidSide(height));
}

ImageJobOptions::Resize resizeOption(ResizeChoice choice, const QString& width, const QString& height, bool keepAspect) {
    switch (choice) {
    case ResizeChoice::original: return ImageJobOptions::NoResize{};
    case ResizeChoice::half: return ImageJobOptions::Percent{50};
    case ResizeChoice::quarter: return ImageJobOptions::Percent{25};
    case ResizeChoice::custom: {
        // A side that does not read as a number counts 1; the form never runs with one.
        const auto side = [](const QString& t) {
            const auto n = wholeNumber(t);
            return n && *n >= std::numeric_limits<int>::min() && *n <= std::numeric_limits<int>::max() ? int(*n) : 1;
        };
        return ImageJobOptions::Fit{side(width), side(height), keepAspect};
    }
    }
    return ImageJobOptions::NoResize{};
}

QString imageRunTitle(ImageFormMode mode, qsizetype count) {
    const QString noun = count == 1 ? QStringLiteral("imagem") : QString::number(count) + QStringLiteral(" imagens");
    switch (mode) {
    case ImageFormMode::convert: return QStringLiteral("Converter ") + noun;
    case ImageFormMode::resize: return QStringLiteral("Redimensionar ") + noun;
    case ImageFormMode::compress: return QStringLiteral("Comprimir ") + noun;
    }
    return noun;
}

ImageFormat shownFormat(ImageFormat chosen, const QList<ImageFormat>& writable) {
    if (writable.contains(chosen)) return chosen;
    return writable.isEmpty() ? ImageFormat::png : writable.constFirst();
}

std::optional<FormatNote> formatNote(const QList<ImageFormat>& writable, const std::optional<ModuleUnavailable>& module) {
    if (module) return FormatNote{form_texts::moduleFormatsUnavailable, module->description()};
    if (!writable.contains(ImageFormat::webp)) return FormatNote{form_texts::webpReadOnly, form_texts::webpReadOnlyHelp};
    return std::nullopt;
}

bool showsQualityRow(ImageFormMode mode, ImageFormat format) {
    switch (mode) {
    case ImageFormMode::compress: return true;
    case ImageFormMode::convert: return supportsQuality(format);
    case ImageFormMode::resize: return false;
    }
    return false;
}

QString qualityText(double quality) {
    // The slider moves in hundredths: 0.29 × 100 must read 29, not 28.
    return QString::number(static_cast<long long>(std::trunc(quality * 100 + 1e-9))) + QLatin1Char('%');
}

ImageJobOptions imageOptions(ImageFormMode mode, ImageFormat format, double quality, ResizeChoice choice,
                             const QString& width, const QString& height, bool keepAspect, bool stripMetadata,
                             const std::optional<QString>& destination) {
    ImageJobOptions o;
    if (mode == ImageFormMode::convert) o.format = format;
    o.quality = quality;
    o.resize = mode == ImageFormMode::compress ? ImageJobOptions::Resize(ImageJobOptions::NoResize{})
                                               : resizeOption(choice, width, height, keepAspect);
    o.stripMetadata = stripMetadata;
    o.destination = destination;
    o.keepName = false;
    o.compress = mode == ImageFormMode::compress;
    return o;
}

// ---- PDF compression, conversion, information ---------------------------------------------------

QString compressionDescription(PDFCompression level) {
    return pdfCompression::detail(level) +
           (pdfCompression::keepsText(level)
                ? QStringLiteral(". O texto continua selecionável. PDFs só de texto e vetores mudam pouco — para eles, use "
                                 "Máxima.")
                : QStringLiteral(". Bom para PDFs de design, apresentações e escaneados. O original é mantido."));
}

QString compressRunTitle(qsizetype count) {
    return count == 1 ? QStringLiteral("Comprimir PDF")
                      : QStringLiteral("Comprimir ") + QString::number(count) + QStringLiteral(" PDFs");
}

QString compressJobTitle(qsizetype count) {
    return count == 1 ? QStringLiteral("Comprimindo PDF")
                      : QStringLiteral("Comprimindo ") + QString::number(count) + QStringLiteral(" PDFs");
}

QString convertDescription(PDFExportFormat format) {
    return pdfExportFormat::isImage(format) ? form_texts::imageDescription : form_texts::textDescription;
}
QString convertRunTitle(PDFExportFormat format) { return QStringLiteral("Converter para ") + pdfExportFormat::title(format); }
QString convertJobTitle(PDFExportFormat format) {
    return QStringLiteral("Convertendo PDF para ") + pdfExportFormat::title(format);
}

QString dpiTitle(double dpi) { return QString::number(static_cast<long long>(dpi)) + QStringLiteral(" dpi"); }

std::vector<std::pair<QString, QString>> pdfInfoRows(const PDFInfo& info) {
    std::vector<std::pair<QString, QString>> rows;
    rows.emplace_back(QStringLiteral("Páginas"), QString::number(info.pageCount));
    rows.emplace_back(QStringLiteral("Tamanho"), StorageInspector::format(info.fileSize));
    if (info.pageSize) {
        const auto whole = [](double v) { return QString::number(static_cast<long long>(std::trunc(v))); };
        rows.emplace_back(QStringLiteral("Página"), whole(info.pageSize->width()) + QStringLiteral(" × ") +
                                                        whole(info.pageSize->height()) + QStringLiteral(" pt"));
    }
    rows.emplace_back(QStringLiteral("Versão"), QStringLiteral("PDF ") + info.version);
    const auto optional = [&rows](const QString& label, const std::optional<QString>& value) {
        if (value && !value->isEmpty()) rows.emplace_back(label, *value);
    };
    optional(QStringLiteral("Título"), info.title);
    optional(QStringLiteral("Autor"), info.author);
    optional(QStringLiteral("Criado com"), info.creator);
    rows.emplace_back(QStringLiteral("Proteção"), info.isLocked      ? QStringLiteral("Bloqueado por senha")
                                                  : info.isEncrypted ? QStringLiteral("Criptografado (aberto)")
                                                                     : QStringLiteral("Nenhuma"));
    return rows;
}

// ---- merge, split, pages ------------------------------------------------------------------------

QString mergeRunTitle(qsizetype count) {
    return QStringLiteral("Combinar ") + QString::number(count) + QStringLiteral(" PDFs");
}

void move(QList<QUrl>& order, qsizetype index, int offset) {
    const qsizetype target = index + offset;
    if (index < 0 || index >= order.size() || target < 0 || target >= order.size()) return;
    order.swapItemsAt(index, target);
}

QString splitCountLine(int pageCount, int perPart) {
    const int per = std::max(perPart, 1);
    const int parts = pageCount <= 0 ? 0 : (pageCount + per - 1) / per;
    return QStringLiteral("→ ") + QString::number(parts) + QStringLiteral(" arquivos de ") + QString::number(pageCount) +
           QStringLiteral(" páginas");
}

int splitMaximum(int pageCount) { return std::max(pageCount, 1); }

std::optional<std::vector<int>> pageSelection(const QString& ranges, int pageCount) {
    auto parsed = PageRanges::parse(ranges, pageCount);
    if (!parsed) return std::nullopt;
    return std::move(*parsed);
}

PageStatus pageStatus(const QString& ranges, int pageCount) {
    if (const auto selection = pageSelection(ranges, pageCount))
        return {QString::number(selection->size()) + QStringLiteral(" de ") + QString::number(pageCount) +
                    QStringLiteral(" páginas"),
                false};
    if (ranges.isEmpty()) return {QString::number(pageCount) + QStringLiteral(" páginas no total"), false};
    return {form_texts::invalidRange, true};
}

// ---- archives -----------------------------------------------------------------------------------

QString extractRunTitle(qsizetype count) {
    return count == 1 ? QStringLiteral("Extrair") : QStringLiteral("Extrair ") + QString::number(count) + QStringLiteral(" arquivos");
}

QString extractJobTitle(const QString& archive) { return QStringLiteral("Extraindo ") + name(archive); }

QString listingHeader(const QList<ArchiveEntry>& entries) {
    qsizetype files = 0;
    std::int64_t total = 0;
    for (const ArchiveEntry& e : entries) {
        if (!e.isDirectory) ++files;
        total = saturatingAdd(total, std::max<std::int64_t>(e.size, 0));
    }
    return QString::number(files) + QStringLiteral(" arquivos · ") + StorageInspector::format(total) +
           QStringLiteral(" descompactados");
}

QString zipDefaultName(const QList<QUrl>& urls) {
    if (urls.size() == 1) return FileNaming::baseNameOf(QDir::cleanPath(urls.constFirst().toLocalFile()));
    return QStringLiteral("Arquivos");
}

// ---- rename -------------------------------------------------------------------------------------

QString renameDefaultName(const QList<QUrl>& urls) {
    return urls.isEmpty() ? QString() : name(urls.constFirst().toLocalFile());
}

BatchPreview batchPreview(const QList<QUrl>& urls, const QString& pattern, std::int64_t start, const QDateTime& date) {
    QStringList sample;
    for (qsizetype i = 0; i < std::min<qsizetype>(urls.size(), 2); ++i) sample.append(urls[i].toLocalFile());
    BatchPreview p;
    p.names = FileNaming::batchNames(sample, pattern, start, date);
    p.isValid = !pattern.isEmpty() && std::all_of(p.names.cbegin(), p.names.cend(), FileNaming::isValid);
    p.line = QStringLiteral("Prévia: ") + p.names.join(QStringLiteral(", ")) +
             (urls.size() > 2 ? QStringLiteral("…") : QString());
    return p;
}

QString batchRunTitle(qsizetype count) {
    return QStringLiteral("Renomear ") + QString::number(count) + QStringLiteral(" itens");
}

QString batchStartTitle(std::int64_t start) { return QStringLiteral("a partir de ") + QString::number(start); }

// ---- video --------------------------------------------------------------------------------------

QString videoRunTitle(qsizetype count) {
    return count == 1 ? QStringLiteral("Converter") : QStringLiteral("Converter ") + QString::number(count) + QStringLiteral(" vídeos");
}

QString videoJobTitle(qsizetype count) {
    return count == 1 ? QStringLiteral("Convertendo vídeo")
                      : QStringLiteral("Convertendo ") + QString::number(count) + QStringLiteral(" vídeos");
}

// ---- OCR ----------------------------------------------------------------------------------------

QString joinedText(const QStringList& texts) {
    QStringList kept;
    for (const QString& t : texts)
        if (!t.isEmpty()) kept.append(t);
    return kept.join(QStringLiteral("\n\n"));
}

}  // namespace velto::ToolFormListing
