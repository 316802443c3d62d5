#include "PdfTestFiles.h"

#include "core/files/FileNaming.h"
#include "core/files/JobProgress.h"
#include "core/support/Clock.h"
#include "platform/linux/TesseractTextRecognizer.h"
#include "platform/memory/MemoryTextRecognizer.h"
#include "support/OddFiles.h"
#include "support/SwappedPath.h"
#include "support/TestEnvironment.h"
#include "system/fileprocessing/DocumentCodecs.h"
#include "system/fileprocessing/DocumentConverter.h"
#include "system/fileprocessing/DocumentPrinter.h"
#include "system/fileprocessing/ImageText.h"
#include "system/fileprocessing/LibreOffice.h"
#include "system/fileprocessing/PDFProcessor.h"
#include "system/fileprocessing/TextExport.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QImageReader>
#include <QPainter>
#include <QRegularExpression>
#include <QTcpServer>
#include <QtEndian>

#include <chrono>

using namespace velto;
using namespace velto::test;

namespace {

class DocumentConverterTest : public ::testing::Test {
protected:
    ScratchDir dir;
    ManualClock clock;
    JobProgress progress{clock, [this](std::optional<double>, std::optional<QString> d) {
                             if (d) details << *d;
                             clock.advance(1);
                         }};
    QStringList details;
    MemoryTextRecognizer noText;

