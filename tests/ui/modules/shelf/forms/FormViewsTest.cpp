// The tool forms as the user sees them: which rows show, what the buttons say and when they can be
// pressed, the destination menu, the missing-file notice, and the OCR, information and archive
// views. Offscreen, over the harness's in-memory parts.

#include "core/support/WorkerPools.h"
#include "platform/linux/TesseractTextRecognizer.h"
#include "support/EnvOverride.h"
#include "support/OddFiles.h"
#include "support/ProcessLimits.h"
#include "support/TextPictures.h"
#include "system/storage/StorageUsage.h"
#include "ui/kit/NotchActionButton.h"
#include "ui/kit/NotchIconButton.h"
#include "ui/kit/NotchTextField.h"
#include "ui/kit/SegmentedControl.h"
#include "ui/kit/Text.h"
#include "ui/modules/shelf/forms/ArchiveListView.h"
#include "ui/modules/shelf/forms/BatchRenameForm.h"
#include "ui/modules/shelf/forms/CompressPDFForm.h"
#include "ui/modules/shelf/forms/DestinationMenu.h"
#include "ui/modules/shelf/forms/ExtractPagesForm.h"
#include "ui/modules/shelf/forms/FormControls.h"
#include "ui/modules/shelf/forms/FormRow.h"
#include "ui/modules/shelf/forms/ImageToolForm.h"
#include "ui/modules/shelf/forms/MergePDFForm.h"
#include "ui/modules/shelf/forms/OCRToolForm.h"
#include "ui/modules/shelf/forms/PDFConvertForm.h"
#include "ui/modules/shelf/forms/PDFInfoView.h"
#include "ui/modules/shelf/forms/RunBar.h"
#include "ui/modules/shelf/forms/SplitPDFForm.h"
#include "ui/modules/shelf/forms/ToolForm.h"
#include "ui/modules/shelf/forms/ZipForm.h"

#include "FormsHarness.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSlider>
#include <QSpinBox>
#include <QThreadPool>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace velto;
using namespace velto::test;

namespace {

QStringList menuTitles(QMenu* menu) {
    QStringList out;
    for (QAction* a : menu->actions()) out.append(a->text());
    return out;
}

// The colour an error text takes on the notch palette above `text`.
QColor errorInk(const QWidget* text) { return kit::statusColor(kit::StatusTone::error, kit::paletteOf(text).background); }

QAction* action(QMenu* menu, const QString& title) {
    for (QAction* a : menu->actions())
        if (a->text() == title) return a;
    return nullptr;
}

// Every control a user can press or type into names itself for assistive technology.
void expectNamedControls(QWidget* form) {
    for (QWidget* w : form->findChildren<QWidget*>()) {
        const bool control = qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) ||
                             qobject_cast<QSlider*>(w) || qobject_cast<QSpinBox*>(w) || qobject_cast<QComboBox*>(w) ||
                             qobject_cast<kit::SegmentedControl*>(w);
        if (!control) continue;
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
        ASSERT_NE(a, nullptr);
        EXPECT_FALSE(a->text(QAccessible::Name).isEmpty()) << w->metaObject()->className();
    }
}

}  // namespace

