// The Captures module in the running application, reached as a user reaches it (a click on the
// notch, then on its tab), over the session's real screen, window manager, clipboard and text
// recogniser. A screenshot of words on screen is saved, listed and found by its recognised text;
// a window shot from the module's picker takes an xterm's frame; a picture declaring 100000²
// pixels lists without a thumbnail and fails recognition without harm. The pictures are written
// beside the test binary (tests/captures_x11/), dark and light: the module empty and full, a card's
// hover buttons and menu, the window picker, and a recording's card showing a frame of its movie.

#include "app/AppDelegate.h"
#include "app/AppServices.h"
#include "core/activity/ActivityCenter.h"
#include "core/files/CaptureStore.h"
#include "core/persistence/StoreFile.h"
#include "support/DesktopLaunch.h"
#include "support/SessionApplication.h"
#include "support/TestEnvironment.h"
#include "support/ToolRun.h"
#include "support/X11Client.h"
#include "ui/capture/RegionSelector.h"
#include "ui/editor/AnnotationEditorView.h"
#include "ui/editor/AnnotationEditorWindow.h"
#include "ui/kit/KeyedList.h"
#include "ui/kit/NotchActionButton.h"
#include "ui/kit/NotchIconButton.h"
#include "ui/modules/captures/CaptureCard.h"
#include "ui/modules/captures/CapturesView.h"
#include "ui/modules/shelf/TrayTools.h"
#include "ui/notch/NotchCoordinator.h"
#include "ui/notch/NotchWindowController.h"
#include "ui/panel/NotchRootView.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QProcess>
#include <QRasterWindow>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace velto;

namespace {

QImage screenshot(const QString& name) {
    QImage img = test::screenshot(QStringLiteral("captures_x11"), name);
    EXPECT_FALSE(img.isNull()) << name.toStdString();
    return img;
}

QString picturesFolder() { return QStandardPaths::writableLocation(QStandardPaths::PicturesLocation); }

// Large dark words on white, for the recogniser to read off the screen.
class Words : public QRasterWindow {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const QRect area(QPoint(0, 0), size());
        p.fillRect(area, Qt::white);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(56);
        p.setFont(font);
        p.setPen(Qt::black);
        p.drawText(area, Qt::AlignCenter, QStringLiteral("Relatório de ação"));
        painted = true;
    }

public:
    bool painted = false;
};

}  // namespace

class CapturesInNotch : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        previous = QLocale();
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    }
    void TearDown() override { QLocale::setDefault(previous); }
    QLocale previous;
};