    QString file(const QString& name) const { return dir.file(name); }
    QStringList entries(const QString& sub = {}) const {
        return QDir(sub.isEmpty() ? dir.path() : file(sub)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
    }
    // The text QtPdf reads in a PDF, pages joined by line feeds, white space folded.
    static QString textOf(const QString& pdf) { return pageTexts(pdf).join('\n').simplified(); }

    QString zip(const QString& name, const std::vector<std::pair<QString, QByteArray>>& members) {
        const QString path = file(name);
        writeAll(path, {});
        EXPECT_TRUE(DocumentCodecs::instance()->writeZip(path, members));
        return path;
    }
};

TEST(DocumentKinds, TheElevenExtensionsInAnyCase) {
    const std::vector<std::pair<const char*, bool>> cases{
        {"notas.MD", true},  {"Carta.DOCX", true},        {"página.htm", true},  {"arquivo.webarchive", true},
        {"velho.doc", true}, {"notas.pdf", false},        {"Relatorio.docx.pdf", false},
        {"LEIAME", false},   {".markdown", false},        {"planilha.xlsx", false}};
    for (const auto& [name, expected] : cases) EXPECT_EQ(DocumentConverter::isDocument(name), expected) << name;
    EXPECT_EQ(DocumentConverter::documentExtensions().size(), 11);
}

TEST_F(DocumentConverterTest, OnePageGivesOnePictureBesideThePdfAndMorePagesANumberedFolder) {
    writeTextPdf(file("capa.pdf"), {"Capa"});
    auto one = DocumentConverter::convertPDF(file("capa.pdf"), PDFExportFormat::png, 72, std::nullopt, progress, noText);
    ASSERT_TRUE(one) << one.error().description().toStdString();
    EXPECT_EQ(*one, QStringList{file("capa.png")});
    EXPECT_EQ(QImageReader(file("capa.png")).size(), QSize(595, 842));

    QStringList texts;
    for (int i = 1; i <= 10; ++i) texts << QStringLiteral("Página %1").arg(i);
    writeTextPdf(file("relatório.pdf"), texts);
    auto many = DocumentConverter::convertPDF(file("relatório.pdf"), PDFExportFormat::jpeg, 36, std::nullopt, progress, noText);
    ASSERT_TRUE(many);
    EXPECT_EQ(*many, QStringList{file("relatório (JPG)")});
    QStringList expected;
    for (int i = 1; i <= 10; ++i) expected << QStringLiteral("relatório %1.jpg").arg(i);
    expected.sort();
    EXPECT_EQ(entries("relatório (JPG)"), expected);
    EXPECT_EQ(QImageReader(file("relatório (JPG)/relatório 3.jpg")).size(), QSize(297, 421));
    EXPECT_EQ(details.last(), QStringLiteral("Página 10 de 10"));

    auto again = DocumentConverter::convertPDF(file("relatório.pdf"), PDFExportFormat::jpeg, 36, std::nullopt, progress, noText);
    EXPECT_EQ(*again, QStringList{file("relatório (JPG) 2")});
}

TEST_F(DocumentConverterTest, APageTooLargeToDrawIsSkippedAndTheOthersAreWritten) {
    const QString big = file(".grande.pdf"), small = file(".pequena.pdf");
    writeTextPdf(small, {"normal"});
    writeTextPdf(big, {"enorme"}, QSizeF(14400, 14400));
    qpdf({"--empty", "--pages", small, big, "--", file("misto.pdf")});
    auto out = DocumentConverter::convertPDF(file("misto.pdf"), PDFExportFormat::png, 150, std::nullopt, progress, noText);
    ASSERT_TRUE(out);
    EXPECT_EQ(entries("misto (PNG)"), QStringList{"misto 1.png"});
}

TEST_F(DocumentConverterTest, TextFormatsHoldEveryPagesTextAndRecogniseOnlyPagesWithout) {
    // Page 2 is a picture: its text comes from the recogniser.
    const QString text = file(".texto.pdf"), scan = file(".scan.pdf");
    writeTextPdf(text, {"Primeira página", "Terceira página"});
    QImage picture(300, 200, QImage::Format_RGB32);
    picture.fill(Qt::white);
    picture.setDotsPerMeterX(2835);  // 72 dpi
    picture.setDotsPerMeterY(2835);
    ASSERT_TRUE(picture.save(file(".scan.png")));
    ASSERT_TRUE(PDFProcessor::imagesToPDF({file(".scan.png")}, std::nullopt, progress));
    qpdf({"--empty", "--pages", text, "1", scan, text, "2", "--", file("misto.pdf")});
    MemoryTextRecognizer recognizer([](const QImage& image) {
        // Drawn at 144 dpi: 300 × 200 pixels at 72 dpi make 600 × 400.
        return image.size() == QSize(600, 400) ? QStringLiteral("Texto reconhecido") : QStringLiteral("?");
    });

    auto txt = DocumentConverter::convertPDF(file("misto.pdf"), PDFExportFormat::txt, 150, std::nullopt, progress, recognizer);
    ASSERT_TRUE(txt) << txt.error().description().toStdString();
    EXPECT_EQ(*txt, QStringList{file("misto.txt")});
    EXPECT_EQ(QString::fromUtf8(readAll(file("misto.txt"))),
              QStringLiteral("Primeira página\n\nTexto reconhecido\n\nTerceira página"));
    EXPECT_EQ(recognizer.calls(), 1);

    // Every other format holds the same words: read back through the documents' own PDF route.
    for (PDFExportFormat format : {PDFExportFormat::rtf, PDFExportFormat::html, PDFExportFormat::docx}) {
        auto out = DocumentConverter::convertPDF(file("misto.pdf"), format, 150, std::nullopt, progress, recognizer);
        ASSERT_TRUE(out) << pdfExportFormat::title(format).toStdString();
        EXPECT_EQ(out->first(), file("misto." + pdfExportFormat::fileExtension(format)));
        const QString lido = ".lido-" + pdfExportFormat::rawValue(format);
        QDir(dir.path()).mkdir(lido);
        auto back = DocumentConverter::documentToPDF(out->first(), file(lido));
        ASSERT_TRUE(back) << back.error().description().toStdString();
        EXPECT_EQ(textOf(*back), QStringLiteral("Primeira página Texto reconhecido Terceira página"))
            << pdfExportFormat::title(format).toStdString();
    }
    // A second text export never replaces the first.
    EXPECT_EQ(DocumentConverter::convertPDF(file("misto.pdf"), PDFExportFormat::txt, 150, std::nullopt, progress, recognizer)
                  ->first(),
              file("misto 2.txt"));
}

TEST_F(DocumentConverterTest, BlankPagesGiveNoTextAndARecognitionErrorEndsTheConversion) {
    writeTextPdf(file("branco.pdf"), {"", ""});
    const QStringList before = entries();
    auto blank = DocumentConverter::convertPDF(file("branco.pdf"), PDFExportFormat::docx, 150, std::nullopt, progress, noText);
    ASSERT_FALSE(blank);
    EXPECT_EQ(blank.error().description(), QStringLiteral("Não foi encontrado texto neste arquivo."));
    EXPECT_EQ(noText.calls(), 2);

    MemoryTextRecognizer broken([](const QImage&) -> std::expected<QString, TextRecognitionError> {
        return std::unexpected(TextRecognitionError{QStringLiteral("O reconhecimento de texto falhou.")});
    });
    auto failed = DocumentConverter::convertPDF(file("branco.pdf"), PDFExportFormat::txt, 150, std::nullopt, progress, broken);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().description(), QStringLiteral("O reconhecimento de texto falhou."));
    EXPECT_EQ(broken.calls(), 1);
    EXPECT_EQ(entries(), before);

