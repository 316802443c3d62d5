// The annotation editor: the document's history and render (crops, no draft, full size), the
// drawing rules (head floor, a highlighter crossing itself), the view's drags, text, crop and
// save beside the source, and the window's refusal of what is no picture.

#include "core/activity/ActivityCenter.h"
#include "core/files/CaptureStore.h"
#include "core/settings/SettingsStore.h"
#include "core/support/Clock.h"
#include "platform/memory/MemoryDesktopPreferences.h"
#include "platform/memory/MemoryPasteboard.h"
#include "support/TestEnvironment.h"
#include "ui/editor/AnnotationDocument.h"
#include "ui/editor/AnnotationEditorView.h"
#include "ui/editor/AnnotationEditorWindow.h"
#include "ui/kit/NotchPalette.h"
#include "ui/kit/SegmentedControl.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

using namespace velto;

namespace {

QImage white(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

Annotation mark(Annotation::Shape shape, QColor colour = Qt::black, double width = 2) {
    Annotation a;
    a.shape = std::move(shape);
    a.color = colour;
    a.width = width;
    return a;
}

int grey(const QImage& image, QPointF at) { return qGray(image.pixel(at.toPoint())); }

}  // namespace

TEST(AnnotationDocument, HistoryMovesWholeSnapshots) {
    AnnotationDocument doc("/x.png", white(40, 30));
    EXPECT_TRUE(doc.state().annotations.empty());
    doc.undo();
    doc.redo();
    EXPECT_TRUE(doc.undoStack().empty() && doc.redoStack().empty());
    const Annotation a = mark(Annotation::Arrow{{1, 1}, {5, 5}});
    const Annotation b = mark(Annotation::Pen{{{1, 1}, {2, 2}}});
    doc.commit([&](AnnotationSnapshot& s) { s.annotations.push_back(a); });
    doc.commit([&](AnnotationSnapshot& s) { s.annotations.push_back(b); });
    doc.undo();
    doc.undo();
    EXPECT_EQ(doc.state(), AnnotationSnapshot{});
    EXPECT_TRUE(doc.undoStack().empty());
    EXPECT_EQ(doc.redoStack().size(), 2u);
    doc.redo();
    doc.redo();
    EXPECT_EQ(doc.state().annotations, (std::vector<Annotation>{a, b}));
    doc.undo();
    doc.commit([&](AnnotationSnapshot& s) { s.crop = QRectF(1, 1, 10, 10); });
    EXPECT_TRUE(doc.redoStack().empty());
    // A change that changes nothing is still a step.
    doc.commit([](AnnotationSnapshot& s) { s.crop = QRectF(1, 1, 10, 10); });
    EXPECT_EQ(doc.undoStack().size(), 3u);

    QSignalSpy drafts(&doc, &AnnotationDocument::draftChanged);
    doc.setDraft(a);
    doc.setDraft(a);  // equal: nobody redraws
    EXPECT_EQ(drafts.count(), 1);
    EXPECT_EQ(editorToolFromRaw("highlight"), EditorTool::highlight);
    EXPECT_EQ(editorToolFromRaw("blur"), std::nullopt);
    QStringList titles;
    for (EditorTool t : allEditorTools) titles << title(t) + "/" + symbol(t);
    EXPECT_EQ(titles, (QStringList{"Seta/arrow.up.right", "Retângulo/rectangle", "Caneta/scribble",
                                   "Marca-texto/highlighter", "Texto/textformat", "Cortar/crop"}));
}

TEST(AnnotationRender, CropsGrowToWholePixelsAndTinyOnesAreIgnored) {
    const QImage image = white(200, 150);
    struct Case {
        const char* name;
        std::optional<QRectF> crop;
        QSize size;  // empty: none
    };
    for (const Case& c : std::vector<Case>{
             {"none", std::nullopt, QSize(200, 150)},
             {"10.2 to 11.7 is two wide: ignored", QRectF(10.2, 20, 1.5, 40), QSize(200, 150)},
             {"10.4, 10.6, 2.5 × 100", QRectF(10.4, 10.6, 2.5, 100), QSize(3, 101)},
             {"dragged up and left", QRectF(60, 60, -20, -30), QSize(20, 30)},
             {"partly outside", QRectF(180, 100, 50, 100), QSize(20, 50)},
             {"wholly outside", QRectF(300, 300, 20, 20), QSize()},
         }) {
        SCOPED_TRACE(c.name);
        AnnotationSnapshot s;
        s.crop = c.crop;
        const QImage out = annotation_drawing::render(image, s);
        if (c.size.isEmpty()) EXPECT_TRUE(out.isNull());
        else EXPECT_EQ(out.size(), c.size);
    }

    // The draft never reaches the output.
    AnnotationDocument doc("/x.png", image);
    doc.setDraft(mark(Annotation::Rectangle{QRectF(10, 10, 100, 100)}, Qt::black, 6));
    doc.setDraftCrop(QRectF(0, 0, 50, 50));
    const QImage out = doc.render();
    EXPECT_EQ(out.size(), QSize(200, 150));
    EXPECT_EQ(grey(out, {10, 50}), 255);
}

TEST(AnnotationDrawing, ArrowHeadFloorAndTheHighlighterCrossingItself) {
    // w = 2: the head is 14 pixels long, its wings 147.6° off the shaft.
    AnnotationSnapshot arrow;
    arrow.annotations.push_back(mark(Annotation::Arrow{{20, 50}, {80, 50}}));
    const QImage drawn = annotation_drawing::render(white(100, 100), arrow);
    const double c = std::cos(0.82 * M_PI), s = std::sin(0.82 * M_PI);
    EXPECT_LT(grey(drawn, {80 + 10 * c, 50 + 10 * s}), 100);  // on the lower wing
    EXPECT_LT(grey(drawn, {80 + 10 * c, 50 - 10 * s}), 100);  // on the upper wing
    EXPECT_EQ(grey(drawn, {80 + 19 * c, 50 + 19 * s}), 255);  // past its 14 pixels
    EXPECT_LT(grey(drawn, {40, 50}), 100);                    // the shaft

    // One stroke crossing itself is as light at the crossing as elsewhere; two strokes darken.
    AnnotationSnapshot one, two;
    one.annotations.push_back(mark(Annotation::Highlight{{{10, 10}, {90, 90}, {90, 10}, {10, 90}}}));
    two.annotations.push_back(mark(Annotation::Highlight{{{10, 10}, {90, 90}}}));
    two.annotations.push_back(mark(Annotation::Highlight{{{90, 10}, {10, 90}}}));
    const QImage crossed = annotation_drawing::render(white(100, 100), one);
    const QImage overlaid = annotation_drawing::render(white(100, 100), two);
    EXPECT_NEAR(grey(crossed, {50, 50}), grey(crossed, {30, 30}), 2);
    EXPECT_GT(grey(crossed, {30, 30}), 120);  // translucent
    EXPECT_LT(grey(overlaid, {50, 50}), grey(overlaid, {30, 30}) - 20);

    // One pen point draws nothing; an empty text draws nothing.
    AnnotationSnapshot nothing;
    nothing.annotations.push_back(mark(Annotation::Pen{{{50, 50}}}, Qt::black, 12));
    nothing.annotations.push_back(mark(Annotation::Text{{10, 10}, QString()}, Qt::black, 12));
    EXPECT_EQ(annotation_drawing::render(white(100, 100), nothing), white(100, 100).convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

namespace {

struct EditorFixture {
    ManualClock clock{QDateTime(QDate(2024, 5, 1), QTime(10, 0)).toUTC()};
    test::ScratchDir dir;
    ActivityCenter activity{std::nullopt, 7, clock};
    CaptureStore captures{std::nullopt, std::nullopt, clock};
    MemoryPasteboard pasteboard;
    // The default theme: drawn dark.
    SettingsStore settings{dir.file("settings.json"), 0.3, clock};
    MemoryDesktopPreferences desktop;
    int closes = 0;
    QString source;
    std::unique_ptr<AnnotationDocument> doc;
    std::unique_ptr<AnnotationEditorView> view;

    explicit EditorFixture(QSize pixels = QSize(400, 300), bool listed = true) {
        source = dir.file("Captura 2024-05-01 às 10.00.00.png");
        white(pixels.width(), pixels.height()).save(source, "PNG");
        if (listed) captures.add(CaptureItem(CaptureItem::Kind::screenshot, source, clock.now()));
        open();
    }
    void open() {
        view.reset();
        doc = std::make_unique<AnnotationDocument>(source, *AnnotationDocument::read(source));
        view = std::make_unique<AnnotationEditorView>(*doc, activity, captures, pasteboard, clock, settings, desktop);
        QObject::connect(view.get(), &AnnotationEditorView::closeRequested, [this] { ++closes; });
        view->resize(980, 700);
        view->show();
        QApplication::processEvents();
    }
    void drag(QPointF from, QPointF to) {
        view->dragMoved(from, from);
        view->dragMoved(from, (from + to) / 2);
        view->dragMoved(from, to);
        view->dragEnded(from, to);
    }
};

}  // namespace

TEST(AnnotationEditor, TheImageFitsAndIsNeverEnlarged) {
    using annotation_editor::fitScale;
    EXPECT_DOUBLE_EQ(fitScale({900, 600}, {4000, 3000}), 0.2);
    EXPECT_DOUBLE_EQ(fitScale({800, 900}, {4000, 3000}), 0.2);
    EXPECT_DOUBLE_EQ(fitScale({900, 600}, {200, 100}), 1.0);
    EXPECT_EQ(annotation_editor::undoHelp(), "Desfazer (Ctrl+Z)");
    EXPECT_EQ(annotation_editor::redoHelp(), "Refazer (Ctrl+Shift+Z)");
}

// Each tool shows its symbol beside its title, and the whole toolbar fits the window as it opens,
// also with "Copiado" shown: no control is squeezed below its own size, none runs past the edge.
TEST(AnnotationEditor, TheToolbarShowsEachToolsSymbolAndFitsTheWindow) {
    EditorFixture f;
    auto* tools = f.view->findChild<kit::SegmentedControl*>();
    ASSERT_NE(tools, nullptr);
    ASSERT_EQ(tools->count(), static_cast<int>(std::size(allEditorTools)));
    for (int i = 0; i < tools->count(); ++i) {
        const EditorTool tool = allEditorTools[static_cast<std::size_t>(i)];
        EXPECT_EQ(tools->title(i), title(tool));
        EXPECT_EQ(tools->symbol(i), symbol(tool));
    }
    const auto fits = [&](int expected) {
        QApplication::processEvents();
        ASSERT_EQ(f.view->width(), 980);
        int controls = 0;
        for (QWidget* w : f.view->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (!w->isVisible() || w == f.view->canvas() || w->y() > 40) continue;
            SCOPED_TRACE(w->metaObject()->className());
            ++controls;
            // A minimum set on the control stands for the style's own, as in the layout.
            EXPECT_GE(w->width(), w->minimumWidth() > 0 ? w->minimumWidth() : w->minimumSizeHint().width());
            if (auto* button = qobject_cast<QAbstractButton*>(w); button && !button->text().isEmpty())
                EXPECT_GT(w->width(), w->fontMetrics().horizontalAdvance(button->text())) << button->text().toStdString();
            if (auto* label = qobject_cast<QLabel*>(w))
                EXPECT_GE(w->width(), w->fontMetrics().horizontalAdvance(label->text())) << label->text().toStdString();
            EXPECT_LE(w->geometry().right(), 980 - 10);
        }
        // The picker, seven swatches, the width, a divider, undo, redo, Copiar, Salvar; the status.
        EXPECT_EQ(controls, expected);
    };
    fits(14);
    QSignalSpy copied(f.view.get(), &AnnotationEditorView::copyEnded);
    f.view->copy();
    ASSERT_TRUE(copied.count() == 1 || copied.wait(10000));
    ASSERT_EQ(f.view->message(), "Copiado");
    fits(15);
}

TEST(AnnotationEditor, DrawnInTheSchemeTheThemeAndTheDesktopGive) {
    struct Case {
        const char* what;
        ThemePreference theme;
        ColorScheme desktop;
        bool dark;
    };
    const std::vector<Case> cases{
        {"dark theme on a light desktop", ThemePreference::dark, ColorScheme::light, true},
        {"light theme on a dark desktop", ThemePreference::light, ColorScheme::dark, false},
        {"the desktop's light", ThemePreference::system, ColorScheme::light, false},
        {"the desktop's dark", ThemePreference::system, ColorScheme::dark, true},
    };
    EditorFixture f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        f.settings.update([&](AppSettings& s) { s.theme = c.theme; });
        f.desktop.setColorScheme(c.desktop);
        f.open();
        EXPECT_EQ(kit::paletteOf(f.view.get()).isDark, c.dark);
    }
}

TEST(AnnotationEditor, DragsMakeMarksInPicturePixels) {
    EditorFixture f(QSize(2000, 1500));
    const double s = f.view->scale();
    ASSERT_LT(s, 1.0);
    EXPECT_FALSE(f.view->undoButton()->isEnabled());
    // Past the right and bottom edges the arrow ends at the corner.
    f.drag({10, 10}, {5000, 5000});
    ASSERT_EQ(f.doc->state().annotations.size(), 1u);
    const auto* arrow = std::get_if<Annotation::Arrow>(&f.doc->state().annotations[0].shape);
    ASSERT_TRUE(arrow);
    EXPECT_NEAR(arrow->start.x(), 10 / s, 1e-9);
    EXPECT_EQ(arrow->end, QPointF(2000, 1500));
    EXPECT_FALSE(f.doc->draft());
    EXPECT_TRUE(f.view->undoButton()->isEnabled());

    f.view->setTool(EditorTool::rectangle);
    f.drag({100, 100}, {50, 40});  // up and to the left: kept as dragged
    const auto* rect = std::get_if<Annotation::Rectangle>(&f.doc->state().annotations[1].shape);
    ASSERT_TRUE(rect);
    EXPECT_LT(rect->rect.width(), 0);
    EXPECT_LT(rect->rect.height(), 0);

    f.view->setTool(EditorTool::crop);
    f.drag({10, 10}, {10 + 7.99 * s, 10 + 100 * s});  // 8 pixels wide or less: dropped
    EXPECT_EQ(f.doc->undoStack().size(), 2u);
    EXPECT_FALSE(f.doc->state().crop);
    f.drag({10, 10}, {10 + 9 * s + 0.01, 10 + 9 * s + 0.01});
    EXPECT_EQ(f.doc->undoStack().size(), 3u);
    ASSERT_TRUE(f.doc->state().crop);
    EXPECT_FALSE(f.doc->draftCrop());

    f.view->setTool(EditorTool::pen);
    f.drag({20, 20}, {60, 30});
    const auto* pen = std::get_if<Annotation::Pen>(&f.doc->state().annotations[2].shape);
    ASSERT_TRUE(pen);
    EXPECT_EQ(pen->points.size(), 3u);  // one per movement, the press included

    // Ctrl+Z and Ctrl+Shift+Z.
    f.view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.view.get()));
    QTest::keyClick(f.view.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(f.doc->state().annotations.size(), 2u);
    QTest::keyClick(f.view.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(f.doc->state().annotations.size(), 3u);
}

TEST(AnnotationEditor, TextIsTrimmedAndTakesTheColourAtItsCommit) {
    EditorFixture f(QSize(300, 200));
    f.view->setTool(EditorTool::text);
    f.drag({30, 30}, {30, 30});
    ASSERT_TRUE(f.view->pendingText());
    ASSERT_TRUE(f.view->textField()->isVisible());
    f.view->textField()->insert(QStringLiteral("  olá  "));
    f.view->setColour(QColor(0, 122, 255));
    // A click elsewhere commits the first text and opens a new field there.
    f.drag({120, 90}, {120, 90});
    ASSERT_EQ(f.doc->state().annotations.size(), 1u);
    const Annotation& text = f.doc->state().annotations[0];
    EXPECT_EQ(std::get<Annotation::Text>(text.shape).text, "olá");
    EXPECT_EQ(std::get<Annotation::Text>(text.shape).at, QPointF(30, 30));
    EXPECT_EQ(text.color, QColor(0, 122, 255));
    ASSERT_TRUE(f.view->pendingText());
    EXPECT_EQ(f.view->pendingText()->at, QPointF(120, 90));
    QTest::keyClicks(f.view->textField(), "   ");
    QTest::keyClick(f.view->textField(), Qt::Key_Return);
    EXPECT_FALSE(f.view->pendingText());
    EXPECT_EQ(f.doc->state().annotations.size(), 1u);  // blank: nothing
}

TEST(AnnotationEditor, SavingWritesAnEditedCopyBesideTheSourceAndNeverOverIt) {
    EditorFixture f;
    const QByteArray original = test::readAll(f.source);
    f.drag({20, 20}, {200, 150});
    QSignalSpy saved(f.view.get(), &AnnotationEditorView::saveEnded);
    f.view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.view.get()));
    QTest::keyClick(f.view.get(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(saved.count() == 1 || saved.wait(10000));
    const QString first = f.dir.file("Captura 2024-05-01 às 10.00.00 (editada).png");
    ASSERT_TRUE(QFile::exists(first));
    EXPECT_EQ(QImage(first).size(), QSize(400, 300));
    EXPECT_LT(qGray(QImage(first).pixel(110, 85)), 200);  // the arrow is in it
    EXPECT_EQ(test::readAll(f.source), original);
    EXPECT_EQ(f.closes, 1);
    ASSERT_EQ(f.activity.history().size(), 1);
    EXPECT_EQ(f.activity.history().front().title, "Imagem editada salva");
    EXPECT_EQ(f.activity.history().front().detail, "Captura 2024-05-01 às 10.00.00 (editada).png");
    EXPECT_EQ(f.activity.history().front().source, "editor");
    ASSERT_EQ(f.captures.items().size(), 2);
    EXPECT_EQ(f.captures.items().front().path, first);

    // Again from a new window: the next free name.
    f.open();
    QSignalSpy again(f.view.get(), &AnnotationEditorView::saveEnded);
    f.view->save();
    ASSERT_TRUE(again.count() == 1 || again.wait(10000));
    EXPECT_TRUE(QFile::exists(f.dir.file("Captura 2024-05-01 às 10.00.00 (editada) 2.png")));
    EXPECT_EQ(f.captures.items().size(), 3);
}

TEST(AnnotationEditor, ASourceOffTheListAddsNoCaptureAndCopyNeedsNoFile) {
    EditorFixture f(QSize(120, 80), false);
    f.drag({10, 10}, {60, 40});
    QSignalSpy copied(f.view.get(), &AnnotationEditorView::copyEnded);
    f.view->copy();
    ASSERT_TRUE(copied.count() == 1 || copied.wait(10000));
    EXPECT_EQ(QImage::fromData(f.pasteboard.data("image/png")).size(), QSize(120, 80));
    EXPECT_EQ(f.view->message(), "Copiado");
    EXPECT_EQ(f.closes, 0);
    QSignalSpy saved(f.view.get(), &AnnotationEditorView::saveEnded);
    f.view->save();
    ASSERT_TRUE(saved.count() == 1 || saved.wait(10000));
    EXPECT_TRUE(f.captures.items().isEmpty());
    EXPECT_EQ(f.closes, 1);
}

TEST(AnnotationEditorWindow, WhatIsNoPictureOpensNoWindow) {
    ManualClock clock;
    test::ScratchDir dir;
    ActivityCenter activity{std::nullopt, 7, clock};
    CaptureStore captures{std::nullopt, std::nullopt, clock};
    MemoryPasteboard pasteboard;
    SettingsStore settings{dir.file("settings.json"), 0.3, clock};
    MemoryDesktopPreferences desktop;
    const auto open = [&](const QString& path) {
        AnnotationEditorWindow::open(path, activity, captures, pasteboard, clock, settings, desktop);
    };
    QFile text(dir.file("notes.png"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("just words");
    text.close();
    QFile huge(dir.file("huge.png"));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    huge.write(QByteArray::fromHex("89504e470d0a1a0a0000000d49484452000186a0000186a0080200000027309c9f0000000849444154"
                                   "789c030000000001480689d20000000049454e44ae426082"));
    huge.close();
    for (const QString& name : {QStringLiteral("notes.png"), QStringLiteral("huge.png"), QStringLiteral("gone.png")}) {
        SCOPED_TRACE(name.toStdString());
        const qsizetype before = activity.history().size();
        open(dir.file(name));
        ASSERT_TRUE(QTest::qWaitFor([&] { return activity.history().size() == before + 1; }, 10000));
        EXPECT_EQ(activity.history().front().title, "Não foi possível abrir a imagem");
        EXPECT_EQ(activity.history().front().style, FeedbackStyle::error);
        EXPECT_EQ(activity.history().front().source, "editor");
        EXPECT_TRUE(AnnotationEditorWindow::windows().isEmpty());
    }

    white(50, 40).save(dir.file("a.png"), "PNG");
    open(dir.file("a.png"));
    open(dir.file("a.png"));
    ASSERT_TRUE(QTest::qWaitFor([] { return AnnotationEditorWindow::windows().size() == 2; }, 10000));
    for (QWidget* w : AnnotationEditorWindow::windows()) {
        EXPECT_EQ(w->windowTitle(), "Editar — a.png");
        EXPECT_EQ(w->size(), QSize(980, 700));
    }
    AnnotationEditorWindow::windows().front()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(AnnotationEditorWindow::windows().size(), 1);
    AnnotationEditorWindow::windows().front()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(AnnotationEditorWindow::windows().isEmpty());
}