TEST(FormViews, TheImageFormShowsTheRowsItsModeNeeds) {
    FormsHarness h;
    const QString a = h.dir.file("a.png");
    writeImage(a, 40, 30);

    ImageToolForm resize(h.context({a}), ImageFormMode::resize);
    resize.show();
    EXPECT_EQ(resize.formatRow(), nullptr);
    EXPECT_EQ(resize.qualityRow(), nullptr);
    EXPECT_TRUE(resize.sizeRow()->isVisible());
    EXPECT_TRUE(resize.metadataRow()->isVisible());
    EXPECT_EQ(resize.resize(), ResizeChoice::half);
    EXPECT_EQ(resize.runBar()->button()->title(), "Redimensionar imagem");
    EXPECT_FALSE(resize.widthField()->isVisible());
    resize.setResize(ResizeChoice::custom);
    EXPECT_TRUE(resize.widthField()->isVisible());
    EXPECT_FALSE(resize.runBar()->button()->isEnabled());
    resize.setCustomSize("20000", "1");
    EXPECT_TRUE(resize.runBar()->button()->isEnabled());
    resize.setCustomSize("20001", "1");
    EXPECT_FALSE(resize.runBar()->button()->isEnabled());
    // A disabled run bar still lets the destination be chosen.
    EXPECT_TRUE(resize.runBar()->menu()->isEnabled());
    expectNamedControls(&resize);

    ImageToolForm compress(h.context({a, a}), ImageFormMode::compress);
    compress.show();
    EXPECT_EQ(compress.sizeRow(), nullptr);
    EXPECT_TRUE(compress.qualityRow()->isVisible());
    EXPECT_TRUE(compress.pngNote()->isVisible());
    EXPECT_EQ(compress.qualityText()->text(), "80%");
    compress.setQuality(0.05);
    EXPECT_EQ(compress.qualityText()->text(), "10%");  // the slider cannot go below 10 per cent
    EXPECT_EQ(compress.runBar()->button()->title(), "Comprimir 2 imagens");

    ImageToolForm convert(h.context({a}), ImageFormMode::convert);
    convert.show();
    EXPECT_EQ(convert.format(), ImageFormat::jpeg);
    EXPECT_TRUE(convert.qualityRow()->isVisible());
    convert.setFormat(ImageFormat::png);
    EXPECT_FALSE(convert.qualityRow()->isVisible());
    convert.setFormat(ImageFormat::webp);
    EXPECT_TRUE(convert.qualityRow()->isVisible());
    EXPECT_EQ(convert.pngNote(), nullptr);
    expectNamedControls(&convert);
}

TEST(FormViews, TheDestinationMenuChoosesWhereResultsGo) {
    FormsHarness h;
    std::optional<QString> destination;
    const QString source = h.dir.file("Fotos/praia.png");
    DestinationMenu menu(kit::Binding<std::optional<QString>>::to(destination), h.context({source}), false);
    EXPECT_EQ(menu.title(), "Mesma pasta");
    EXPECT_EQ(menu.toolTip(), "Os resultados são salvos ao lado do original, sem sobrescrever nada.");
    EXPECT_EQ(menu.accessibleName(), "Mesma pasta");

    std::unique_ptr<QMenu> items(menu.makeMenu());
    EXPECT_EQ(menuTitles(items.get()), (QStringList{"Downloads", "Mesma pasta do original", "Escolher pasta…"}));
    action(items.get(), "Downloads")->trigger();
    EXPECT_EQ(destination, h.dir.file("Downloads"));
    EXPECT_EQ(menu.title(), "Downloads");
    EXPECT_EQ(menu.toolTip(), h.dir.file("Downloads"));

    // A cancelled choice keeps the folder; a chosen one takes its place; the notch stays open meanwhile.
    h.chosenFolders = {std::nullopt, h.dir.file("Projetos")};
    action(items.get(), "Escolher pasta…")->trigger();
    EXPECT_EQ(destination, h.dir.file("Downloads"));
    action(items.get(), "Escolher pasta…")->trigger();
    EXPECT_EQ(destination, h.dir.file("Projetos"));
    EXPECT_EQ(menu.title(), "Projetos");
    EXPECT_EQ(h.presenting, (std::vector<bool>{true, false, true, false}));
    action(items.get(), "Mesma pasta do original")->trigger();
    EXPECT_EQ(destination, std::nullopt);
    EXPECT_EQ(menu.title(), "Mesma pasta");
    // The picker opens at the folder chosen so far, and beside the source without one.
    action(items.get(), "Escolher pasta…")->trigger();
    EXPECT_EQ(h.desktop.pickerStarts, (QStringList{h.dir.file("Downloads"), h.dir.file("Downloads"), source}));

    // Sources in the notch: both the label and the second item say so, and it still clears.
    menu.setSourceInNotch(true);
    EXPECT_EQ(menu.title(), "Pasta No Notch");
    items.reset(menu.makeMenu());
    EXPECT_EQ(menuTitles(items.get()), (QStringList{"Downloads", "Pasta No Notch", "Escolher pasta…"}));
    destination = QStringLiteral("/x");
    action(items.get(), "Pasta No Notch")->trigger();
    EXPECT_EQ(destination, std::nullopt);

    // A desktop that names no Downloads folder: the item is left out.
    h.desktop.downloads = std::nullopt;
    items.reset(menu.makeMenu());
    EXPECT_EQ(menuTitles(items.get()), (QStringList{"Pasta No Notch", "Escolher pasta…"}));
}

