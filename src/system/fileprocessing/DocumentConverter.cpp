#include "system/fileprocessing/DocumentConverter.h"

#include "core/files/FileNaming.h"
#include "core/files/JobProgress.h"
#include "core/files/OutputFile.h"
#include "core/persistence/OpenedFile.h"
#include "platform/TextRecognizer.h"
#include "system/fileprocessing/DocumentCodecs.h"
#include "system/fileprocessing/DocumentPrinter.h"
#include "system/fileprocessing/JpegBytes.h"
#include "system/fileprocessing/LibreOffice.h"
#include "system/fileprocessing/OfficeXmlReader.h"
#include "system/fileprocessing/PDFProcessor.h"
#include "system/fileprocessing/RtfReader.h"
#include "system/fileprocessing/TextExport.h"
#include "system/fileprocessing/WebArchiveReader.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QImageWriter>
#include <QStringDecoder>
#include <QTextCursor>

#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <unistd.h>

namespace velto::DocumentConverter {

namespace {

// Documents larger than this are not read whole.
constexpr qint64 kMaxDocumentBytes = 256LL * 1024 * 1024;
// The resolution at which a page without text is shown to the text recogniser.
constexpr double kRecognitionDpi = 144;

QString nameOf(const QString& path) { return FileNaming::fileNameOf(path); }

// Writes `bytes` into a file this call created exclusively.
std::expected<void, FileError> writeInto(const QString& path, const QByteArray& bytes) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return std::unexpected(FileError::fromErrno(errno, path));
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t put = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (put < 0) {
            if (errno == EINTR) continue;
            const int error = errno;
            ::close(fd);
            return std::unexpected(FileError::fromErrno(error, path));
        }
        done += put;
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) return std::unexpected(FileError::fromErrno(errno, path));
    return {};
}

// A pipe or a device named like a document would block the read or never end: the file is opened
// once without blocking and judged by what was opened.
std::expected<QByteArray, FileError> readWhole(const QString& path) {
    auto file = OpenedFile::open(path);
    if (!file) return std::unexpected(file.error());
    auto bytes = file->read(kMaxDocumentBytes);
    if (bytes) return *bytes;
    if (const auto* failed = bytes.error().as<FileError>()) return std::unexpected(FileError{failed->description, failed->code, path});
    return std::unexpected(FileError::fromErrno(EFBIG, path));
}

std::optional<QSize> pixelsFor(QSizeF points, double scale) {
    const double w = std::trunc(points.width() * scale), h = std::trunc(points.height() * scale);
    if (!(w >= 1) || !(h >= 1) || w * h > double(PDFProcessor::kMaxRenderPixels)) return std::nullopt;
    return QSize(int(w), int(h));
}

QByteArray encoded(const QImage& image, PDFExportFormat format) {
    if (format == PDFExportFormat::jpeg) return jpegBytes(image, 0.9);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!QImageWriter(&buffer, "png").write(image)) return {};
    return bytes;
}

std::expected<QStringList, DocumentJobError> renderPages(PdfView& view, const QString& base, const QString& folder,
                                                         PDFExportFormat format, double dpi, JobProgress& progress) {
    const int n = view.pageCount();
    if (n == 0) return QStringList();
    QString into = folder;
    if (n >= 2) {
        if (auto made = AtomicFile::makeFolder(folder); !made) return std::unexpected(made.error());
        auto created = OutputFile::makeFolder(folder + QLatin1Char('/') + base + QStringLiteral(" (") +
                                                pdfExportFormat::title(format) + QLatin1Char(')'));
        if (!created) return std::unexpected(created.error());
        into = *created;
    }
    const double scale = dpi / 72.0;
    QStringList files;
    for (int i = 0; i < n; ++i) {
        if (progress.isCancelled()) return std::unexpected(DocumentJobError::Cancelled{});
        progress.update(double(i) / n, QStringLiteral("Página %1 de %2").arg(i + 1).arg(n));
        // A page too large to draw is skipped rather than exhausting memory.
        const auto pixels = pixelsFor(view.pagePointSize(i), scale);
        if (!pixels) continue;
        QImage picture = view.render(i, *pixels);
        if (picture.isNull()) continue;
        picture.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
        picture.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
        const QByteArray bytes = encoded(picture, format);
        if (bytes.isEmpty()) continue;
        const QString name = (n == 1 ? base : base + QLatin1Char(' ') + QString::number(i + 1)) + QLatin1Char('.') +
                             pdfExportFormat::fileExtension(format);
        auto file = OutputFile::create(into + QLatin1Char('/') + name);
        if (!file) continue;
        if (!writeInto(*file, bytes)) {
            QFile::remove(*file);
            continue;
        }
        files << *file;
    }
    return n >= 2 ? QStringList{into} : files;
}

