// The file-manager actions self-check run as the application, without a display: its twelve
// lines, the tools' outputs beside the samples, and the samples left as they were.

#include "app/selfcheck/FinderActionsProbe.h"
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

TEST(FinderActionsProbe, RunsTheRingsFileToolsOnItsSamplesAndKeepsThem) {
    test::ScratchDir dir;
    QDir(dir.path()).mkpath("tmp");
    QProcess velto;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("TMPDIR", dir.file("tmp"));
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.remove("DISPLAY");
    velto.setProcessEnvironment(environment);
    velto.start(test::veltoBinary(), {"--probe-finder-actions", dir.file("r.txt")});
    ASSERT_TRUE(velto.waitForFinished(300000));
    ASSERT_EQ(velto.exitCode(), 0) << velto.readAllStandardError().toStdString();

    const QStringList lines = QString::fromUtf8(test::readAll(dir.file("r.txt"))).split('\n');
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