TEST(FormViews, PDFFormsFollowTheirChoices) {
    FormsHarness h;
    const QString ten = h.dir.file("dez.pdf"), notchPdf = h.notchFolder + "/n.pdf";
    writePdf(ten, 10);
    writePdf(notchPdf, 1);

    CompressPDFForm compress(h.context({ten}));
    EXPECT_EQ(compress.description()->text(), ToolFormListing::compressionDescription(PDFCompression::balanced));
    compress.setLevel(PDFCompression::maximum);
    EXPECT_TRUE(compress.description()->text().endsWith(". Bom para PDFs de design, apresentações e escaneados. O original é mantido."));
    EXPECT_EQ(compress.runBar()->button()->title(), "Comprimir PDF");
    // In the notch or not, the compression form names the sources' folder plainly.
    CompressPDFForm compressNotch(h.context({notchPdf}));
    EXPECT_EQ(compressNotch.runBar()->menu()->title(), "Mesma pasta");

    PDFConvertForm convert(h.context({ten}), h.text);
    convert.show();
    EXPECT_EQ(convert.format(), PDFExportFormat::jpeg);
    EXPECT_EQ(convert.dpi(), 150);
    EXPECT_TRUE(convert.resolutionRow()->isVisible());
    convert.setFormat(PDFExportFormat::docx);
    EXPECT_FALSE(convert.resolutionRow()->isVisible());
    EXPECT_EQ(convert.runBar()->button()->title(), "Converter para Word");
    EXPECT_EQ(convert.description()->text(), form_texts::textDescription);
    EXPECT_EQ(convert.runBar()->menu()->title(), "Mesma pasta");
    PDFConvertForm convertNotch(h.context({notchPdf}), h.text);
    EXPECT_EQ(convertNotch.runBar()->menu()->title(), "Pasta No Notch");

    SplitPDFForm split(h.context({ten}));
    EXPECT_EQ(split.countLine()->text(), "→ 10 arquivos de 10 páginas");
    EXPECT_EQ(split.stepper()->maximum(), 10);
    split.setPerPart(3);
    EXPECT_EQ(split.countLine()->text(), "→ 4 arquivos de 10 páginas");
    split.setPerPart(40);
    EXPECT_EQ(split.perPart(), 10);
    writeAll(h.dir.file("ruim.pdf"), "não é PDF");
    SplitPDFForm broken(h.context({h.dir.file("ruim.pdf")}));
    EXPECT_EQ(broken.countLine()->text(), "→ 0 arquivos de 0 páginas");
    EXPECT_EQ(broken.stepper()->maximum(), 1);
    EXPECT_TRUE(broken.runBar()->button()->isEnabled());

    ExtractPagesForm pages(h.context({ten}));
    EXPECT_EQ(pages.status()->text(), "10 páginas no total");
    EXPECT_FALSE(pages.runBar()->button()->isEnabled());
    pages.setRanges("12");
    EXPECT_EQ(pages.status()->text(), "Intervalo inválido");
    EXPECT_EQ(pages.status()->color(), errorInk(pages.status()));
    pages.run();  // no selection: nothing starts
    EXPECT_EQ(h.dismissed, 0);
    pages.setRanges("3, 1, 2");
    EXPECT_EQ(pages.status()->text(), "3 de 10 páginas");
    EXPECT_NE(pages.status()->color(), errorInk(pages.status()));
    EXPECT_TRUE(pages.runBar()->button()->isEnabled());
    expectNamedControls(&pages);
    expectNamedControls(&split);
    expectNamedControls(&convert);
}