    writeAll(file("quebrado.pdf"), "%PDF-1.7 nada mais");
    EXPECT_EQ(DocumentConverter::convertPDF(file("quebrado.pdf"), PDFExportFormat::txt, 150, std::nullopt, progress, noText)
                  .error()
                  .description(),
              QStringLiteral("Não foi possível abrir “quebrado.pdf”."));
}

TEST_F(DocumentConverterTest, AScannedPortuguesePageGivesItsWords) {
    // A page of printed Portuguese as a scanner would give it: a picture, no text layer.
    QImage page(1240, 1754, QImage::Format_RGB32);
    page.fill(Qt::white);
    page.setDotsPerMeterX(int(150 / 0.0254));
    page.setDotsPerMeterY(int(150 / 0.0254));
    {
        QPainter painter(&page);
        painter.setPen(Qt::black);
        painter.setFont(QFont(QStringLiteral("DejaVu Serif"), 16));
        const QStringList lines{"Relatório de atividades", "A reunião de março aconteceu em São Paulo.",
                                "As informações serão publicadas no próximo mês.",
                                "Atenção: a votação começa às dez horas."};
        for (int i = 0; i < lines.size(); ++i) painter.drawText(QPointF(120, 200 + i * 70), lines[i]);
    }
    ASSERT_TRUE(page.save(file(".digitalizado.png")));
    auto scan = PDFProcessor::imagesToPDF({file(".digitalizado.png")}, std::nullopt, progress);
    ASSERT_TRUE(scan);
    ASSERT_TRUE(QFile::rename(*scan, file("digitalizado.pdf")));

    TesseractTextRecognizer tesseract;
    auto out = DocumentConverter::convertPDF(file("digitalizado.pdf"), PDFExportFormat::txt, 150, std::nullopt, progress, tesseract);
    ASSERT_TRUE(out) << out.error().description().toStdString();
    const QString text = QString::fromUtf8(readAll(out->first()));
    for (const char* word : {"Relatório", "reunião", "março", "São Paulo", "informações", "serão", "próximo", "Atenção",
                             "votação", "às"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(word))) << word << " not in: " << text.toStdString();
}

TEST_F(DocumentConverterTest, PlainTextBecomesA4PagesAsItIs) {
    QString longText = QStringLiteral("# Título que não vira cabeçalho\n\n");
    for (int i = 1; i <= 120; ++i) longText += QStringLiteral("Linha %1 do texto em português.\n").arg(i);
    writeAll(file("notas.md"), longText.toUtf8());
    auto out = DocumentConverter::documentToPDF(file("notas.md"), std::nullopt);
    ASSERT_TRUE(out) << out.error().description().toStdString();
    EXPECT_EQ(*out, file("notas.pdf"));
    const auto boxes = mediaBoxes(*out);
    ASSERT_GE(boxes.size(), 3);
    for (QSizeF box : boxes) EXPECT_EQ(box, QSizeF(595, 842));
    const QStringList pages = pageTexts(*out);
    EXPECT_TRUE(pages.first().startsWith(QStringLiteral("# Título que não vira cabeçalho")));
    // QtPdf's reading of text that Qt's PDF writer placed glyph by glyph may break words apart on
    // some pages, so the last page is compared without its white space.
    const auto compact = [](QString text) { return text.remove(QRegularExpression(QStringLiteral("\\s"))); };
    EXPECT_TRUE(compact(pages.last()).endsWith(compact(QStringLiteral("Linha 120 do texto em português."))));
    // Every line is on exactly one page.
    EXPECT_EQ(compact(pages.join(QString())).count(QStringLiteral("Linha51do")), 1);
    EXPECT_EQ(DocumentConverter::documentToPDF(file("notas.md"), std::nullopt).value(), file("notas 2.pdf"));

    writeAll(file("latin1.txt"), QByteArray("caf\xe9"));
    auto bad = DocumentConverter::documentToPDF(file("latin1.txt"), std::nullopt);
    ASSERT_FALSE(bad);
    EXPECT_TRUE(bad.error().as<FileError>());
    EXPECT_FALSE(QFileInfo::exists(file("latin1.pdf")));
}

TEST_F(DocumentConverterTest, WordOpenDocumentRtfAndHtmlBecomePdfsHoldingTheirText) {
    const QByteArray docx =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>"
        "<w:p><w:pPr><w:pStyle w:val=\"Title\"/></w:pPr><w:r><w:t>Contrato de locação</w:t></w:r></w:p>"
        "<w:p><w:r><w:rPr><w:b/></w:rPr><w:t xml:space=\"preserve\">Cláusula primeira: </w:t></w:r>"
        "<w:r><w:rPr><w:i/></w:rPr><w:t>o imóvel</w:t></w:r><w:r><w:br/><w:t>fica na rua</w:t></w:r>"
        "<w:del><w:r><w:delText>apagado</w:delText></w:r></w:del></w:p>"
        "<w:p><w:r><w:br w:type=\"page\"/><w:t>Segunda página</w:t></w:r></w:p>"
        "</w:body></w:document>";
    zip("contrato.docx", {{"[Content_Types].xml", "<Types/>"}, {"word/document.xml", docx}});

    const QByteArray odt =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
        "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
        "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
        "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\">"
        "<office:automatic-styles><style:style style:name=\"T1\" style:family=\"text\">"
        "<style:text-properties fo:font-weight=\"bold\"/></style:style></office:automatic-styles>"
        "<office:body><office:text><text:h text:outline-level=\"1\">Ata da reunião</text:h>"
        "<text:p>Presentes:<text:s text:c=\"2\"/><text:span text:style-name=\"T1\">Ana</text:span> e João"
        "<text:line-break/>Pauta aprovada.</text:p>"
        "<text:list><text:list-item><text:p>Item da lista</text:p></text:list-item></text:list>"
        "<text:p>Nota<text:note><text:note-body><text:p>rodapé</text:p></text:note-body></text:note></text:p>"
        "</office:text></office:body></office:document-content>";
    zip("ata.odt", {{"mimetype", "application/vnd.oasis.opendocument.text"}, {"content.xml", odt}});

    writeAll(file("carta.rtf"),
             "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0 Times;}}{\\*\\generator Teste;}"
             "{\\info{\\title Nao mostrar}}\\f0\\fs24 Prezada Sr\\'aa. Souza,\\par "
             "{\\b Assunto:} reuni\\u227?o de {\\i ter\\'e7a}\\line em Bras\\'edlia\\page Fim\\par}");
    QDir(dir.path()).mkdir("bilhete.rtfd");
    writeAll(file("bilhete.rtfd/TXT.rtf"), "{\\rtf1\\ansi Bilhete dentro do pacote\\par}");
    writeAll(file("página.html"),
             "<html><head><meta charset=\"utf-8\"><script>document.write('executado')</script></head>"
             "<body><h1>Boletim</h1><p>Notícias da <b>semana</b>.</p></body></html>");

    const std::vector<std::pair<QString, QString>> cases{
        {"contrato.docx", "Contrato de locação Cláusula primeira: o imóvel fica na rua Segunda página"},
        {"ata.odt", "Ata da reunião Presentes: Ana e João Pauta aprovada. Item da lista Nota"},
        {"carta.rtf", "Prezada Srª. Souza, Assunto: reunião de terça em Brasília Fim"},
        {"bilhete.rtfd", "Bilhete dentro do pacote"},
        {"página.html", "Boletim Notícias da semana."},
    };
    for (const auto& [name, words] : cases) {
        auto out = DocumentConverter::documentToPDF(file(name), std::nullopt);
        ASSERT_TRUE(out) << name.toStdString() << ": " << out.error().description().toStdString();
        EXPECT_EQ(*out, file(FileNaming::baseNameOf(name) + ".pdf"));
        EXPECT_EQ(textOf(*out), words) << name.toStdString();
        EXPECT_EQ(mediaBoxes(*out).first(), QSizeF(595, 842));
    }
    // Page breaks of Word and RTF start new pages.
    EXPECT_EQ(pageTexts(file("contrato.pdf")).size(), 2);
    EXPECT_EQ(pageTexts(file("carta.pdf")).size(), 2);
}

TEST_F(DocumentConverterTest, HtmlNeverFetchesRemoteResources) {
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    int connections = 0;
    QObject::connect(&server, &QTcpServer::newConnection, [&] { ++connections; });
    const QString address = QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort());
    writeAll(file("remoto.html"), QStringLiteral("<html><head><link rel=\"stylesheet\" href=\"%1/estilo.css\"></head>"
                                                 "<body><p>Texto local</p><img src=\"%1/foto.png\"></body></html>")
                                      .arg(address)
                                      .toUtf8());
    auto out = DocumentConverter::documentToPDF(file("remoto.html"), std::nullopt);
    ASSERT_TRUE(out);
    QCoreApplication::processEvents();
    server.waitForNewConnection(200);
    EXPECT_EQ(connections, 0);
    EXPECT_EQ(textOf(*out), QStringLiteral("Texto local"));
}

