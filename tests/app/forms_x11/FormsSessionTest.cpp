// The tool forms in the running application, over this desktop's services: the real binary takes
// two images dragged onto "Ações" by another application, a tool is picked in the tray and run
// through the accessibility bus, the notch collapses at once and the converted images appear
// beside their sources; then every form and the page organiser pictured in both palettes. The
// pictures are written beside the test binary (tests/forms_x11/).

#include "core/activity/ActivityCenter.h"
#include "core/settings/SettingsStore.h"
#include "support/AccessibilityBus.h"
#include "support/OddFiles.h"
#include "support/RunningApp.h"
#include "support/VeltoMachine.h"
#include "support/X11Client.h"
#include "support/X11Drag.h"
#include "ui/editor/PDFOrganizerWindow.h"
#include "ui/modules/shelf/forms/ArchiveListView.h"
#include "ui/modules/shelf/forms/FormsHarness.h"
#include "ui/modules/shelf/forms/ToolForm.h"
#include "ui/modules/shelf/ShelfListing.h"
#include "ui/modules/shelf/SmartTool.h"
#include "ui/modules/shelf/TrayActions.h"
#include "ui/modules/shelf/TrayTiles.h"
#include "ui/modules/shelf/TrayView.h"
#include "ui/notch/NotchPanel.h"

#include <QApplication>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace velto;
using P = NotchPresentation;
using Zone = NotchViewModel::DropZone;

namespace {

const QRect kSource(300, 600, 200, 200);

QImage shot(const QString& name) {
    QTest::qWait(450);  // the springs settle
    QImage img = test::screenshot(QStringLiteral("forms_x11"), name);
    EXPECT_FALSE(img.isNull()) << name.toStdString();
    return img;
}

void setDark(test::RunningApp& app, bool dark) {
    app.services().settings().update(
        [dark](AppSettings& s) { s.theme = dark ? ThemePreference::dark : ThemePreference::light; });
    QTest::qWait(100);
}

// Whether more than a sliver of `r` differs from its most common colour: something is drawn on
// the background, whichever palette paints it.
bool drawn(const QImage& img, const QRect& r) {
    std::map<QRgb, int> counts;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) ++counts[img.pixel(x, y)];
    int most = 0;
    for (const auto& [colour, count] : counts) most = std::max(most, count);
    return r.width() * r.height() - most > r.width() * r.height() / 200;
}

// The tray on show: a closed notch's tray may linger hidden until it is deleted.
TrayView* shownTray(test::RunningApp& app) {
    NotchRootView* root = app.root();
    if (!root) return nullptr;
    for (TrayView* tray : root->findChildren<TrayView*>())
        if (tray->isVisible() && tray->mode() == ShelfListing::Mode::result) return tray;
    return nullptr;
}

}  // namespace

TEST(Helper, DragSource) {
    if (!test::isHelper("Helper.DragSource")) GTEST_SKIP() << "another application for the drop tests";
    test::serveDragSource(kSource);
}