TEST(FormViews, TheMergeListMovesOneStepAtATime) {
    FormsHarness h;
    const QString a = h.dir.file("a.pdf"), b = h.dir.file("b.pdf");
    writePdf(a, 1);
    writePdf(b, 1);
    MergePDFForm form(h.context({a, b}));
    form.show();
    EXPECT_EQ(form.rowTexts(), (QStringList{"1. a.pdf", "2. b.pdf"}));
    EXPECT_FALSE(form.upButton(0)->isEnabled());
    EXPECT_TRUE(form.downButton(0)->isEnabled());
    EXPECT_FALSE(form.downButton(1)->isEnabled());
    EXPECT_EQ(form.upButton(0)->accessibleName(), "Subir");
    EXPECT_EQ(form.runBar()->button()->title(), "Combinar 2 PDFs");
    form.downButton(0)->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(form.rowTexts(), (QStringList{"1. b.pdf", "2. a.pdf"}));
    EXPECT_EQ(form.order().first().toLocalFile(), b);
}

TEST(FormViews, NamesDecideWhetherZipAndBatchRenameMayRun) {
    FormsHarness h;
    const QString report = h.dir.file("Relatório.pdf");
    writePdf(report, 1);
    ZipForm zip(h.context({report}));
    EXPECT_EQ(zip.name(), "Relatório");
    EXPECT_TRUE(zip.runBar()->button()->isEnabled());
    for (const QString bad : {"", "  ", "a/b", "a:b", ".oculto"}) {
        zip.setName(bad);
        EXPECT_FALSE(zip.runBar()->button()->isEnabled()) << bad.toStdString();
    }
    zip.setName("Arquivo final");
    EXPECT_TRUE(zip.runBar()->button()->isEnabled());
    expectNamedControls(&zip);

    BatchRenameForm batch(h.context({h.dir.file("a.jpg"), h.dir.file("b.jpg"), h.dir.file("c.jpg")}), h.clock);
    EXPECT_EQ(batch.preview()->text(), "Prévia: a 1.jpg, b 2.jpg…");
    EXPECT_EQ(batch.button()->title(), "Renomear 3 itens");
    EXPECT_TRUE(batch.button()->isEnabled());
    batch.setPattern("");
    EXPECT_FALSE(batch.button()->isEnabled());
    EXPECT_EQ(batch.preview()->color(), errorInk(batch.preview()));
    batch.setPattern("{n:3}");
    batch.setStart(7);
    EXPECT_EQ(batch.preview()->text(), "Prévia: 007.jpg, 008.jpg…");
    batch.setStart(-3);
    EXPECT_EQ(batch.start(), 0);
    batch.setStart(12000);
    EXPECT_EQ(batch.start(), 9999);
    expectNamedControls(&batch);
}

TEST(FormViews, ToolFormShowsTheNoticeWhenNoFileIsLeft) {
    FormsHarness h;
    const QString kept = h.dir.file("ficou.pdf");
    writePdf(kept, 2);
    int backs = 0;
    // Two targets of which one was deleted since the drop: the form counts one.
    ToolForm one(ToolFormKind::compressPDF, h.forms(), h.model(),
                 QList<QUrl>{QUrl::fromLocalFile(h.dir.file("apagado.pdf")), QUrl::fromLocalFile(kept)},
                 [&] { ++backs; });
    EXPECT_EQ(one.urls().size(), 1);
    auto* compress = qobject_cast<CompressPDFForm*>(one.form());
    ASSERT_NE(compress, nullptr);
    EXPECT_EQ(compress->runBar()->button()->title(), "Comprimir PDF");

    // Only links and texts dropped, no targets: the notice, whose "Voltar" goes back.
    h.dropped = {DroppedItem::link(QUrl("https://exemplo.org")), DroppedItem::text("olá")};
    ToolForm none(ToolFormKind::zip, h.forms(), h.model(), std::nullopt, [&] { ++backs; });
    EXPECT_TRUE(none.showsMissingNotice());
    EXPECT_EQ(none.form(), nullptr);
    QAbstractButton* voltar = nullptr;
    for (auto* b : none.findChildren<QAbstractButton*>())
        if (b->accessibleName() == "Voltar") voltar = b;
    ASSERT_NE(voltar, nullptr);
    voltar->click();
    EXPECT_EQ(backs, 1);
    bool titled = false;
    for (auto* t : none.findChildren<kit::Text*>()) titled |= t->text() == "O arquivo não está mais aqui";
    EXPECT_TRUE(titled);

    // A tool without a form shows nothing, files or not.
    ToolForm noForm(std::nullopt, h.forms(), h.model(), QList<QUrl>{}, [] {});
    EXPECT_FALSE(noForm.showsMissingNotice());
    EXPECT_EQ(noForm.form(), nullptr);

    // The drop's files when no targets are given; a file deleted meanwhile drops out on the next show.
    const QString other = h.dir.file("outro.pdf");
    writePdf(other, 1);
    h.dropped = {DroppedItem::file(QUrl::fromLocalFile(kept)), DroppedItem::file(QUrl::fromLocalFile(other))};
    ToolForm fromDrop(ToolFormKind::mergePDF, h.forms(), h.model(), std::nullopt, [] {});
    EXPECT_EQ(fromDrop.urls().size(), 2);
    QFile::remove(other);
    fromDrop.show();
    EXPECT_EQ(fromDrop.urls().size(), 1);
}