// A page may show pictures beside it and below it, never the user's other files: a hostile page
// converted and passed on would carry them away. Refused pictures are left out, as a browser
// leaves out a missing one.
TEST_F(DocumentConverterTest, LocalPicturesComeOnlyFromTheDocumentsOwnFolder) {
    QDir(dir.path()).mkpath("página/sub");
    const auto picture = [&](const QString& name, QSize size) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        ASSERT_TRUE(image.save(file(name), "PNG"));
    };
    picture("segredo.png", {37, 23});  // the user's own picture, outside the page's folder
    picture("página/dentro.png", {41, 29});
    picture("página/sub/abaixo.png", {43, 31});
    writeAll(file("estilo.css"), "p { color: red; }");
    ASSERT_EQ(::symlink("../segredo.png", QFile::encodeName(file("página/atalho-fora.png")).constData()), 0);
    ASSERT_EQ(::symlink(QFile::encodeName(file("segredo.png")).constData(),
                        QFile::encodeName(file("página/absoluto-fora.png")).constData()), 0);
    ASSERT_EQ(::symlink("sub/abaixo.png", QFile::encodeName(file("página/atalho-dentro.png")).constData()), 0);
    ASSERT_EQ(::mkfifo(QFile::encodeName(file("página/fila.png")).constData(), 0600), 0);
    const QString outside = QUrl::fromLocalFile(file("segredo.png")).toString();
    const QString inside = QUrl::fromLocalFile(file("página/dentro.png")).toString();

    OfflineTextDocument document;
    document.setBaseUrl(QUrl::fromLocalFile(file("página") + "/"));
    const struct {
        QString source;
        QSize loaded;  // invalid: refused
    } cases[] = {
        {"dentro.png", {41, 29}},
        {"sub/abaixo.png", {43, 31}},
        {"atalho-dentro.png", {43, 31}},  // a link that stays inside
        {inside, {41, 29}},               // an absolute address inside the folder
        {"../segredo.png", {}},
        {"sub/../../segredo.png", {}},
        {outside, {}},
        {"atalho-fora.png", {}},
        {"absoluto-fora.png", {}},
        {"fila.png", {}},  // a pipe: refused without waiting for a writer
        {"ausente.png", {}},
    };
    for (const auto& c : cases) {
        const QImage loaded = document.resource(QTextDocument::ImageResource, QUrl(c.source)).value<QImage>();
        EXPECT_EQ(loaded.isNull() ? QSize() : loaded.size(), c.loaded) << c.source.toStdString();
    }
    EXPECT_TRUE(document.resource(QTextDocument::StyleSheetResource, QUrl("../estilo.css")).isNull());

    // A document without a folder of its own reads no file at all.
    OfflineTextDocument loose;
    EXPECT_TRUE(loose.resource(QTextDocument::ImageResource, QUrl(inside)).isNull());

    // The whole conversion: the page's own picture is in the PDF, the user's is not (a refused
    // picture shows as Qt's missing-image mark, as a browser shows its own).
    writeAll(file("página/página.html"),
             QStringLiteral("<html><body><p>Relatório</p><img src=\"%1\"><img src=\"../segredo.png\">"
                            "<img src=\"atalho-fora.png\"><img src=\"dentro.png\"></body></html>")
                 .arg(outside)
                 .toUtf8());
    auto out = DocumentConverter::documentToPDF(file("página/página.html"), std::nullopt);
    ASSERT_TRUE(out) << out.error().description().toStdString();
    EXPECT_EQ(textOf(*out), QStringLiteral("Relatório"));
    QList<QSize> sizes;
    for (const PdfImageFacts& image : pdfImages(*out)) sizes << QSize(image.width, image.height);
    EXPECT_TRUE(sizes.contains(QSize(41, 29))) << sizes.size();
    EXPECT_FALSE(sizes.contains(QSize(37, 23)));
}

