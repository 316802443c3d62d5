// What the drop tray offers and says for a drop, decided without drawing: the tools, the titles,
// the shelf's items, the menus and the actions column.

#include "core/activity/ActivityCenter.h"
#include "core/files/ShelfStore.h"
#include "core/support/Clock.h"
#include "platform/linux/XdgShare.h"
#include "platform/memory/MemoryShare.h"
#include "platform/memory/MemoryWorkspace.h"
#include "support/TestEnvironment.h"
#include "TrayFixture.h"
#include "ui/modules/shelf/FolderChooser.h"
#include "ui/modules/shelf/ShelfListing.h"
#include "ui/modules/shelf/SmartTool.h"
#include "ui/modules/shelf/TrayActions.h"
#include "ui/modules/shelf/TrayMenus.h"
#include "ui/modules/shelf/TrayTools.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace velto;
using T = SmartTool;

namespace {

// Files of every kind in a scratch folder, made on first use.
struct Files {
    test::ScratchDir dir;
    DroppedItem operator()(const QString& name, qint64 size = 10) {
        const QString path = dir.file(name);
        if (name.endsWith('/')) QDir().mkpath(path);
        else if (!QFile::exists(path)) test::writeAll(path, QByteArray(size, 'x'));
        return DroppedItem::file(QUrl::fromLocalFile(QDir::cleanPath(path)));
    }
};

DroppedItem link(const char* url) { return DroppedItem::link(QUrl(url)); }
DroppedItem text(const char* t) { return DroppedItem::text(t); }

QStringList names(const std::vector<SmartTool>& tools) {
    QStringList out;
    for (T t : tools) out << smartTool::rawValue(t);
    return out;
}

QStringList titlesOf(const TrayMenuSection& section) {
    QStringList out;
    for (const auto& e : section.entries) out << e.title;
    return out;
}

using Tray = test::TrayFixture;

}  // namespace

TEST(SmartTool, IdentityTitlesAndSymbols) {
    EXPECT_EQ(smartTool::allCases().size(), 24u);
    EXPECT_EQ(smartTool::allCases().front(), T::convertImage);
    EXPECT_EQ(smartTool::allCases().back(), T::saveNote);
    for (T tool : smartTool::allCases()) EXPECT_EQ(smartTool::fromRawValue(smartTool::rawValue(tool)), tool);
    EXPECT_EQ(smartTool::fromRawValue("zip"), T::zip);
    EXPECT_EQ(smartTool::fromRawValue("pdfInfo"), T::pdfInfo);
    for (const char* wrong : {"Zip", "ZIP", "", "compactar", "pdfInfo ", "PDFINFO"}) EXPECT_FALSE(smartTool::fromRawValue(wrong)) << wrong;
    EXPECT_EQ(smartTool::title(T::compressImage), smartTool::title(T::compressPDF));
    EXPECT_EQ(smartTool::symbol(T::compressImage), smartTool::symbol(T::compressPDF));
    EXPECT_NE(smartTool::rawValue(T::compressImage), smartTool::rawValue(T::compressPDF));
    EXPECT_EQ(smartTool::title(T::move), "Mover para…");
}