TEST(FormViews, TheOCRFormJoinsTextsCopiesAndSavesNotes) {
    FormsHarness h;
    // The recogniser reads the picture's colour: red has a text, green none, blue another.
    MemoryTextRecognizer byColour([](const QImage& image) -> std::expected<QString, TextRecognitionError> {
        const QColor c = image.pixelColor(0, 0);
        if (c.red() > 200) return QStringLiteral("primeira linha\nsegunda");
        if (c.blue() > 200) return QStringLiteral("terceira");
        return QString();
    });
    h.text = &byColour;
    const QString r = h.dir.file("r.png"), g = h.dir.file("g.png"), b = h.dir.file("b.png");
    writeImage(r, 20, 20, Qt::red);
    writeImage(g, 20, 20, Qt::green);
    writeImage(b, 20, 20, Qt::blue);
    h.offeredNotes = &h.notesStore;

    OCRToolForm form(h.context({r, g, b}), h.text, h.offeredNotes, h.pasteboard, h.activity, h.clock);
    EXPECT_EQ(form.state(), OCRToolForm::State::working);
    form.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.state() != OCRToolForm::State::working; }, 10000));
    ASSERT_EQ(form.state(), OCRToolForm::State::done);
    EXPECT_EQ(form.text(), "primeira linha\nsegunda\n\nterceira");
    EXPECT_EQ(form.box()->toPlainText(), *form.text());
    form.copyText();
    EXPECT_EQ(h.pasteboard.text(), *form.text());
    ASSERT_TRUE(h.activity.feedback());
    EXPECT_EQ(h.activity.feedback()->title, "Texto copiado");
    EXPECT_TRUE(h.activity.history().isEmpty());  // toast only
    form.saveAsNote();
    form.saveAsNote();
    EXPECT_EQ(h.notes(), (std::vector<QString>{*form.text(), *form.text()}));
    EXPECT_EQ(h.activity.feedback()->title, "Salvo em Notas");
    EXPECT_EQ(h.activity.feedback()->source, "ocr");
    expectNamedControls(&form);

    // One image without text: "Nenhum texto encontrado." and both buttons off.
    OCRToolForm empty(h.context({g}), h.text, h.offeredNotes, h.pasteboard, h.activity, h.clock);
    empty.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return empty.state() == OCRToolForm::State::done; }, 10000));
    EXPECT_EQ(empty.box()->toPlainText(), "Nenhum texto encontrado.");
    EXPECT_FALSE(empty.copyButton()->isEnabled());
    EXPECT_FALSE(empty.saveButton()->isEnabled());

    // The second of three files is not an image: its error, naming it; the first text is not shown.
    writeAll(h.dir.file("nota.png"), "não é imagem");
    OCRToolForm failing(h.context({r, h.dir.file("nota.png"), b}), h.text, h.offeredNotes, h.pasteboard, h.activity,
                        h.clock);
    failing.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return failing.state() == OCRToolForm::State::failed; }, 10000));
    EXPECT_TRUE(failing.error()->contains("nota.png")) << failing.error()->toStdString();
    EXPECT_EQ(failing.text(), std::nullopt);
}