// A check of a path's type followed by an open of the path: a pipe swapped in between would hold
// the worker for ever. What is opened is what is judged.
TEST_F(DocumentConverterTest, APipeSwappedInForTheDocumentNeverHoldsTheConversion) {
    QDir(dir.path()).mkpath("saída");
    const QString out = file("saída");
    {
        SCOPED_TRACE("html");
        test::SwappedPath swapped(file("carta.html"), "<html><body><p>Carta</p></body></html>");
        EXPECT_TRUE(swapped.finishes([&] { (void)DocumentConverter::documentToPDF(swapped.path(), out); }, 150));
    }
    {
        SCOPED_TRACE("docx");
        const QString model = zip("modelo.docx", {{"word/document.xml",
            R"(<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:body><w:p><w:r><w:t>Olá</w:t></w:r></w:p></w:body></w:document>)"}});
        test::SwappedPath swapped(file("contrato.docx"), readAll(model));
        EXPECT_TRUE(swapped.finishes([&] { (void)DocumentConverter::documentToPDF(swapped.path(), out); }, 150));
    }
    {
        SCOPED_TRACE("pdf");
        writeTextPdf(file("modelo.pdf"), {"Primeira página"});
        test::SwappedPath swapped(file("relatório.pdf"), readAll(file("modelo.pdf")));
        MemoryTextRecognizer recognizer;
        EXPECT_TRUE(swapped.finishes([&] {
            JobProgress quiet(clock, {});
            (void)DocumentConverter::convertPDF(swapped.path(), PDFExportFormat::txt, 72, out, quiet, recognizer);
        }, 150));
    }
    // Conversions that found the real file did their work.
    EXPECT_FALSE(entries("saída").isEmpty());
}