TEST(SmartTool, OffersForEachKindOfDrop) {
    Files f;
    struct Case {
        const char* name;
        std::vector<DroppedItem> items;
        QStringList primary;
        QStringList secondaryExcludingPrimary;
    };
    const std::vector<Case> cases = {
        {"nothing", {}, {}, {}},
        {"one link", {link("https://a.b")}, {}, {}},
        {"one text", {text("oi")}, {"saveNote"}, {}},
        {"two links and a text", {link("https://a.b"), link("https://c.d"), text("oi")}, {"saveNote"}, {}},
        {"file and link", {f("a.pdf"), link("https://a.b")}, {}, {}},
        {"file and text", {f("a.pdf"), text("oi")}, {}, {}},
        {"one JPEG", {f("f.jpg")}, {"convertImage", "resizeImage", "compressImage", "imagesToPDF", "ocr", "editImage"},
         {"rename", "duplicate", "move", "zip"}},
        {"two JPEGs", {f("f.jpg"), f("g.JPG")}, {"convertImage", "resizeImage", "compressImage", "imagesToPDF", "ocr"},
         {"batchRename", "duplicate", "move", "zip", "organize"}},
        {"one PDF", {f("a.pdf")}, {"convertPDF", "compressPDF", "extractPages", "splitPDF", "organizePDF", "pdfInfo"},
         {"rename", "duplicate", "move", "zip"}},
        {"two PDFs", {f("a.pdf"), f("b.pdf")}, {"convertPDF", "mergePDF", "compressPDF", "zip"},
         {"batchRename", "duplicate", "move", "organize"}},
        {"one ZIP", {f("a.zip")}, {"extract", "listArchive"}, {"rename", "duplicate", "move", "zip"}},
        {"three archives", {f("a.zip"), f("b.7z"), f("c.tar.gz")}, {"extract"}, {"batchRename", "duplicate", "move", "zip", "organize"}},
        {"two videos", {f("a.mp4"), f("b.mov")}, {"convertVideo", "zip"}, {"batchRename", "duplicate", "move", "organize"}},
        {"Word and Markdown", {f("c.docx"), f("n.MD")}, {"documentToPDF", "zip"}, {"batchRename", "duplicate", "move", "organize"}},
        {"Word and MP3", {f("c.docx"), f("s.mp3")}, {"zip", "batchRename", "organize"}, {"duplicate", "move"}},
        {"image and PDF", {f("f.jpg"), f("a.pdf")}, {"zip", "batchRename", "organize"}, {"duplicate", "move"}},
        {"a folder", {f("Pasta/")}, {"zip", "rename", "duplicate"}, {"move"}},
        {"another file", {f("dados.bin")}, {"zip", "rename", "duplicate"}, {"move"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto primary = smartTool::primary(c.items);
        EXPECT_EQ(names(primary), c.primary);
        EXPECT_EQ(names(smartTool::secondary(c.items, primary)), c.secondaryExcludingPrimary);
    }
    // The column and the menu leave zip out of the primary list, so it comes back as secondary.
    const std::vector<DroppedItem> twoPDFs = {f("a.pdf"), f("b.pdf")};
    EXPECT_EQ(names(smartTool::secondary(twoPDFs, {T::convertPDF, T::mergePDF, T::compressPDF})),
              (QStringList{"batchRename", "duplicate", "move", "zip", "organize"}));
}

TEST(ShelfListing, KindTitlesSummariesAndPlurals) {
    Files f;
    struct Case {
        const char* name;
        std::vector<DroppedItem> items;
        QString kind;
        QString summary;
    };
    const std::vector<Case> cases = {
        {"one PNG of 2 MB", {f("p.png", 2'000'000)}, "Imagem", "1 imagem · 2 MB"},
        {"three PDFs", {f("a.pdf", 500), f("b.pdf", 500), f("c.pdf", 500)}, "3 PDFs", "3 PDFs · 2 KB"},
        {"a JPEG and a PDF", {f("j.jpg", 1500), f("a.pdf", 500)}, "Vários tipos", "2 arquivos · 2 KB"},
        {"one link", {link("https://a.b")}, "Itens", "Link"},
        {"one text", {text("oi")}, "Itens", "Texto"},
        {"a link and a text", {link("https://a.b"), text("oi")}, "Itens", "2 itens"},
        {"two files and a link", {f("a.pdf", 500), f("b.pdf", 500), link("https://a.b")}, "2 PDFs", "3 itens"},
        {"nothing", {}, "Escolha um arquivo", "0 itens"},
        {"a folder", {f("Pasta/")}, "Arquivo", "1 pasta · 4 KB"},
        {"two archives", {f("a.zip", 0), f("b.rar", 0)}, "2 compactados", "2 arquivos compactados"},
        {"one video", {f("v.mp4", 0)}, "Vídeo", "1 vídeo"},
        {"two sounds", {f("a.mp3", 0), f("b.wav", 0)}, "2 arquivos", "2 áudios"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ShelfListing::kindTitle(c.items), c.kind);
        // A folder's entry has a size of its own on some file systems; its content is never counted.
        if (QString(c.name) == "a folder") EXPECT_TRUE(ShelfListing::summary(c.items).startsWith("1 pasta"));
        else EXPECT_EQ(ShelfListing::summary(c.items), c.summary);
    }
    EXPECT_EQ(ShelfListing::plural(FileCategory::archive, 1), "1 arquivo compactado");
    EXPECT_EQ(ShelfListing::plural(FileCategory::image, 3), "3 imagens");
    EXPECT_EQ(ShelfListing::plural(FileCategory::other, 0), "0 arquivos");
}

TEST(ShelfListing, TilesPlacesAndTheShelfAsItems) {
    const QString hundred = QString(100, QLatin1Char('a'));
    EXPECT_EQ(ShelfListing::tileLabel(DroppedItem::text(hundred)), hundred.left(40));
    EXPECT_EQ(ShelfListing::tileTooltip(DroppedItem::text(hundred)), hundred.left(40));
    EXPECT_EQ(ShelfListing::tileLabel(link("mailto:ana@exemplo.com")), "mailto:ana@exemplo.com");
    EXPECT_EQ(ShelfListing::tileLabel(link("https://www.exemplo.com/x")), "www.exemplo.com");
    EXPECT_TRUE(ShelfListing::tileTooltip(DroppedItem::file(QUrl::fromLocalFile("/a/b.pdf")))
                    .startsWith("b.pdf — clique para escolher, clique direito para ações"));

    Tray tray;
    Files f;
    const DroppedItem a = f("Docs/a.pdf"), b = f("Outros/b.pdf"), c = f("Docs/c.pdf");
    EXPECT_EQ(ShelfListing::location({a.url(), c.url()}, tray.shelf), "Em Docs");
    EXPECT_EQ(ShelfListing::location({a.url(), b.url()}, tray.shelf), "Várias pastas");
    EXPECT_EQ(ShelfListing::location({}, tray.shelf), "No notch");
    ASSERT_TRUE(tray.shelf.moveIn(a.url().toLocalFile()));
    const QString inNotch = tray.shelf.items().front().file()->path;
    EXPECT_EQ(ShelfListing::location({QUrl::fromLocalFile(inNotch)}, tray.shelf), "No notch");
    EXPECT_TRUE(ShelfListing::allInNotch({QUrl::fromLocalFile(inNotch)}, tray.shelf));

    // Two entries for one file give one item; a file that is gone gives none.
    tray.shelf.addReferences({b.url().toLocalFile(), c.url().toLocalFile()});
    tray.shelf.addLink(QUrl("https://a.b"));
    tray.shelf.addText("nota");
    QFile::remove(c.url().toLocalFile());
    const auto items = ShelfListing::shelfItems(tray.shelf);
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0], text("nota"));
    EXPECT_EQ(items[1], link("https://a.b"));
    EXPECT_EQ(items[2], b);
    EXPECT_EQ(items[3], DroppedItem::file(QUrl::fromLocalFile(inNotch)));
    EXPECT_EQ(ShelfListing::shelfEntry(b, tray.shelf)->id, tray.shelf.items()[3].id);
}