// The desktop's own recogniser over pictures on disk: a white title on a blue gradient is read and
// can be saved as a note; the same gradient without text says so and offers nothing to save.
TEST(FormViews, TheOCRFormReadsLightTextOnAGradientAndOffersNothingWhenNoneIsFound) {
    FormsHarness h;
    TesseractTextRecognizer tesseract;
    h.text = &tesseract;
    h.offeredNotes = &h.notesStore;
    const QString title = h.dir.file("titulo.png"), plain = h.dir.file("fundo.png");
    ASSERT_TRUE(test::textBanner(QStringLiteral("Olá Velto"), test::navy, test::skyBlue, Qt::white).save(title));
    ASSERT_TRUE(test::textBanner({}, test::navy, test::skyBlue, Qt::white).save(plain));

    struct Case {
        QString path;
        QString shown;
        bool offered;
    };
    for (const Case& c : {Case{title, QStringLiteral("Olá Velto"), true}, Case{plain, QStringLiteral("Nenhum texto encontrado."), false}}) {
        SCOPED_TRACE(c.path.toStdString());
        OCRToolForm form(h.context({c.path}), h.text, h.offeredNotes, h.pasteboard, h.activity, h.clock);
        form.show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return form.state() != OCRToolForm::State::working; }, 60000));
        ASSERT_EQ(form.state(), OCRToolForm::State::done) << form.error().value_or(QString()).toStdString();
        EXPECT_EQ(form.box()->toPlainText(), c.shown);
        EXPECT_EQ(form.saveButton()->isEnabled(), c.offered);
        EXPECT_EQ(form.copyButton()->isEnabled(), c.offered);
        if (c.offered) {
            QTest::mouseClick(form.saveButton(), Qt::LeftButton);
            EXPECT_EQ(h.notes(), std::vector<QString>{c.shown});
        }
    }
}

TEST(FormViews, ThePDFInformation) {
    FormsHarness h;
    const QString pdf = h.dir.file("dez.pdf");
    writePdf(pdf, 10);
    PDFInfoView view(QUrl::fromLocalFile(pdf));
    ASSERT_TRUE(view.info());
    EXPECT_EQ(view.rows().front(), (std::pair<QString, QString>{"Páginas", "10"}));
    EXPECT_EQ(view.rows()[2], (std::pair<QString, QString>{"Página", "595 × 842 pt"}));
    writeAll(h.dir.file("x.pdf"), "nada");
    PDFInfoView broken(QUrl::fromLocalFile(h.dir.file("x.pdf")));
    EXPECT_TRUE(broken.rows().empty());
    bool red = false;
    for (auto* t : broken.findChildren<kit::Text*>()) red |= t->text() == "Não foi possível ler o PDF." && t->color() == errorInk(t);
    EXPECT_TRUE(red);
}

TEST(FormViews, TheArchiveListShowsAtMost300RowsButCountsAll) {
    QList<ArchiveEntry> entries{{"pasta/", 0, true}};
    for (int i = 0; i < 1000; ++i) entries.append({QStringLiteral("pasta/arquivo %1.txt").arg(i), 10, false});
    ArchiveListView view(std::nullopt);
    view.show(entries);
    EXPECT_EQ(view.rowCount(), 300);
    EXPECT_EQ(view.header(), "1000 arquivos · " + StorageInspector::format(10'000) + " descompactados");

    ArchiveListView failing(std::nullopt);
    failing.show(std::unexpected(ArchiveError::passwordRequired()));
    EXPECT_EQ(failing.error(), ArchiveError::passwordRequired().description());

    // A real archive, listed off the main thread when the view is shown.
    FormsHarness h;
    writeAll(h.dir.file("um.txt"), "1");
    writeAll(h.dir.file("dois.txt"), "22");
    ASSERT_EQ(tool("zip", {"-q", "-j", h.dir.file("a.zip"), h.dir.file("um.txt"), h.dir.file("dois.txt")}), 0);
    ArchiveListView real(QUrl::fromLocalFile(h.dir.file("a.zip")));
    EXPECT_TRUE(real.isLoading());
    real.QWidget::show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !real.isLoading(); }, 10000));
    ASSERT_TRUE(real.entries());
    EXPECT_EQ(real.rowCount(), 2);
    EXPECT_EQ(real.header(), "2 arquivos · " + StorageInspector::format(3) + " descompactados");
}

