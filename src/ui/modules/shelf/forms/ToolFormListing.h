#pragma once

// What the tool forms show and decide, worked out without drawing: their texts, the files a form
// works on, which rows a form shows, whether it may run, and the titles of its runs and jobs (the
// results the jobs end with are system/tools/ToolOutcomes).

#include "core/actions/DroppedItem.h"
#include "system/fileprocessing/ArchiveProcessor.h"
#include "system/fileprocessing/CodecModule.h"
#include "system/fileprocessing/ImageFormat.h"
#include "system/fileprocessing/ImageJobOptions.h"
#include "system/fileprocessing/PDFCompression.h"
#include "system/fileprocessing/PDFExportFormat.h"
#include "system/fileprocessing/PDFInfo.h"
#include "ui/modules/shelf/SmartTool.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace velto {

namespace form_texts {
inline const QString source = QStringLiteral("smartdrop");
inline const QString missingTitle = QStringLiteral("O arquivo não está mais aqui");
inline const QString missingSymbol = QStringLiteral("questionmark.folder");
inline const QString back = QStringLiteral("Voltar");
inline const QString runSymbol = QStringLiteral("play.fill");

// The destination menu.
inline const QString downloads = QStringLiteral("Downloads");
inline const QString sameFolder = QStringLiteral("Mesma pasta");
inline const QString sameFolderItem = QStringLiteral("Mesma pasta do original");
inline const QString notchFolder = QStringLiteral("Pasta No Notch");
inline const QString chooseFolder = QStringLiteral("Escolher pasta…");
inline const QString choosePrompt = QStringLiteral("Escolher");
inline const QString besideHelp = QStringLiteral("Os resultados são salvos ao lado do original, sem sobrescrever nada.");

// The image form.
inline const QString format = QStringLiteral("Formato");
inline const QString quality = QStringLiteral("Qualidade");
inline const QString size = QStringLiteral("Tamanho");
inline const QString metadata = QStringLiteral("Metadados");
inline const QString webpReadOnly = QStringLiteral("WebP: só leitura");
inline const QString webpReadOnlyHelp = QStringLiteral("O Linux não grava WebP sem um codificador adicional.");
inline const QString moduleFormatsUnavailable = QStringLiteral("HEIC e WebP: módulo de imagens indisponível");
inline const QString pngNote = QStringLiteral("PNG vira JPG (ou HEIC, se tiver transparência)");
inline const QString widthPlaceholder = QStringLiteral("L");
inline const QString heightPlaceholder = QStringLiteral("A");
inline const QString times = QStringLiteral("×");
inline const QString keepAspect = QStringLiteral("Proporção");
inline const QString stripMetadata = QStringLiteral("Remover (EXIF, localização)");

// The PDF forms.
inline const QString level = QStringLiteral("Nível");
inline const QString convertTo = QStringLiteral("Para");
inline const QString resolution = QStringLiteral("Resolução");
inline const QString imageDescription = QStringLiteral("Uma imagem por página (em uma pasta quando o PDF tem várias páginas).");
inline const QString textDescription = QStringLiteral(
    "Leva o texto e os parágrafos do PDF; o layout pode mudar. Páginas escaneadas passam por reconhecimento de "
    "texto no computador.");
inline const QString unreadablePDF = QStringLiteral("Não foi possível ler o PDF.");
inline const QString mergeOrder = QStringLiteral("Ordem das páginas no PDF final:");
inline const QString moveUp = QStringLiteral("Subir");
inline const QString moveDown = QStringLiteral("Descer");
inline const QString pagesPerPart = QStringLiteral("Páginas por parte");
inline const QString pages = QStringLiteral("Páginas");
inline const QString pagesPlaceholder = QStringLiteral("Ex.: 1-3, 5, 8-");
inline const QString invalidRange = QStringLiteral("Intervalo inválido");
inline const QString rangesHint = QStringLiteral("A ordem digitada é respeitada — “3, 1, 2” também reorganiza.");
inline const QString split = QStringLiteral("Dividir");
inline const QString extractPages = QStringLiteral("Extrair páginas");

// The archive forms.
inline const QString extractDescription = QStringLiteral(
    "Extrai para uma pasta nova (nada é sobrescrito) e manda o compactado para o Lixo. Suporta ZIP, RAR, 7Z, TAR, "
    "GZ e outros. Arquivos protegidos pedem a senha.");
inline const QString extractProtections = QStringLiteral(
    "Proteções: entradas que tentam sair da pasta são recusadas e extrações maiores que 20 GB são interrompidas.");
inline const QString name = QStringLiteral("Nome");
inline const QString zipPlaceholder = QStringLiteral("Nome do arquivo");
inline const QString zipExtension = QStringLiteral(".zip");
inline const QString compress = QStringLiteral("Compactar");

// The rename forms.
inline const QString renamePlaceholder = QStringLiteral("Novo nome");
inline const QString rename = QStringLiteral("Renomear");
inline const QString pattern = QStringLiteral("Padrão");
inline const QString defaultPattern = QStringLiteral("{nome} {n}");
inline const QString markers =
    QStringLiteral("Marcadores: {nome} original · {n} número · {n:3} com zeros (001) · {data} hoje");

// The OCR form.
inline const QString recognizing = QStringLiteral("Reconhecendo texto no próprio computador…");
inline const QString noText = QStringLiteral("Nenhum texto encontrado.");
inline const QString saveAsNote = QStringLiteral("Salvar como nota");
inline const QString copyText = QStringLiteral("Copiar texto");

// The video form.
inline const QString preset = QStringLiteral("Predefinição");
}  // namespace form_texts