// The real binary: two images dragged onto "Ações", "Converter" picked in the tray and its run
// button pressed as a screen reader presses them; the notch closes at once and the JPEGs appear
// beside their sources while nothing that was there is replaced.
TEST(FormsSession, ADropIsConvertedByTheFormsRunButton) {
    // Where "Ações" lies for a notch on this screen, learnt from one built here.
    QPoint actions;
    {
        test::RunningApp probe;
        ASSERT_TRUE(test::waitFor([&] { return probe.window().panel().isVisible(); }));
        actions = test::zoneCentre(probe.window(), Zone::actions, 40);
    }
    QTest::qWait(300);
    test::Machine machine;
    test::writeAll(machine.support() + "/settings.json", R"({"hasCompletedOnboarding": true})");
    const QString folder = machine.path("/home/fotos/");
    QDir().mkpath(folder);
    test::writeImage(folder + "praia.png", 640, 480);
    test::writeImage(folder + "serra.png", 320, 200, Qt::darkGreen);
    test::writeAll(folder + "serra.jpg", "já estava aqui");

    QProcessEnvironment env = machine.environment();
    env.insert("VELTO_DEBUG", "1");
    // Joins the session's accessibility bus as it does when a screen reader runs.
    env.insert("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    test::VeltoRun velto(machine, {}, env);
    ASSERT_TRUE(velto.waitForLog("Velto Deck iniciado", 30000)) << velto.log().toStdString();

    auto source = test::startHelper(
        "Helper.DragSource",
        {{"VELTO_DRAG_URLS", QUrl::fromLocalFile(folder + "praia.png").toString() + "\n" +
                                 QUrl::fromLocalFile(folder + "serra.png").toString()}});
    QByteArray said;
    ASSERT_TRUE(test::waitForLine(*source, "ready", said));
    test::Hand hand;
    hand.pressAndWalkToNotch(kSource);
    ASSERT_TRUE(velto.waitForLog("contextual(dropTarget)")) << velto.log().toStdString();
    hand.step(actions + QPoint(-4, 0), 300);
    hand.step(actions, 300);
    hand.release();
    ASSERT_TRUE(velto.waitForLog("→ contextual(dropResult)")) << velto.log().toStdString();
    source->waitForFinished(8000);

    test::AccessibilityBus bus;
    ASSERT_TRUE(bus.isAvailable());
    const auto tool = bus.find(QStringLiteral("Converter"), QStringLiteral("push button"));
    ASSERT_TRUE(tool) << "the tray's \"Converter\" row is not on the accessibility bus";
    ASSERT_TRUE(bus.press(*tool));
    const auto run = bus.find(QStringLiteral("Converter 2 imagens"), QStringLiteral("push button"));
    ASSERT_TRUE(run) << "the form's run button is not on the accessibility bus";
    shot("01-binary-form");
    ASSERT_TRUE(bus.press(*run));
    // The notch closes as the job starts, before it has written anything it reports.
    ASSERT_TRUE(velto.waitForLog("contextual(dropResult) → collapsed")) << velto.log().toStdString();
    ASSERT_TRUE(test::waitFor([&] { return QFile::exists(folder + "praia.jpg") && QFile::exists(folder + "serra 2.jpg"); },
                              30000))
        << QDir(folder).entryList(QDir::Files).join(", ").toStdString();
    EXPECT_EQ(test::readAll(folder + "serra.jpg"), "já estava aqui");
    EXPECT_EQ(QImage(folder + "praia.jpg").size(), QSize(640, 480));
    EXPECT_EQ(QImage(folder + "serra 2.jpg").size(), QSize(320, 200));
    EXPECT_TRUE(QFile::exists(folder + "praia.png") && QFile::exists(folder + "serra.png"));
    // The feed's toast names the result under the notch.
    EXPECT_TRUE(bus.find(QStringLiteral("2 imagens prontas"), {}, 10000).has_value());
    shot("02-binary-done");
    EXPECT_TRUE(velto.terminate());
}

// Every form, as the tray shows it for the files it takes, and the page organiser, in the dark
// and light palettes.
TEST(FormsSession, EveryFormAndTheOrganiserInBothPalettes) {
    test::ScratchDir dir;
    const auto file = [&](const char* name) { return dir.file(QString::fromUtf8(name)); };
    test::writeImage(file("praia.png"), 640, 480);
    test::writeImage(file("serra.png"), 320, 200, Qt::darkGreen);
    test::writePdf(file("relatório.pdf"), 6);
    test::writePdf(file("anexo.pdf"), 2);
    test::writeAll(file("leia-me.txt"), "Velto Deck\n");
    test::writeAll(file("carta.txt"), "Prezados,\nsegue a carta.\n");
    test::writeAll(file("notas.html"), "<h1>Notas</h1><p>Reunião às 10h.</p>");
    ASSERT_EQ(test::tool("zip", {"-q", "fotos.zip", "praia.png", "serra.png"}, dir.path()), 0);
    ASSERT_EQ(test::tool("ffmpeg", {"-v", "error", "-f", "lavfi", "-i", "testsrc=duration=1:size=160x120:rate=10",
                                    "-pix_fmt", "yuv420p", "férias.mp4"},
                         dir.path()),
              0);

    struct Group {
        QStringList files;
        std::vector<SmartTool> tools;
    };
    const std::vector<Group> groups{
        {{file("praia.png"), file("serra.png")},
         {SmartTool::convertImage, SmartTool::resizeImage, SmartTool::compressImage, SmartTool::imagesToPDF,
          SmartTool::ocr, SmartTool::batchRename, SmartTool::organize, SmartTool::zip}},
        {{file("relatório.pdf")},
         {SmartTool::convertPDF, SmartTool::compressPDF, SmartTool::extractPages, SmartTool::splitPDF,
          SmartTool::pdfInfo, SmartTool::rename}},
        {{file("relatório.pdf"), file("anexo.pdf")}, {SmartTool::mergePDF}},
        {{file("fotos.zip")}, {SmartTool::extract, SmartTool::listArchive}},
        {{file("férias.mp4")}, {SmartTool::convertVideo}},
        {{file("carta.txt"), file("notas.html")}, {SmartTool::documentToPDF}},
    };

    test::RunningApp app;
    ASSERT_TRUE(test::waitFor([&] { return app.window().panel().isVisible(); }));
    NotchViewModel& model = app.window().model();
    int pictured = 0;
    for (const bool dark : {true, false}) {
        setDark(app, dark);
        const QString palette = dark ? QStringLiteral("dark") : QStringLiteral("light");
        int n = 0;
        for (const Group& group : groups) {
            QList<QUrl> urls;
            for (const QString& f : group.files) urls << QUrl::fromLocalFile(f);
            app.delegate->notch()->openFiles(urls);
            TrayView* tray = nullptr;
            ASSERT_TRUE(test::waitFor([&] {
                return model.presentation() == P::dropResult() && (tray = shownTray(app));
            }));
            for (SmartTool tool : group.tools) {
                SCOPED_TRACE(smartTool::rawValue(tool).toStdString());
                // The tool is picked from its row in the tray's column.
                const QString title = tool == SmartTool::zip ? shelf_texts::zip : smartTool::title(tool);
                MoreActionRow* row = nullptr;
                for (auto* r : tray->columnRows())
                    if (r->title() == title) row = r;
                ASSERT_TRUE(row) << title.toStdString();
                row->click();
                ASSERT_TRUE(test::waitFor([&] { return tray->form() && tray->form()->isVisible(); }));
                EXPECT_EQ(tray->actions().tool(), tool);
                EXPECT_TRUE(test::waitFor([&] { return !app.root()->isShapeAnimating(); }));
                QTest::qWait(250);
                const QImage img = shot(QStringLiteral("%1-%2-%3")
                                            .arg(palette)
                                            .arg(++n, 2, 10, QLatin1Char('0'))
                                            .arg(smartTool::rawValue(tool)));
                // Something of the form is drawn where it lies.
                const QRect at(tray->form()->mapToGlobal(QPoint(0, 0)), tray->form()->size());
                EXPECT_TRUE(drawn(img, at.intersected(img.rect())));
                ++pictured;
                tray->actions().setTool(std::nullopt);
                ASSERT_TRUE(test::waitFor([&] { return !tray->form(); }));
            }
            model.send(NotchEvent::dismiss);
            ASSERT_TRUE(test::waitFor([&] { return model.presentation() == P::collapsed() && !shownTray(app); }));
        }

        // "Reorganizar" closes the notch and opens the organiser's own window.
        app.delegate->notch()->openFiles({QUrl::fromLocalFile(file("relatório.pdf"))});
        TrayView* tray = nullptr;
        ASSERT_TRUE(test::waitFor([&] { return (tray = shownTray(app)) != nullptr; }));
        tray->actions().open(SmartTool::organizePDF);
        ASSERT_TRUE(test::waitFor([] { return PDFOrganizerWindow::windows().size() == 1; }));
        QWidget* window = PDFOrganizerWindow::windows().front();
        EXPECT_TRUE(test::waitFor([&] { return window->isVisible() && model.presentation() == P::collapsed(); }));
        QTest::qWait(800);  // the thumbnails arrive
        shot(QStringLiteral("%1-organizer").arg(palette));
        window->close();
        ASSERT_TRUE(test::waitFor([] { return PDFOrganizerWindow::windows().isEmpty(); }));
    }
    EXPECT_EQ(pictured, 2 * 19);
}

// A named pipe called pacote.zip, dropped and looked into eight times: each "Ver conteúdo" answers
// with the refusal at once, and the panel goes on answering (a reader waiting on the pipe for a
// writer would hold a worker thread each time, and the program's workers run out).
TEST(FormsSession, EightListingsOfAPipeNamedLikeAZipAllAnswer) {
    test::ScratchDir dir;
    const QString pipe = dir.file("pacote.zip");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    test::RunningApp app;
    ASSERT_TRUE(test::waitFor([&] { return app.window().panel().isVisible(); }));
    NotchViewModel& model = app.window().model();
    for (int round = 1; round <= 8; ++round) {
        SCOPED_TRACE(round);
        app.delegate->notch()->openFiles({QUrl::fromLocalFile(pipe)});
        TrayView* tray = nullptr;
        ASSERT_TRUE(test::waitFor([&] { return model.presentation() == P::dropResult() && (tray = shownTray(app)); }));
        MoreActionRow* row = nullptr;
        for (auto* r : tray->columnRows())
            if (r->title() == smartTool::title(SmartTool::listArchive)) row = r;
        ASSERT_TRUE(row);
        row->click();
        ArchiveListView* list = nullptr;
        const bool answered = test::waitFor([&] {
            list = tray->form() ? tray->form()->findChild<ArchiveListView*>() : nullptr;
            return list && !list->isLoading();
        }, 10000);
        // Readers left waiting on the pipe by a failed run read its end before the test goes.
        if (!answered) test::freePipeReaders(pipe, [&] { return list && !list->isLoading(); }, 2000);
        ASSERT_TRUE(answered) << "the listing of a pipe is still waiting";
        ASSERT_TRUE(list->error());
        EXPECT_TRUE(list->error()->contains("pipe nomeado")) << list->error()->toStdString();
        if (round == 8) {
            EXPECT_TRUE(test::waitFor([&] { return !app.root()->isShapeAnimating(); }));
            QTest::qWait(250);
            shot(QStringLiteral("pipe-listing"));
        }
        model.send(NotchEvent::dismiss);
        ASSERT_TRUE(test::waitFor([&] { return model.presentation() == P::collapsed() && !shownTray(app); }));
    }
}