TEST(TrayMenus, TheMenuOfEachDrop) {
    Files f;
    Tray tray;
    struct Case {
        const char* name;
        std::vector<DroppedItem> items;
        QString header;
        QStringList tools;
        QStringList fileSection;  // empty: no file section and no trash
    };
    const QStringList tail{"Enviar por Bluetooth", "Mover para a Mesa do computador"};
    const std::vector<Case> cases = {
        {"one text", {text("oi")}, "Itens", {"Salvar como nota"}, {}},
        {"links only", {link("https://a.b"), link("https://c.d")}, "Itens", {}, {}},
        {"one PDF", {f("a.pdf")}, "PDF", {"Converter PDF", "Comprimir", "Extrair páginas", "Dividir", "Reorganizar", "Informações"},
         QStringList{"Compactar em ZIP", "Renomear", "Duplicar", "Mover para…"} + tail},
        {"two PDFs", {f("a.pdf"), f("b.pdf")}, "2 PDFs", {"Converter PDF", "Combinar", "Comprimir"},
         QStringList{"Compactar em ZIP", "Renomear em lote", "Duplicar", "Mover para…", "Organizar por extensão"} + tail},
        {"one other file", {f("dados.bin")}, "Arquivo", {"Renomear", "Duplicar"},
         QStringList{"Compactar em ZIP", "Mover para…"} + tail},
        {"a file and a link", {f("a.pdf"), link("https://a.b")}, "PDF", {}, QStringList{"Compactar em ZIP"} + tail},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TrayMenu menu = TrayMenus::actionsMenuItems(*tray.actions, c.items);
        ASSERT_FALSE(menu.empty());
        EXPECT_EQ(menu[0].header, c.header);
        EXPECT_EQ(titlesOf(menu[0]), c.tools);
        if (c.fileSection.isEmpty()) {
            EXPECT_EQ(menu.size(), 1u);
            continue;
        }
        ASSERT_EQ(menu.size(), 3u);
        EXPECT_EQ(menu[1].header, "Arquivo");
        EXPECT_EQ(titlesOf(menu[1]), c.fileSection);
        EXPECT_EQ(titlesOf(menu[2]), QStringList{"Mover para o Lixo"});
        EXPECT_TRUE(menu[2].entries[0].destructive);
    }
}

