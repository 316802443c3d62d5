// The file-manager actions self-check run as the application, without a display: its twelve
// lines, the tools' outputs beside the samples, and the samples left as they were.

#include "app/selfcheck/FinderActionsProbe.h"
#include "support/QtPrinters.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QProcess>

#include <gtest/gtest.h>

using namespace velto;

TEST(FinderActionsProbe, ListsAreQuotedAndEscaped) {
    const struct {
        QStringList items;
        const char* text;
    } cases[] = {
        {{}, "[]"},
        {{"Comprimir"}, "[\"Comprimir\"]"},
        {{"a", "Páginas em JPG"}, "[\"a\", \"Páginas em JPG\"]"},
        {{"di\"z", "a\\b"}, "[\"di\\\"z\", \"a\\\\b\"]"},
    };
    for (const auto& c : cases) EXPECT_EQ(FinderActionsProbe::listText(c.items), QString::fromUtf8(c.text));
}

namespace {

// The report of the check run by `program`, with its working folder in `dir`'s "tmp"; empty when
// it did not finish.
QStringList probeReport(const QString& program, const test::ScratchDir& dir) {
    QDir(dir.path()).mkpath("tmp");
    QProcess velto;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("TMPDIR", dir.file("tmp"));
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.remove("DISPLAY");
    velto.setProcessEnvironment(environment);
    velto.start(program, {"--probe-finder-actions", dir.file("r.txt")});
    if (!velto.waitForFinished(300000) || velto.exitCode() != 0) {
        ADD_FAILURE() << velto.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(test::readAll(dir.file("r.txt"))).split('\n');
}

}  // namespace

TEST(FinderActionsProbe, RunsTheRingsFileToolsOnItsSamplesAndKeepsThem) {
    test::ScratchDir dir;
    const QStringList lines = probeReport(test::veltoBinary(), dir);
    ASSERT_EQ(lines.size(), 12) << lines.join('\n').toStdString();
    EXPECT_EQ(lines[0], "anel com 1 PDF: [\"Copiar caminho\", \"Comprimir\", \"Converter\", \"Páginas em JPG\", "
                        "\"Compartilhar\", \"Informações\", \"Visualizar\", \"Mais ações\"]");
    EXPECT_EQ(lines[1], "anel com 2 PDFs: [\"Copiar caminho\", \"Comprimir\", \"Converter\", \"Combinar\", "
                        "\"Compartilhar\", \"Informações\", \"Visualizar\", \"Mais ações\"]");
    EXPECT_EQ(lines[2], "anel com imagem: [\"Copiar caminho\", \"Comprimir\", \"Converter\", \"Criar PDF\", "
                        "\"Compartilhar\", \"Informações\", \"Visualizar\", \"Mais ações\"]");
    // The tools that always write something, with the names they write.
    const struct {
        int line;
        const char* start;
    } written[] = {
        {3, "PDF › comprimir forte: ✓ A (comprimido).pdf · PDF "},
        {6, "PDF › páginas em JPG: ✓ A (JPG) · Páginas exportadas em JPG"},
        {7, "2 PDFs › combinar: ✓ A (combinado).pdf · PDFs combinados"},
        {8, "Imagem › comprimir média: ✓ Foto (otimizada).jpg · Imagem comprimida"},
        {9, "Imagem › converter JPG: ✓ Foto.jpg · Convertida para JPG (Foto.jpg)"},
        {10, "Imagem › criar PDF: ✓ Foto.pdf · PDF criado (Foto.pdf)"},
    };
    for (const auto& w : written) EXPECT_TRUE(lines[w.line].startsWith(QString::fromUtf8(w.start))) << lines[w.line].toStdString();
    // The text exports depend on what the recognizer reads; their lines are there all the same.
    EXPECT_TRUE(lines[4].startsWith("PDF › converter Word: ")) << lines[4].toStdString();
    EXPECT_TRUE(lines[5].startsWith("PDF › converter Texto: ")) << lines[5].toStdString();
    EXPECT_EQ(lines[11], "originais intactos: true");

    // The working folder stays for inspection, its samples and outputs in it.
    const QStringList folders = QDir(dir.file("tmp")).entryList({"VeltoFinderProbe-*"}, QDir::Dirs);
    ASSERT_EQ(folders.size(), 1);
    EXPECT_EQ(folders.first().size(), QString("VeltoFinderProbe-").size() + 36);
    const QDir work(dir.file("tmp/" + folders.first()));
    for (const char* name : {"A.pdf", "B.pdf", "Foto.png", "A (comprimido).pdf", "Foto.pdf"})
        EXPECT_TRUE(work.exists(name)) << name;
}

// A copy of the program whose modules and helpers are not beside it, or lie in a folder everyone
// may write to (so they are refused): each tool says which part of the program it lacks and why,
// never that the samples are bad; the picture tools still write theirs, saying the metadata was
// not copied.
TEST(FinderActionsProbe, EachToolSaysWhichPartOfTheProgramItLacksAndWhy) {
    test::ScratchDir dir;
    const QString alone = dir.file("alone"), shared = dir.file("shared");
    ASSERT_TRUE(QDir().mkpath(alone) && QDir().mkpath(shared));
    const QStringList parts{"velto-documents.so", "velto-image-codecs.so", "velto-pdf-pictures", "velto-image"};
    for (const QString& part : parts) test::writeAll(shared + "/" + part, "not loaded");
    const QFile::Permissions runnable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                        QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    for (const QString& folder : {alone, shared}) {
        ASSERT_TRUE(QFile::copy(test::veltoBinary(), folder + "/velto"));
        ASSERT_TRUE(QFile::setPermissions(folder + "/velto", runnable));
    }
    ASSERT_TRUE(QFile::setPermissions(shared, QFile::Permissions(0x7777)));  // rwx for everyone

    const QString documents = "O módulo de documentos do Velto Deck (velto-documents.so) ";
    const QString images = "O módulo de imagens do Velto Deck (velto-image-codecs.so) ";
    const struct {
        QString folder;
        QString why;
    } places[] = {
        {alone, "não está instalado junto ao programa."},
        {shared, "foi recusado: outros usuários podem alterar a pasta " + QFileInfo(shared).canonicalFilePath() + "."},
    };
    for (const auto& place : places) {
        SCOPED_TRACE(place.why.toStdString());
        test::ScratchDir run;
        const QStringList lines = probeReport(place.folder + "/velto", run);
        ASSERT_EQ(lines.size(), 12) << lines.join('\n').toStdString();
        // The PDF tools and the picture's PDF: nothing written, and why.
        for (int line : {3, 4, 5, 6, 7, 10}) {
            EXPECT_TRUE(lines[line].contains(": — nenhum arquivo · ")) << lines[line].toStdString();
            EXPECT_TRUE(lines[line].endsWith(": falhou (" + documents + place.why + ")")) << lines[line].toStdString();
            EXPECT_FALSE(lines[line].contains("Não foi possível")) << lines[line].toStdString();
        }
        EXPECT_TRUE(lines[8].startsWith("Imagem › comprimir média: ✓ Foto (otimizada).jpg · Imagem comprimida"))
            << lines[8].toStdString();
        EXPECT_TRUE(lines[9].startsWith("Imagem › converter JPG: ✓ Foto.jpg · Convertida para JPG")) << lines[9].toStdString();
        for (int line : {8, 9})
            EXPECT_TRUE(lines[line].endsWith(" · metadados não copiados: " + images + place.why + ")")) << lines[line].toStdString();
        EXPECT_EQ(lines[11], "originais intactos: true");
    }
}