// A binary property list holding one dictionary of strings and data, as Safari writes archives.
QByteArray webArchive(const QByteArray& html) {
    QByteArray out("bplist00");
    QList<quint32> offsets;
    const auto add = [&](const QByteArray& object) {
        offsets << quint32(out.size());
        out += object;
    };
    const auto string = [](const QByteArray& s) {
        QByteArray o;
        if (s.size() < 15) {
            o += char(0x50 | s.size());
        } else {
            o += char(0x5F);
            o += char(0x11);
            o += char(s.size() >> 8);
            o += char(s.size() & 0xFF);
        }
        return o + s;
    };
    const auto data = [](const QByteArray& d) {
        QByteArray o;
        o += char(0x4F);
        o += char(0x12);
        for (int shift : {24, 16, 8, 0}) o += char((d.size() >> shift) & 0xFF);
        return o + d;
    };
    // 0: root {WebMainResource: 2}; 1: "WebMainResource"; 2: {keys 3,4,5 → values 6,7,8}
    add(QByteArray("\xD1\x01\x02", 3));
    add(string("WebMainResource"));
    add(QByteArray("\xD3\x03\x04\x05\x06\x07\x08", 7));
    add(string("WebResourceData"));
    add(string("WebResourceTextEncodingName"));
    add(string("WebResourceMIMEType"));
    add(data(html));
    add(string("UTF-8"));
    add(string("text/html"));
    const quint64 table = quint64(out.size());
    for (quint32 offset : offsets) {
        char bytes[4];
        qToBigEndian(offset, bytes);
        out.append(bytes, 4);
    }
    QByteArray trailer(32, '\0');
    trailer[6] = 4;  // offset size
    trailer[7] = 1;  // reference size
    qToBigEndian(quint64(offsets.size()), trailer.data() + 8);
    qToBigEndian(quint64(0), trailer.data() + 16);
    qToBigEndian(table, trailer.data() + 24);
    return out + trailer;
}