// Eight listings of a named pipe called like an archive, as eight "Ver conteúdo" of a dropped
// pipe make them: each answers with the refusal, none leaves a reader waiting for a writer.
TEST(FormViews, ListingsOfAPipeNamedLikeAnArchiveAllAnswer) {
    FormsHarness h;
    const QString pipe = h.dir.file("pacote.zip");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    std::vector<std::unique_ptr<ArchiveListView>> views;
    for (int i = 0; i < 8; ++i) {
        views.push_back(std::make_unique<ArchiveListView>(QUrl::fromLocalFile(pipe)));
        views.back()->QWidget::show();
    }
    const auto loading = [&] { return std::ranges::any_of(views, [](const auto& v) { return v->isLoading(); }); };
    const bool answered = QTest::qWaitFor([&] { return !loading(); }, 10000);
    // Readers still waiting on the pipe read its end once a writer comes and goes.
    EXPECT_TRUE(test::freePipeReaders(pipe, [&] { return !loading(); }));
    ASSERT_TRUE(answered);
    for (const auto& view : views) {
        ASSERT_TRUE(view->error());
        EXPECT_TRUE(view->error()->contains("pipe nomeado")) << view->error()->toStdString();
    }
}

// A list that goes away (the form closed, the tray dismissed) ends its listing: the reader is
// killed and its thread freed. The stand-in 7zz never ends by itself.
TEST(FormViews, AClosedArchiveListEndsItsReader) {
    FormsHarness h;
    writeAll(h.dir.file("7zz"), "#!/bin/sh\nexec sleep 1000\n");
    ::chmod(QFile::encodeName(h.dir.file("7zz")).constData(), 0755);
    test::EnvOverride sevenZip("VELTO_7ZZ", QFile::encodeName(h.dir.file("7zz")));
    writeAll(h.dir.file("um.txt"), "1");
    ASSERT_EQ(tool("zip", {"-q", "-j", h.dir.file("a.zip"), h.dir.file("um.txt")}), 0);
    auto view = std::make_unique<ArchiveListView>(QUrl::fromLocalFile(h.dir.file("a.zip")));
    view->QWidget::show();
    const bool started = QTest::qWaitFor([] { return !test::childrenRunning("sleep").isEmpty(); }, 10000);
    view.reset();
    const bool ended = QTest::qWaitFor([] { return test::childrenRunning("sleep").isEmpty(); }, 10000);
    for (const qint64 pid : test::childrenRunning("sleep")) ::kill(pid_t(pid), SIGKILL);
    EXPECT_TRUE(started);
    EXPECT_TRUE(ended) << "the listing's 7zz outlived its view";
    for (QThreadPool* pool : WorkerPools::all()) EXPECT_TRUE(pool->waitForDone(10000));
}

// A description longer than its row wraps and gets the height of all its lines, in a form of the
// tray's width and in a narrow one.
TEST(FormViews, WrappedDescriptionsGetAllTheirLines) {
    FormsHarness h;
    const QString zip = h.dir.file("fotos.zip");
    writeAll(zip, "PK");
    for (const int width : {1100, 620}) {
        SCOPED_TRACE(width);
        ToolForm form(ToolFormKind::extract, h.forms(), h.model(), QList<QUrl>{QUrl::fromLocalFile(zip)}, {});
        form.resize(width, 180);
        form.show();
        QCoreApplication::processEvents();
        int wrapped = 0;
        for (kit::Text* text : form.findChildren<kit::Text*>()) {
            if (!text->isVisible() || !text->hasHeightForWidth()) continue;
            EXPECT_GE(text->height(), text->heightForWidth(text->width())) << text->text().toStdString();
            const QFontMetricsF fm(text->font());
            if (fm.horizontalAdvance(text->text()) > text->width()) ++wrapped;
        }
        EXPECT_GE(wrapped, 1);  // the extraction's description does not fit one line
    }
}