TEST(TrayMenus, AnItemsMenuAndTheColumn) {
    Files f;
    Tray result;
    const DroppedItem pdf = f("a.pdf");
    TrayMenu menu = TrayMenus::actionsMenu(*result.actions, pdf);
    EXPECT_EQ(titlesOf(menu[0]), (QStringList{"Abrir", "Mostrar no gerenciador de arquivos"}));
    EXPECT_EQ(menu.size(), 4u);  // open/reveal, tools, file, trash: no shelf entry outside the Shelf module
    menu[0].entries[1].action();
    ASSERT_EQ(result.memoryWorkspace.revealed.size(), 1u);

    // In the Shelf module the last entry takes the item off the shelf, by its storage.
    Tray shelf(ShelfListing::Mode::shelf);
    ASSERT_TRUE(shelf.shelf.moveIn(f("Docs/r.pdf").url().toLocalFile()));
    shelf.shelf.addText("nota");
    ASSERT_TRUE(shelf.shelf.copyIn(f("c.txt").url().toLocalFile()));
    const auto items = shelf.actions->items();
    ASSERT_EQ(items.size(), 3u);
    const auto last = [&](const DroppedItem& item) { return TrayMenus::actionsMenu(*shelf.actions, item).back().entries.back(); };
    EXPECT_EQ(last(items[2]).title, "Tirar do notch (devolver para Docs)");
    EXPECT_FALSE(last(items[2]).destructive);
    EXPECT_EQ(last(items[1]).title, "Tirar da Mesa");
    EXPECT_EQ(last(items[0]).title, "Tirar do notch (vai para o Lixo)");
    EXPECT_TRUE(last(items[0]).destructive);
    QDir(f.dir.file("Docs")).removeRecursively();
    EXPECT_EQ(last(items[2]).title, "Tirar do notch (devolver para Downloads)");
    last(items[1]).action();
    EXPECT_EQ(shelf.shelf.items().size(), 2);

    // The column: tools without zip, the file section, share last; texts and links get no file section.
    result.dropped = {pdf};
    QStringList rows;
    for (const auto& row : TrayMenus::actionsColumn(*result.actions)) rows << row.title;
    EXPECT_EQ(rows, (QStringList{"Converter PDF", "Comprimir", "Extrair páginas", "Dividir", "Reorganizar", "Informações",
                                 "ARQUIVO", "Compactar em ZIP", "Renomear", "Duplicar", "Mover para…",
                                 "Mover para a Mesa do computador", "Mover para o Lixo", "Compartilhar…"}));
    result.dropped = {f("dados.bin")};
    rows.clear();
    for (const auto& row : TrayMenus::actionsColumn(*result.actions)) rows << row.title;
    EXPECT_EQ(rows, (QStringList{"Renomear", "Duplicar", "ARQUIVO", "Compactar em ZIP", "Mover para…",
                                 "Mover para a Mesa do computador", "Mover para o Lixo", "Compartilhar…"}));
    result.dropped = {text("a"), link("https://a.b")};
    rows.clear();
    for (const auto& row : TrayMenus::actionsColumn(*result.actions)) rows << row.title;
    EXPECT_EQ(rows, (QStringList{"Salvar como nota", "Compartilhar…"}));
}

TEST(TrayShare, ItemsGoToTheMailProgramAsAttachmentsAndBody) {
    const QList<QVariant> items{QUrl::fromLocalFile("/t/a b.pdf"), QUrl("https://a.b/x"), QString("--attach /etc/passwd")};
    EXPECT_EQ(XdgShare::emailArguments(items),
              (QStringList{"--utf8", "--attach", "/t/a b.pdf", "--body", "https://a.b/x\n--attach /etc/passwd"}));
    EXPECT_EQ(FolderChooser::passwordMessage("Fotos.zip", false), "“Fotos.zip” está protegido");
    EXPECT_EQ(FolderChooser::passwordMessage("Fotos.zip", true), "Senha incorreta");
}