TEST_F(DocumentConverterTest, AWebArchiveIsPrintedFromItsMainPage) {
    writeAll(file("artigo.webarchive"), webArchive("<html><body><p>Artigo salvo no navegador</p></body></html>"));
    auto out = DocumentConverter::documentToPDF(file("artigo.webarchive"), std::nullopt);
    ASSERT_TRUE(out) << out.error().description().toStdString();
    EXPECT_EQ(textOf(*out), QStringLiteral("Artigo salvo no navegador"));
}

TEST_F(DocumentConverterTest, DamagedDocumentsAreUnreadableAndWriteNothing) {
    writeAll(file("quebrado.docx"), "PK\x03\x04 isto não é um pacote");
    zip("sem corpo.docx", {{"word/outra.xml", "<x/>"}});
    writeAll(file("falso.rtf"), "apenas texto");
    writeAll(file("arquivo.webarchive"), "bplist00 curto");
    const QStringList before = entries();
    for (const char* name : {"quebrado.docx", "sem corpo.docx", "falso.rtf", "arquivo.webarchive", "ausente.odt"}) {
        auto out = DocumentConverter::documentToPDF(file(name), std::nullopt);
        ASSERT_FALSE(out) << name;
        EXPECT_EQ(out.error().description(), QStringLiteral("Não foi possível abrir “%1”.").arg(QString::fromUtf8(name)));
    }
    EXPECT_EQ(entries(), before);
}

// A stand-in for LibreOffice's converter: writes a one-page PDF named after its last argument
// into the folder after --outdir, and records its arguments; or sleeps when told to.
QString fakeOffice(const QString& folder, bool hang) {
    const QString program = folder + "/soffice";
    const QString body = hang ? QStringLiteral("#!/bin/sh\nsleep 30\n")
                              : QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"%1/args.txt\"\n"
                                               "while [ \"$1\" != --outdir ]; do shift; done\nout=\"$2\"; shift 2\n"
                                               "base=$(basename \"$1\"); cp \"%1/modelo.pdf\" \"$out/${base%.*}.pdf\"\n")
                                    .arg(folder);
    writeAll(program, body.toUtf8());
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return program;
}

TEST_F(DocumentConverterTest, BinaryWordFilesGoThroughLibreOfficeOnlyWhenItIsThere) {
    writeAll(file("antigo.doc"), QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1 documento", 18));
    QDir(dir.path()).mkdir("bin");
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(file("bin")));
    auto missing = DocumentConverter::documentToPDF(file("antigo.doc"), std::nullopt);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().description(), QStringLiteral("Não foi possível abrir “antigo.doc”."));

    writeTextPdf(file("bin/modelo.pdf"), {"Convertido pelo escritório"});
    fakeOffice(file("bin"), false);
    qputenv("PATH", QFile::encodeName(file("bin")) + ":" + oldPath);
    writeAll(file("antigo.pdf"), "já existe");
    auto made = DocumentConverter::documentToPDF(file("antigo.doc"), std::nullopt);
    qputenv("PATH", oldPath);
    ASSERT_TRUE(made);
    EXPECT_EQ(*made, file("antigo 2.pdf"));
    EXPECT_EQ(readAll(file("antigo.pdf")), QByteArray("já existe"));
    EXPECT_EQ(textOf(*made), QStringLiteral("Convertido pelo escritório"));
    const QStringList args = QString::fromUtf8(readAll(file("bin/args.txt"))).split('\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(args.isEmpty());
    EXPECT_TRUE(args.first().startsWith("-env:UserInstallation=file://")) << args.first().toStdString();
    EXPECT_TRUE(args.first().contains("VeltoDeck-pdf-"));
    EXPECT_TRUE(args.contains("--headless"));
    EXPECT_EQ(args.last(), file("antigo.doc"));
}

TEST_F(DocumentConverterTest, LibreOfficePastItsTimeIsEndedAndGivesNothing) {
    QDir(dir.path()).mkdir("bin");
    const QString office = fakeOffice(file("bin"), true);
    writeAll(file("lento.doc"), "x");
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(LibreOffice::convertToPdf(office, file("lento.doc"), file("lento.pdf"), std::chrono::milliseconds(300)),
              std::nullopt);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
    EXPECT_FALSE(QFileInfo::exists(file("lento.pdf")));
}