// The forms of the tray's tools, one per tool that has a form, named after its tool.
enum class ToolFormKind {
    convertImage, resizeImage, compressImage, imagesToPDF, ocr, compressPDF, mergePDF, splitPDF, extractPages,
    pdfInfo, convertPDF, documentToPDF, extract, listArchive, convertVideo, zip, rename, batchRename, organize,
};

enum class ImageFormMode { convert, resize, compress };
enum class ResizeChoice { original, half, quarter, custom };

namespace ToolFormListing {

// ---- the frame ----------------------------------------------------------------------------------

// The form a tool opens; none for the tools the tray carries out itself (editImage, organizePDF,
// duplicate, move, saveNote).
std::optional<ToolFormKind> formKind(SmartTool tool);

using ExistsTest = std::function<bool(const QString& path)>;

// The files a form works on: `targets` when given, else the file items of the drop (links and
// texts skipped), keeping those that exist now, in order.
QList<QUrl> gather(const std::optional<QList<QUrl>>& targets, const QList<DroppedItem>& dropped,
                   const ExistsTest& exists);
// Whether the missing-file notice takes the form's place: no files, for any tool but saveNote.
bool showsMissingNotice(bool isSaveNote, const QList<QUrl>& urls);

// The destination menu's label, help and second item.
QString destinationTitle(const std::optional<QString>& destination, bool sourceInNotch);
QString destinationHelp(const std::optional<QString>& destination);
QString sameFolderItem(bool sourceInNotch);

// ---- simple forms -------------------------------------------------------------------------------

QString imagesToPDFMessage(qsizetype count);
QString documentToPDFMessage();
QString organizeMessage();
QString imagesToPDFRunTitle();
QString documentToPDFRunTitle(qsizetype count);
QString organizeRunTitle();

// ---- the image form -----------------------------------------------------------------------------

QString resizeTitle(ResizeChoice choice);
ImageJobOptions::Resize resizeOption(ResizeChoice choice, const QString& width, const QString& height, bool keepAspect);
// A whole decimal number as typed: an optional sign and digits, nothing else.
std::optional<std::int64_t> wholeNumber(const QString& text);
// A custom size side: a whole number from 1 to 20000.
bool isValidSide(const QString& text);
bool imageFormIsValid(ResizeChoice choice, const QString& width, const QString& height);
QString imageRunTitle(ImageFormMode mode, qsizetype count);
// The format that convert mode shows on appearance: the chosen one when writable, else the first
// writable one, else png.
ImageFormat shownFormat(ImageFormat chosen, const QList<ImageFormat>& writable);
bool showsQualityRow(ImageFormMode mode, ImageFormat format);
// The note after the format picker, and its help: why the image module's formats are missing when
// the module cannot be had (`module`), else the WebP note when WebP is not writable; none when
// nothing is missing.
struct FormatNote {
    QString text;
    QString help;
    bool operator==(const FormatNote&) const = default;
};
std::optional<FormatNote> formatNote(const QList<ImageFormat>& writable, const std::optional<ModuleUnavailable>& module);
// "80%": the quality times 100, truncated.
QString qualityText(double quality);
ImageJobOptions imageOptions(ImageFormMode mode, ImageFormat format, double quality, ResizeChoice choice,
                             const QString& width, const QString& height, bool keepAspect, bool stripMetadata,
                             const std::optional<QString>& destination);


// ---- PDF compression, conversion, information ---------------------------------------------------

QString compressionDescription(PDFCompression level);
QString compressRunTitle(qsizetype count);
QString compressJobTitle(qsizetype count);


QString convertDescription(PDFExportFormat format);
QString convertRunTitle(PDFExportFormat format);
QString convertJobTitle(PDFExportFormat format);
QString dpiTitle(double dpi);

// The information rows of a PDF: label and value, in order.
std::vector<std::pair<QString, QString>> pdfInfoRows(const PDFInfo& info);

// ---- merge, split, pages ------------------------------------------------------------------------

QString mergeRunTitle(qsizetype count);
// Swaps the entry at `index` with its neighbour at `index + offset` when that is inside the list.
void move(QList<QUrl>& order, qsizetype index, int offset);
// "→ 4 arquivos de 10 páginas".
QString splitCountLine(int pageCount, int perPart);
int splitMaximum(int pageCount);

// The page selection of the extraction form; none for a list that cannot be read.
std::optional<std::vector<int>> pageSelection(const QString& ranges, int pageCount);
// The status beside the page list, and whether it is the error.
struct PageStatus {
    QString text;
    bool isError = false;
    bool operator==(const PageStatus&) const = default;
};
PageStatus pageStatus(const QString& ranges, int pageCount);

// ---- archives -----------------------------------------------------------------------------------

QString extractRunTitle(qsizetype count);
QString extractJobTitle(const QString& archive);
// "12 arquivos · 3,4 MB descompactados": the files that are not folders, all the sizes.
QString listingHeader(const QList<ArchiveEntry>& entries);
inline constexpr int kListedEntries = 300;
// The name the zip form proposes: the one item's name without extension, else "Arquivos".
QString zipDefaultName(const QList<QUrl>& urls);

// ---- rename -------------------------------------------------------------------------------------

QString renameDefaultName(const QList<QUrl>& urls);
// The batch preview: the names of the first two files, whether they are all valid, the line.
struct BatchPreview {
    QStringList names;
    bool isValid = false;
    QString line;
};
BatchPreview batchPreview(const QList<QUrl>& urls, const QString& pattern, std::int64_t start, const QDateTime& date);
QString batchRunTitle(qsizetype count);
QString batchStartTitle(std::int64_t start);

// ---- video --------------------------------------------------------------------------------------

QString videoRunTitle(qsizetype count);
QString videoJobTitle(qsizetype count);

// ---- OCR ----------------------------------------------------------------------------------------

// The texts of the images that hold any, in order, a blank line between two.
QString joinedText(const QStringList& texts);

}  // namespace ToolFormListing
}  // namespace velto