// The page drawn at 144 dpi for the text recogniser; none when it is too large or cannot be drawn.
std::optional<QImage> pageImage(PdfView& view, int page) {
    const auto pixels = pixelsFor(view.pagePointSize(page), kRecognitionDpi / 72.0);
    if (!pixels) return std::nullopt;
    QImage picture = view.render(page, *pixels);
    if (picture.isNull()) return std::nullopt;
    picture.setDotsPerMeterX(int(std::lround(kRecognitionDpi / 0.0254)));
    picture.setDotsPerMeterY(int(std::lround(kRecognitionDpi / 0.0254)));
    return picture;
}

std::expected<QString, DocumentJobError> pagesText(PdfView& view, JobProgress& progress, TextRecognizer& recognizer) {
    const int n = view.pageCount();
    QString text;
    for (int i = 0; i < n; ++i) {
        if (progress.isCancelled()) return std::unexpected(DocumentJobError::Cancelled{});
        progress.update(double(i) / std::max(n, 1), QStringLiteral("Página %1 de %2").arg(i + 1).arg(n));
        QString page = view.pageText(i);
        if (page.trimmed().isEmpty()) {
            page.clear();
            if (const auto picture = pageImage(view, i)) {
                auto recognized = recognizer.recognize(*picture);
                if (!recognized) return std::unexpected(recognized.error());
                page = *recognized;
            }
        }
        if (!text.isEmpty()) text += QStringLiteral("\n\n");
        text += page;
    }
    if (text.trimmed().isEmpty()) return std::unexpected(DocumentConverterError::noText());
    return text;
}

QFont plainFont() {
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSizeF(12);
    return font;
}

// Plain text and Markdown, read as UTF-8 and shown as they are.
std::expected<void, DocumentJobError> readPlainText(const QString& path, QTextDocument& document) {
    auto bytes = readWhole(path);
    if (!bytes) return std::unexpected(bytes.error());
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(*bytes);
    if (utf8.hasError())
        return std::unexpected(FileError{QStringLiteral("O arquivo “%1” não pôde ser aberto porque o texto não está em UTF-8.")
                                             .arg(nameOf(path)),
                                         EILSEQ, {}});
    document.setDefaultFont(plainFont());
    QTextCursor cursor(&document);
    QTextCharFormat black;
    black.setForeground(Qt::black);
    black.setFont(plainFont());
    cursor.insertText(text.startsWith(QChar(0xFEFF)) ? text.mid(1) : text, black);
    return {};
}

QString decodedHtml(const QByteArray& bytes, const QString& encodingName = {}) {
    std::optional<QStringConverter::Encoding> encoding;
    if (!encodingName.isEmpty()) encoding = QStringConverter::encodingForName(encodingName.toLatin1().constData());
    if (!encoding) encoding = QStringConverter::encodingForHtml(bytes);
    if (!encoding && !encodingName.isEmpty()) {
        // Names Qt's own converters do not know (windows-1252 and the like) go through ICU.
        QStringDecoder named(encodingName.toLatin1().constData());
        if (named.isValid()) return named.decode(bytes);
    }
    QStringDecoder decoder(encoding.value_or(QStringConverter::Utf8));
    return decoder.decode(bytes);
}

// Reads every kind of document but .doc into `document`; false when it cannot be read.
std::expected<bool, DocumentJobError> readDocument(const QString& path, const QString& extension,
                                                   OfflineTextDocument& document) {
    document.setDefaultFont(plainFont());
    if (extension == QLatin1String("txt") || extension == QLatin1String("md") || extension == QLatin1String("markdown")) {
        auto read = readPlainText(path, document);
        if (!read) return std::unexpected(read.error());
        return true;
    }
    if (extension == QLatin1String("html") || extension == QLatin1String("htm")) {
        auto bytes = readWhole(path);
        if (!bytes) return false;
        document.setBaseUrl(QUrl::fromLocalFile(FileNaming::folderOf(path) + QLatin1Char('/')));
        document.setHtml(decodedHtml(*bytes));
        return true;
    }
    if (extension == QLatin1String("rtf") || extension == QLatin1String("rtfd")) {
        // An RTFD is a folder holding TXT.rtf and its attachments.
        const QString rtf = extension == QLatin1String("rtfd") ? path + QStringLiteral("/TXT.rtf") : path;
        auto bytes = readWhole(rtf);
        return bytes && RtfReader::read(*bytes, document);
    }
    if (extension == QLatin1String("docx") || extension == QLatin1String("odt")) {
        const auto codecs = DocumentCodecs::loaded();
        const bool word = extension == QLatin1String("docx");
        if (!codecs) return std::unexpected(codecs.error());
        auto package = OpenedFile::open(path);
        if (!package) return false;
        const auto xml = (*codecs)->zipMember(package->path(),
                                           word ? QStringLiteral("word/document.xml") : QStringLiteral("content.xml"),
                                           kMaxDocumentBytes);
        if (!xml) return false;
        return word ? OfficeXmlReader::readDocx(*xml, document) : OfficeXmlReader::readOdt(*xml, document);
    }
    if (extension == QLatin1String("webarchive")) {
        auto bytes = readWhole(path);
        if (!bytes) return false;
        const auto page = WebArchiveReader::mainResource(*bytes);
        if (!page) return false;
        // Its own subresources are not shown; nothing is fetched from the page's address either.
        document.setBaseUrl(QUrl::fromLocalFile(FileNaming::folderOf(path) + QLatin1Char('/')));
        if (page->mimeType.startsWith(QLatin1String("text/plain"))) {
            document.setPlainText(decodedHtml(page->data, page->encoding));
        } else {
            document.setHtml(decodedHtml(page->data, page->encoding));
        }
        return true;
    }
    return false;
}

}  // namespace