TEST(TextExport, ParagraphsAndEscapes) {
    const QString text = QStringLiteral("Título <1> & \"aspas\"\nsegunda linha\n\n\nNovo {bloco} \\ fim");
    const auto paragraphs = TextExport::paragraphs(text);
    ASSERT_EQ(paragraphs.size(), 2u);
    EXPECT_EQ(paragraphs[0], (QStringList{"Título <1> & \"aspas\"", "segunda linha"}));
    const QString html = QString::fromUtf8(TextExport::html(text, "r&d"));
    EXPECT_TRUE(html.contains("<title>r&amp;d</title>"));
    EXPECT_TRUE(html.contains("<p>Título &lt;1&gt; &amp; &quot;aspas&quot;<br>\nsegunda linha</p>"));
    const QByteArray rtf = TextExport::rtf(text);
    EXPECT_TRUE(rtf.contains("T\\u237?tulo <1>"));
    EXPECT_TRUE(rtf.contains("Novo \\{bloco\\} \\\\ fim\\par"));
    const auto docx = TextExport::docxPackage(text);
    ASSERT_EQ(docx.size(), 3u);
    EXPECT_TRUE(docx[2].second.contains("<w:t xml:space=\"preserve\">Título &lt;1&gt; &amp; &quot;aspas&quot;</w:t></w:r>"
                                        "<w:r><w:br/></w:r>"));
}

}  // namespace

namespace {

TEST(ImageText, AnImageFileIsReadUprightAndAnythingElseIsUnreadable) {
    ScratchDir dir;
    QImage wide(300, 100, QImage::Format_RGB32);
    wide.fill(Qt::white);
    ASSERT_TRUE(wide.save(dir.file("nota.png")));
    writeAll(dir.file("nota.txt"), "não é imagem");
    MemoryTextRecognizer recognizer([](const QImage& image) {
        return QStringLiteral("%1×%2").arg(image.width()).arg(image.height());
    });
    EXPECT_EQ(ImageText::recognize(recognizer, dir.file("nota.png")).value(), QStringLiteral("300×100"));
    for (const char* name : {"nota.txt", "ausente.png"}) {
        auto failed = ImageText::recognize(recognizer, dir.file(name));
        ASSERT_FALSE(failed);
        EXPECT_EQ(failed.error().description(), QStringLiteral("Não foi possível ler a imagem “%1”.").arg(name));
    }
    EXPECT_EQ(recognizer.calls(), 1);
}

// A named pipe named like a picture is never opened, also one put at the name between a look and
// the read: the tool says what it is rather than that the picture did not read.
TEST(ImageText, APipeIsNeverOpenedAndTheRefusalNamesIt) {
    ScratchDir dir;
    MemoryTextRecognizer recognizer([](const QImage& image) { return QStringLiteral("%1×%2").arg(image.width()).arg(image.height()); });
    const QString pipe = dir.file("canal.png");
    makeOddFile(OddFile::pipe, pipe, 0);
    std::optional<std::expected<QString, ImageText::Error>> read;
    ASSERT_TRUE(finishesBeside(pipe, [&] { read = ImageText::recognize(recognizer, pipe); }));
    ASSERT_FALSE(*read);
    EXPECT_EQ(read->error().description(), "canal.png não é um arquivo comum (é um pipe nomeado) e não foi aberto.");
    EXPECT_EQ(recognizer.calls(), 0);

    QImage wide(30, 10, QImage::Format_RGB32);
    wide.fill(Qt::white);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    wide.save(&buffer, "PNG");
    SwappedPath swapped(dir.file("nota.png"), png);
    int texts = 0, refusals = 0;
    EXPECT_TRUE(swapped.finishes(
        [&] {
            const auto text = ImageText::recognize(recognizer, swapped.path());
            if (text) {
                EXPECT_EQ(*text, "30×10");
                ++texts;
            } else if (text.error().description().contains("(é um pipe nomeado)")) {
                ++refusals;
            }
        },
        300));
    EXPECT_GT(texts, 0);
    EXPECT_GT(refusals, 0);
}

}  // namespace
