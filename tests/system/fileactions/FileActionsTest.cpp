#include "core/actions/ActionCatalog.h"
#include "core/support/Clock.h"
#include "platform/memory/MemoryPasteboard.h"
#include "platform/memory/MemoryWorkspace.h"
#include "support/DeadMount.h"
#include "support/HelperFileLooks.h"
#include "support/SwappedPath.h"
#include "support/TestEnvironment.h"
#include "system/fileactions/FileActions.h"
#include "system/fileactions/FileSummary.h"

#include <gtest/gtest.h>

using namespace velto;

namespace {

struct Actions {
    MemoryWorkspace workspace;
    MemoryPasteboard pasteboard;
    ActionCatalog catalog;
    Actions() {
        catalog.registerAction(std::make_shared<OpenItemAction>(workspace));
        catalog.registerAction(std::make_shared<RevealInFinderAction>(workspace));
        catalog.registerAction(std::make_shared<CopyPathAction>(pasteboard));
        catalog.registerAction(std::make_shared<CopyContentAction>(pasteboard));
    }
    NotchAction& byId(const QString& id) {
        for (const auto& a : catalog.actions())
            if (a->id() == id) return *a;
        throw std::runtime_error("no action");
    }
    NotchAction::Result run(const QString& id, const std::vector<DroppedItem>& items) {
        std::optional<NotchAction::Result> result;
        byId(id).perform(items, [&](NotchAction::Result r) { result = std::move(r); });
        EXPECT_TRUE(result) << "answered at once";
        return result ? *result : std::unexpected(QString("no answer"));
    }
    QStringList offered(const std::vector<DroppedItem>& items) {
        QStringList ids;
        for (const auto& a : catalog.actions(items)) ids << a->id();
        return ids;
    }
};

DroppedItem file(const QString& path) { return DroppedItem::file(QUrl::fromLocalFile(path)); }

}  // namespace

TEST(FileActions, WhatEachDropOffersAndWhatCopyingWrites) {
    test::ScratchDir dir;
    test::writeAll(dir.file("a.txt"), "a");
    test::writeAll(dir.file("b.txt"), "b");
    Actions a;
    const DroppedItem link = DroppedItem::link(QUrl("https://exemplo.com/página?x=1"));

    EXPECT_EQ(a.offered({file(dir.file("a.txt")), link}), QStringList{});
    EXPECT_EQ(a.offered({link}), (QStringList{"files.open", "content.copy"}));
    EXPECT_EQ(a.offered({DroppedItem::text("oi")}), QStringList{"content.copy"});

    auto copied = a.run("content.copy", {link});
    ASSERT_TRUE(copied);
    EXPECT_EQ(*copied, (ActionOutcome{"Copiado", "doc.on.doc", FeedbackStyle::success, false}));
    EXPECT_EQ(a.pasteboard.text(), "https://exemplo.com/p%C3%A1gina?x=1");

    ASSERT_TRUE(a.run("content.copy", {DroppedItem::text("linha 1\n  dois"), DroppedItem::text("três")}));
    EXPECT_EQ(a.pasteboard.text(), "linha 1\n  dois\ntrês");
    EXPECT_EQ(a.pasteboard.types(), QStringList{"text/plain"});

    // Three files, one deleted after the drop: all three paths are copied.
    const std::vector<DroppedItem> three = {file(dir.file("a.txt")), file(dir.file("gone.txt")), file(dir.file("b.txt"))};
    auto paths = a.run("files.copyPath", three);
    ASSERT_TRUE(paths);
    EXPECT_EQ(paths->message, "3 caminhos copiados");
    EXPECT_FALSE(paths->dismissesPanel);
    EXPECT_EQ(a.pasteboard.text(), dir.file("a.txt") + "\n" + dir.file("gone.txt") + "\n" + dir.file("b.txt"));
    EXPECT_EQ(a.run("files.copyPath", {file(dir.file("a.txt"))})->message, "Caminho copiado");
    EXPECT_EQ(a.run("files.copyPath", {})->message, "0 caminhos copiados");
    EXPECT_EQ(a.pasteboard.text(), "");
}

TEST(FileActions, OpeningAndRevealingGoThroughTheDesktop) {
    test::ScratchDir dir;
    test::writeAll(dir.file("a.txt"), "a");
    test::writeAll(dir.file("b.txt"), "b");
    Actions a;

    auto opened = a.run("files.open", {file(dir.file("a.txt"))});
    ASSERT_TRUE(opened);
    EXPECT_EQ(*opened, (ActionOutcome{"Abrindo…", "arrow.up.forward.app", FeedbackStyle::success, true}));
    ASSERT_TRUE(a.run("files.open", {DroppedItem::link(QUrl("mailto:ana@exemplo.com"))}));
    ASSERT_EQ(a.workspace.opened.size(), 2u);

    // Other schemes are refused by the desktop; a text cannot be opened.
    EXPECT_EQ(a.run("files.open", {DroppedItem::link(QUrl("ftp://exemplo.com/x"))}).error(),
              description(FileActionError::readNoPermission));
    EXPECT_EQ(a.run("files.open", {DroppedItem::link(QUrl("javascript:alert(1)"))}).error(),
              description(FileActionError::readNoPermission));
    EXPECT_EQ(a.run("files.open", {DroppedItem::text("x")}).error(), description(FileActionError::readUnknown));
    EXPECT_EQ(a.run("files.open", {}).error(), description(FileActionError::readUnknown));
    EXPECT_EQ(a.workspace.opened.size(), 2u);

    // Reveal shows the files that still exist; none left is an error and shows nothing.
    auto shown = a.run("files.reveal", {file(dir.file("a.txt")), file(dir.file("gone.txt")), file(dir.file("b.txt"))});
    ASSERT_TRUE(shown);
    EXPECT_EQ(*shown, (ActionOutcome{"Aberto no gerenciador de arquivos", "folder", FeedbackStyle::success, true}));
    ASSERT_EQ(a.workspace.revealed.size(), 1u);
    EXPECT_EQ(a.workspace.revealed.front(),
              (QList<QUrl>{QUrl::fromLocalFile(dir.file("a.txt")), QUrl::fromLocalFile(dir.file("b.txt"))}));
    EXPECT_EQ(a.run("files.reveal", {file(dir.file("gone.txt"))}).error(), description(FileActionError::noSuchFile));
    EXPECT_EQ(a.workspace.revealed.size(), 1u);
}