const QSet<QString>& documentExtensions() {
    static const QSet<QString> extensions{
        QStringLiteral("docx"), QStringLiteral("doc"),      QStringLiteral("rtf"),  QStringLiteral("rtfd"),
        QStringLiteral("txt"),  QStringLiteral("md"),       QStringLiteral("markdown"), QStringLiteral("html"),
        QStringLiteral("htm"),  QStringLiteral("odt"),      QStringLiteral("webarchive")};
    return extensions;
}

bool isDocument(const QString& path) { return documentExtensions().contains(FileNaming::extensionOf(path).toLower()); }

std::expected<QStringList, DocumentJobError> convertPDF(const QString& pdf, PDFExportFormat format, double dpi,
                                                        const std::optional<QString>& destination,
                                                        JobProgress& progress, TextRecognizer& recognizer) {
    const auto loaded = DocumentCodecs::loaded();
    if (!loaded) return std::unexpected(loaded.error());
    DocumentCodecs* codecs = *loaded;
    auto source = OpenedFile::open(pdf);
    std::unique_ptr<PdfView> view = source ? codecs->view(source->path()) : nullptr;
    if (!view) return std::unexpected(DocumentConverterError::unreadable(nameOf(pdf)));
    const QString folder = destination.value_or(FileNaming::folderOf(pdf));
    const QString base = FileNaming::baseNameOf(pdf);
    if (pdfExportFormat::isImage(format)) return renderPages(*view, base, folder, format, dpi, progress);

    auto text = pagesText(*view, progress, recognizer);
    if (!text) return std::unexpected(text.error());
    auto file = OutputFile::create(folder + QLatin1Char('/') + base + QLatin1Char('.') + pdfExportFormat::fileExtension(format));
    if (!file) return std::unexpected(file.error());
    std::expected<void, FileError> written;
    switch (format) {
    case PDFExportFormat::txt: written = writeInto(*file, TextExport::plainText(*text)); break;
    case PDFExportFormat::rtf: written = writeInto(*file, TextExport::rtf(*text)); break;
    case PDFExportFormat::html: written = writeInto(*file, TextExport::html(*text, base)); break;
    case PDFExportFormat::docx:
        if (!codecs->writeZip(*file, TextExport::docxPackage(*text)))
            written = std::unexpected(FileError::fromErrno(EIO, *file));
        break;
    case PDFExportFormat::jpeg:
    case PDFExportFormat::png: break;
    }
    if (!written) {
        QFile::remove(*file);
        return std::unexpected(written.error());
    }
    return QStringList{*file};
}

std::expected<QString, DocumentJobError> documentToPDF(const QString& path, const std::optional<QString>& destination) {
    const QString extension = FileNaming::extensionOf(path).toLower();
    const QString folder = destination.value_or(FileNaming::folderOf(path));
    const QString wanted = FileNaming::uniqueURL(folder + QLatin1Char('/') + FileNaming::baseNameOf(path) + QStringLiteral(".pdf"));

    if (extension == QLatin1String("doc")) {
        // Binary Word files only through LibreOffice, which this system does not install.
        const auto office = LibreOffice::program();
        if (office && QFileInfo(path).isFile())
            if (auto made = LibreOffice::convertToPdf(*office, path, wanted)) return *made;
        return std::unexpected(DocumentConverterError::unreadable(nameOf(path)));
    }

    OfflineTextDocument document;
    auto read = readDocument(path, extension, document);
    if (!read) return std::unexpected(read.error());
    if (!*read) return std::unexpected(DocumentConverterError::unreadable(nameOf(path)));

    auto file = OutputFile::create(wanted);
    if (!file) return std::unexpected(file.error());
    if (!DocumentPrinter::print(document, *file, FileNaming::baseNameOf(path)) || QFileInfo(*file).size() == 0) {
        QFile::remove(*file);
        return std::unexpected(DocumentConverterError::unreadable(nameOf(path)));
    }
    return *file;
}

}  // namespace velto::DocumentConverter