TEST_P(CapturesInNotch, ShotsListSearchAndPickInTheTheme) {
    const QString theme = QString::fromLatin1(GetParam());
    ASSERT_EQ(test::run("xdotool", {"mousemove", "300", "700"}), 0);
    QDir(picturesFolder()).removeRecursively();
    test::SessionApplication app(theme);
    AppServices& services = *app.delegate->services();
    CaptureStore& captures = services.captures();
    ASSERT_TRUE(captures.items().isEmpty());

    CapturesView* view = app.openModule<CapturesView>(QStringLiteral("captures"));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->messageTitle(), "Nenhuma captura ainda");
    screenshot(theme + "-1-empty");

    // Words on screen, then "Tela inteira": the panel leaves, the screen is saved and read.
    Words words;
    words.setGeometry(360, 420, 1200, 260);
    words.show();
    ASSERT_TRUE(test::waitFor([&] { return words.painted && words.isExposed(); }));
    QTest::qWait(400);
    test::SessionApplication::click(view->screenshotButtons()[0]);
    ASSERT_TRUE(test::waitFor([&] { return !services.commands().isPanelOpen(); }));
    ASSERT_TRUE(test::waitFor([&] { return captures.items().size() == 1; }, 10000));
    ASSERT_TRUE(test::waitFor([&] { return captures.items().front().recognizedText.has_value(); }, 30000));
    EXPECT_TRUE(captures.items().front().recognizedText->contains(QStringLiteral("Relatório de ação")))
        << captures.items().front().recognizedText->toStdString();
    // Written to captures.json (sealed): a second reader with the container's key reads it back.
    {
        CaptureStore reread(services.location(StoreFile::captures), services.cipherFor(StoreFile::captures),
                            services.clock());
        ASSERT_EQ(reread.items().size(), 1);
        EXPECT_TRUE(reread.items().front().recognizedText->contains(QStringLiteral("Relatório de ação")));
    }
    words.hide();

    // A window shot from the module: the picker over the still screen, a click on an xterm.
    QProcess xterm;
    xterm.start("xterm", {"-geometry", "60x16+1100+150", "-title", "alvo", "-bg", "#3a2a50"});
    ASSERT_TRUE(xterm.waitForStarted());
    QTest::qWait(1200);
    view = app.openModule<CapturesView>(QStringLiteral("captures"));
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->cards().size(), 1);
    test::SessionApplication::click(view->screenshotButtons()[2]);
    SelectionOverlay* overlay = nullptr;
    ASSERT_TRUE(test::waitFor([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* o = qobject_cast<SelectionOverlay*>(w); o && o->isVisible()) overlay = o;
        return overlay != nullptr;
    }, 5000));
    QTest::qWait(300);
    test::SessionApplication::pointerTo(1250, 260);
    ASSERT_TRUE(test::waitFor([&] { return overlay->highlight().has_value(); }));
    QTest::qWait(200);
    screenshot(theme + "-2-window-picker");
    const QRectF frame = *overlay->highlight();
    ASSERT_EQ(test::run("xdotool", {"click", "1"}), 0);
    ASSERT_TRUE(test::waitFor([&] { return captures.items().size() == 2; }, 10000));
    const QImage window(captures.items().front().path);
    EXPECT_EQ(window.size(), frame.toRect().size());
    xterm.terminate();
    xterm.waitForFinished(3000);

    // A picture that declares 100000² pixels lists without a thumbnail and without harm.
    const QString huge = QFileInfo(captures.items().front().path).absolutePath() + QStringLiteral("/huge.png");
    {
        QFile f(huge);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray::fromHex("89504e470d0a1a0a0000000d49484452000186a0000186a0080200000027309c9f0000000849444154"
                                    "789c030000000001480689d20000000049454e44ae426082"));
    }
    captures.add(CaptureItem(CaptureItem::Kind::screenshot, huge, services.clock().now()));

    QTest::qWait(400);
    test::SessionApplication::pointerTo(300, 700);
    ASSERT_TRUE(test::waitFor([&] { return !services.commands().isPanelOpen(); }));
    view = app.openModule<CapturesView>(QStringLiteral("captures"));
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->cards().size(), 3);
    for (CaptureCard* card : view->cards()) ASSERT_TRUE(test::waitFor([card] { return card->thumbnailEnded(); }));
    EXPECT_FALSE(view->cards()[0]->thumbnail());
    EXPECT_TRUE(view->cards()[1]->thumbnail());
    QTest::qWait(300);
    screenshot(theme + "-3-full");

    // Hovering a card shows its buttons; its menu lists every action.
    CaptureCard* card = view->cards()[2];
    const QPoint centre = card->mapToGlobal(card->rect().center());
    test::SessionApplication::pointerTo(centre.x(), centre.y());
    ASSERT_TRUE(test::waitFor([&] { return card->isHovering(); }));
    QTest::qWait(200);
    screenshot(theme + "-4-hover");
    ASSERT_EQ(test::run("xdotool", {"click", "3"}), 0);
    QMenu* menu = nullptr;
    ASSERT_TRUE(test::waitFor([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* m = qobject_cast<QMenu*>(w); m && m->isVisible()) menu = m;
        return menu != nullptr;
    }));
    QTest::qWait(300);
    screenshot(theme + "-5-menu");
    ASSERT_EQ(test::run("xdotool", {"key", "Escape"}), 0);
    ASSERT_TRUE(test::waitFor([&] { return !menu->isVisible(); }));

    // The search finds the screenshot by its words; a word nobody wrote finds nothing.
    view->setQuery(QStringLiteral("relatório"));
    ASSERT_EQ(view->cards().size(), 1);
    EXPECT_EQ(view->cards().front()->item().id, captures.items().back().id);
    view->setQuery(QStringLiteral("planilha"));
    EXPECT_EQ(view->messageTitle(), "Nada encontrado");
    QTest::qWait(300);
    screenshot(theme + "-6-nothing-found");
    view->setQuery(QString());
    // The cards come back with the list's entering transition.
    ASSERT_TRUE(test::waitFor([&] { return view->cards().size() == 3 && view->cards()[2]->isVisible(); }));
    QTest::qWait(800);

    // The hover "Editar": the panel leaves, the editor opens; an arrow, Ctrl+S, a new capture.
    const QString stem = QFileInfo(captures.items().back().path).completeBaseName();
    card = view->cards()[2];
    const QPoint over = card->mapToGlobal(card->rect().center());
    test::SessionApplication::pointerTo(over.x(), over.y() - 60);
    QTest::qWait(150);
    test::SessionApplication::pointerTo(over.x(), over.y());
    ASSERT_TRUE(test::waitFor([&] { return card->isHovering(); }));
    QTest::qWait(150);
    ASSERT_EQ(card->hoverButtons().size(), 3);
    test::SessionApplication::click(card->hoverButtons()[1]);
    ASSERT_TRUE(test::waitFor([] { return AnnotationEditorWindow::windows().size() == 1; }, 10000));
    QWidget* editor = AnnotationEditorWindow::windows().front();
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Editar — ") + stem + QStringLiteral(".png"));
    ASSERT_TRUE(test::waitFor([&] { return editor->isActiveWindow(); }));
    auto* editorView = editor->findChild<AnnotationEditorView*>();
    ASSERT_NE(editorView, nullptr);
    const QRectF shown = editorView->canvas()->imageRect();
    const QPoint from = editorView->canvas()->mapToGlobal((shown.topLeft() + QPointF(60, 60)).toPoint());
    const QPoint to = editorView->canvas()->mapToGlobal((shown.center()).toPoint());
    test::SessionApplication::pointerTo(from.x(), from.y());
    ASSERT_EQ(test::run("xdotool", {"mousedown", "1"}), 0);
    test::SessionApplication::pointerTo((from.x() + to.x()) / 2, (from.y() + to.y()) / 2);
    test::SessionApplication::pointerTo(to.x(), to.y());
    ASSERT_EQ(test::run("xdotool", {"mouseup", "1"}), 0);
    ASSERT_TRUE(test::waitFor([&] { return editorView->document().state().annotations.size() == 1; }));
    QTest::qWait(300);
    screenshot(theme + "-7-editor");
    QPointer<QWidget> editorWindow(editor);
    const qsizetype before = captures.items().size();
    ASSERT_EQ(test::run("xdotool", {"key", "ctrl+s"}), 0);
    ASSERT_TRUE(test::waitFor([&] { return captures.items().size() == before + 1; }, 10000));
    EXPECT_EQ(QFileInfo(captures.items().front().path).fileName(), stem + QStringLiteral(" (editada).png"));
    EXPECT_TRUE(test::waitFor([&] { return !editorWindow; }));
    EXPECT_EQ(services.activity().history().front().title, QStringLiteral("Imagem editada salva"));

    // The huge picture opens no editor.
    services.commands().annotate(QUrl::fromLocalFile(huge));
    ASSERT_TRUE(test::waitFor([&] {
        return services.activity().history().front().title == QStringLiteral("Não foi possível abrir a imagem");
    }, 10000));
    EXPECT_TRUE(AnnotationEditorWindow::windows().isEmpty());

    // Recognising the huge picture fails plainly.
    view = app.openModule<CapturesView>(QStringLiteral("captures"));
    ASSERT_NE(view, nullptr);
    for (const CaptureItem& item : captures.items())
        if (item.path == huge) view->actions().recognize(item);
    ASSERT_TRUE(test::waitFor([&] {
        return !services.activity().history().isEmpty() &&
               services.activity().history().front().title == QStringLiteral("OCR falhou");
    }, 10000));
    EXPECT_EQ(captures.items().size(), 4);
}