// A dropped file on a share that stopped answering: revealing asks the process's file looks, whose
// helper is the one left waiting, and shows it in the file manager at once.
TEST(FileActions, RevealingAFileOnAShareThatStopsAnsweringNeverWaitsOnIt) {
    if (const auto why = test::DeadMount::unavailable()) GTEST_SKIP() << why->toStdString();
    test::HelperFileLooks looks;
    ASSERT_TRUE(looks.available());
    test::ScratchDir dir;
    test::DeadMount share(dir.file("Rede"));
    ASSERT_TRUE(share.mounted());
    Actions a;
    std::optional<NotchAction::Result> shown;
    EXPECT_TRUE(share.returnsByItself([&] { shown = a.run("files.reveal", {file(share.folder() + "/planilha.ods")}); }))
        << "the main thread waited on the share";
    ASSERT_TRUE(shown && *shown);
    EXPECT_EQ(a.workspace.revealed.size(), 1u);
}

TEST(FileSummary, KindSizeAndDetail) {
    test::ScratchDir dir;
    test::writeAll(dir.file("relatório.pdf"), "%PDF-1.4\n" + QByteArray(1491, 'x'));
    test::writeAll(dir.file("dados.xyzzy"), QByteArray("velto\x00\xfe\xff", 8).repeated(312'500));
    QDir(dir.path()).mkpath("Pasta");

    const FileSummary pdf = FileSummary::make(QUrl::fromLocalFile(dir.file("relatório.pdf")));
    EXPECT_EQ(pdf.name, "relatório.pdf");
    EXPECT_EQ(pdf.kind, "Documento PDF");
    EXPECT_EQ(pdf.byteSize, 1500);
    EXPECT_TRUE(pdf.exists);
    EXPECT_EQ(pdf.detail(), "Documento PDF · 2 KB");

    const FileSummary folder = FileSummary::make(QUrl::fromLocalFile(dir.file("Pasta")));
    EXPECT_TRUE(folder.isDirectory);
    EXPECT_FALSE(folder.byteSize);
    EXPECT_EQ(folder.detail(), "Pasta");

    // No type claims the extension and the content is no known kind either.
    EXPECT_EQ(FileSummary::make(QUrl::fromLocalFile(dir.file("dados.xyzzy"))).detail(), "Arquivo · 2,5 MB");

    const FileSummary gone = FileSummary::make(QUrl::fromLocalFile(dir.file("sumiu.png")));
    EXPECT_FALSE(gone.exists);
    EXPECT_EQ(gone.name, "sumiu.png");
    EXPECT_EQ(gone.kind, "Imagem PNG");
    EXPECT_EQ(gone.detail(), "Arquivo não encontrado");
    EXPECT_EQ(FileSummary::make(QUrl::fromLocalFile(dir.file("sumiu.qqq"))).kind, "Arquivo");

    // A pipe is never opened to guess its type.
    ::mkfifo(QFile::encodeName(dir.file("cano.txt")).constData(), 0600);
    EXPECT_EQ(FileSummary::make(QUrl::fromLocalFile(dir.file("cano.txt"))).kind, "Documento de Texto");
}

// A file without an extension is typed by its first bytes: a pipe put at its name after the look
// that found a file is not opened for them.
TEST(FileSummary, APipeSwappedInIsNeverOpenedToTypeTheFile) {
    test::ScratchDir dir;
    test::SwappedPath swapped(dir.file("relatorio"), "%PDF-1.4\n" + QByteArray(200, 'x'));
    QSet<QString> kinds;
    EXPECT_TRUE(swapped.finishes([&] { kinds << FileSummary::make(QUrl::fromLocalFile(swapped.path())).kind; }, 300));
    EXPECT_TRUE(kinds.contains("Documento PDF"));
}

TEST(DroppedItemShareable, FilesAndLinksShareTheirAddressTextsThemselves) {
    EXPECT_EQ(DroppedItem::file(QUrl::fromLocalFile("/t/a.pdf")).shareable(), QVariant(QUrl::fromLocalFile("/t/a.pdf")));
    EXPECT_EQ(DroppedItem::link(QUrl("https://a.b")).shareable(), QVariant(QUrl("https://a.b")));
    EXPECT_EQ(DroppedItem::text("oi").shareable(), QVariant(QString("oi")));
}