TEST_P(CapturesInNotch, ARecordingCardShowsAFrameOfItsMovie) {
    const QString theme = QString::fromLatin1(GetParam());
    ASSERT_EQ(test::run("xdotool", {"mousemove", "300", "700"}), 0);
    QDir(picturesFolder()).removeRecursively();
    QDir().mkpath(picturesFolder());
    test::SessionApplication app(theme);
    AppServices& services = *app.delegate->services();
    CaptureStore& captures = services.captures();
    const QString movie = picturesFolder() + QStringLiteral("/Gravação de tela.mp4");
    test::runTool("ffmpeg", {"-hide_banner", "-loglevel", "error", "-f", "lavfi", "-i",
                             "testsrc2=s=1280x720:r=30:d=2", "-c:v", "libx264", "-pix_fmt", "yuv420p", movie});
    const QString broken = picturesFolder() + QStringLiteral("/Gravação interrompida.mp4");
    test::writeAll(broken, QByteArray(4096, 'x'));
    const QString still = picturesFolder() + QStringLiteral("/Captura.png");
    QImage picture(640, 400, QImage::Format_RGB32);
    picture.fill(QColor(0x2f, 0x6f, 0xb0));
    ASSERT_TRUE(picture.save(still));
    const QDateTime now = services.clock().now();
    captures.add(CaptureItem(CaptureItem::Kind::screenshot, still, now.addSecs(-120)));
    captures.add(CaptureItem(CaptureItem::Kind::recording, broken, now.addSecs(-60), 4));
    captures.add(CaptureItem(CaptureItem::Kind::recording, movie, now, 2));

    CapturesView* view = app.openModule<CapturesView>(QStringLiteral("captures"));
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->cards().size(), 3);
    for (CaptureCard* card : view->cards())
        ASSERT_TRUE(test::waitFor([card] { return card->thumbnailEnded(); }, 20000));
    ASSERT_TRUE(view->cards()[0]->thumbnail());
    EXPECT_EQ(view->cards()[0]->thumbnail()->width(), 760);  // fitted to the widest card at twice the scale
    EXPECT_FALSE(view->cards()[1]->thumbnail());  // the surface and the badge
    EXPECT_TRUE(view->cards()[2]->thumbnail());
    QTest::qWait(400);
    screenshot(theme + "-8-recording");
}

INSTANTIATE_TEST_SUITE_P(Themes, CapturesInNotch, ::testing::Values("dark", "light"));
