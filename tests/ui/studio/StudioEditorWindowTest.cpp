// The studio editor's windows and views off screen, over a scripted player and composer: one
// window per project, the write at close and at quit, a video opened twice while its length is
// read, the editor's keys winning over the focused control, and the timeline's gestures.

#include "StudioScripted.h"

#include "core/activity/ActivityCenter.h"
#include "core/settings/SettingsStore.h"
#include "core/studio/StudioStore.h"
#include "core/support/Clock.h"
#include "platform/memory/MemoryDesktopPreferences.h"
#include "platform/memory/MemoryWorkspace.h"
#include "support/FileDialogs.h"
#include "support/QtPrinters.h"
#include "support/TestEnvironment.h"
#include "ui/kit/Kit.h"
#include "ui/studio/StudioEditorModel.h"
#include "ui/studio/StudioEditorView.h"
#include "ui/studio/StudioEditorWindow.h"
#include "ui/studio/StudioListing.h"
#include "ui/studio/StudioMediaPorts.h"
#include "ui/studio/StudioPanels.h"
#include "ui/studio/StudioWidgets.h"
#include "ui/studio/TimelineTracks.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace velto;
using namespace velto::test;

namespace {

struct Studio {
    ScratchDir dir;
    ManualClock clock;
    StudioStore store{std::nullopt, std::nullopt, clock};
    ActivityCenter activity{std::nullopt, 30, clock};
    MemoryWorkspace workspace;
    ScriptedComposer composer;
    ScriptedPlayers makers;
    QList<ScriptedPlayer*>& players = makers.made;
    // The default theme: the windows are drawn dark.
    SettingsStore settings{dir.file("settings.json"), 0.3, clock};
    MemoryDesktopPreferences desktop;
    StudioEditorSources sources{store, activity, clock, workspace, composer, makers, settings, desktop};

    Studio() { kit::initialize(); }
    ~Studio() {
        for (QWidget* w : StudioEditorWindow::windows()) delete w;
    }
};

StudioProject demo(double duration = 30) {
    CursorTrack track;
    track.clicks = {{3, 0.3, 0.3, false}};
    StudioProject p(QUuid::createUuid(), QStringLiteral("/v/Demo.final.mov"), duration, std::move(track), StudioStyle(),
                    QDateTime(QDate(2026, 1, 1), QTime(12, 0), Qt::UTC));
    p.sourceSize = Size{1920, 1080};
    return p;
}

StudioEditorView* viewOf(QWidget* window) { return window->findChild<StudioEditorView*>(); }

}  // namespace

TEST(StudioEditorWindow, OneWindowPerProjectWithItsTitleAndSizes) {
    Studio s;
    const StudioProject p = demo();
    QWidget* window = StudioEditorWindow::open(p, s.sources);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Estúdio — Demo.final"));
    EXPECT_EQ(window->size(), QSize(1240, 800));
    EXPECT_EQ(window->minimumSize(), QSize(980, 640));
    StudioEditorModel* model = StudioEditorWindow::model(window);
    model->setTab(StudioTab::cut);
    // Asking again brings the same window with its state.
    EXPECT_EQ(StudioEditorWindow::open(p, s.sources), window);
    EXPECT_EQ(StudioEditorWindow::windows().size(), 1);
    EXPECT_EQ(model->tab(), StudioTab::cut);
}

// The background picture's chooser opens beside the picture in use, else in the home folder, never
// in the folder the program was started from, and writes its pictures' dates in Portuguese whatever
// the system's locale.
TEST(StudioEditorWindow, ThePictureChooserOpensBesideThePictureInUseOrInTheHomeFolder) {
    Studio s;
    writeAll(s.dir.file("Fundos/mar.png"), "png");
    ASSERT_TRUE(setModified(s.dir.file("Fundos/mar.png"), listedModified));
    ScratchDir startedIn;
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(startedIn.path()));
    const struct {
        std::optional<QString> picture;
        QString opensIn;
        QString listed;  // a picture there, whose date is read
    } cases[] = {
        {std::nullopt, QDir::homePath(), ""},
        {s.dir.file("Fundos/mar.png"), s.dir.file("Fundos"), "mar.png"},
    };
    for (const auto& c : cases) {
        StudioProject p = demo();
        if (c.picture) p.style.background = StudioBackground::wallpaper(*c.picture);
        QWidget* window = StudioEditorWindow::open(p, s.sources);
        StudioEditorWindow::model(window)->setTab(StudioTab::frame);
        QPushButton* picture = nullptr;
        for (QPushButton* b : window->findChildren<QPushButton*>())
            if (b->text() == studio_texts::imageButton) picture = b;
        ASSERT_NE(picture, nullptr);
        const SeenFileDialog seen = answerFileDialog([&] { picture->click(); }, c.listed);
        EXPECT_TRUE(seen.shown);
        EXPECT_EQ(seen.folder, c.opensIn);
        EXPECT_EQ(seen.mode, QFileDialog::ExistingFile);
        if (!c.listed.isEmpty()) EXPECT_EQ(seen.date, listedModifiedText);
    }
    QDir::setCurrent(before);
}

// The export's chooser saves where it was told to open and writes the videos' dates there in
// Portuguese whatever the system's locale.
TEST(StudioEditorWindow, TheExportChooserWritesItsDatesInPortuguese) {
    ScratchDir dir;
    writeAll(dir.file("Demo.mp4"), "mp4");
    ASSERT_TRUE(setModified(dir.file("Demo.mp4"), listedModified));
    DialogExportChooser chooser(nullptr);
    std::optional<QString> chosen = QStringLiteral("not asked");
    const SeenFileDialog seen =
        answerFileDialog([&] { chosen = chooser.chooseExportFile("Demo 2.mp4", dir.path()); }, "Demo.mp4");
    EXPECT_EQ(seen.folder, dir.path());
    EXPECT_EQ(seen.accept, QFileDialog::AcceptSave);
    EXPECT_EQ(seen.date, listedModifiedText);
    EXPECT_EQ(chosen, std::nullopt);
}

TEST(StudioEditorWindow, ClosingWritesAtOnceAndForgetsTheWindow) {
    Studio s;
    const StudioProject p = demo();
    QWidget* window = StudioEditorWindow::open(p, s.sources);
    StudioEditorWindow::model(window)->edit([](StudioProject& q) { q.style.aspect = StudioAspect::vertical; });
    s.players.front()->playing = true;
    window->close();
    ASSERT_TRUE(s.store.project(p.videoPath).has_value());
    EXPECT_EQ(s.store.project(p.videoPath)->style.aspect, StudioAspect::vertical);
    EXPECT_FALSE(s.players.front()->playing);  // the window is deleted later; its player stopped now
    EXPECT_EQ(StudioEditorWindow::window(p.id), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(StudioEditorWindow::windows().isEmpty());
    // Opened again: a new editor, afresh.
    QWidget* again = StudioEditorWindow::open(*s.store.project(p.videoPath), s.sources);
    EXPECT_FALSE(StudioEditorWindow::model(again)->canUndo());
}

TEST(StudioEditorWindow, FlushAllWritesWhatTheEditorsStillHold) {
    Studio s;
    const StudioProject p = demo();
    QWidget* window = StudioEditorWindow::open(p, s.sources);
    StudioEditorWindow::model(window)->edit([](StudioProject& q) { q.trimEnd = 12; });
    EXPECT_FALSE(s.store.project(p.videoPath).has_value());
    StudioEditorWindow::flushAll();
    ASSERT_TRUE(s.store.project(p.videoPath).has_value());
    EXPECT_DOUBLE_EQ(s.store.project(p.videoPath)->trimEnd, 12);
}

TEST(StudioEditorWindow, DrawnInTheChosenSchemeReadAgainAsItComesToTheFront) {
    Studio s;
    QWidget* window = StudioEditorWindow::open(demo(), s.sources);
    const auto ground = [](bool dark) {
        return studio_colours::palette(dark, QApplication::palette()).color(QPalette::Window);
    };
    ASSERT_NE(ground(true), ground(false));
    EXPECT_EQ(window->palette().color(QPalette::Window), ground(true));
    // The theme now follows a light desktop: the window takes it when it is activated again.
    s.settings.update([](AppSettings& a) { a.theme = ThemePreference::system; });
    s.desktop.setColorScheme(ColorScheme::light);
    EXPECT_EQ(window->palette().color(QPalette::Window), ground(true));
    QEvent activation(QEvent::ActivationChange);
    QApplication::sendEvent(window, &activation);
    EXPECT_EQ(window->palette().color(QPalette::Window), ground(false));
}

TEST(StudioEditorWindow, AVideoOpenedTwiceWhileItsLengthLoadsMakesOneProject) {
    Studio s;
    const QString video = QStringLiteral("/v/clip.mp4");
    StudioEditorWindow::open(video, s.sources);
    auto first = s.composer.durationDone;
    ASSERT_TRUE(first);
    s.composer.durationDone = nullptr;
    StudioEditorWindow::open(video, s.sources);
    EXPECT_FALSE(s.composer.durationDone);  // the second waits for the first
    first(12.5);
    ASSERT_EQ(s.store.projects().size(), 1);
    EXPECT_DOUBLE_EQ(s.store.projects().front().duration, 12.5);
    ASSERT_EQ(StudioEditorWindow::windows().size(), 1);
    EXPECT_EQ(StudioEditorWindow::windows().front()->windowTitle(), QStringLiteral("Estúdio — clip"));
    // Opened again: the stored project, nothing new.
    StudioEditorWindow::open(video, s.sources);
    EXPECT_EQ(s.store.projects().size(), 1);
    EXPECT_EQ(StudioEditorWindow::windows().size(), 1);
}

TEST(StudioEditorWindow, AVideoWhoseLengthCannotBeReadStillOpens) {
    Studio s;
    StudioEditorWindow::open(QStringLiteral("/v/broken.mp4"), s.sources);
    s.composer.durationDone(std::nullopt);
    ASSERT_EQ(s.store.projects().size(), 1);
    EXPECT_DOUBLE_EQ(s.store.projects().front().duration, 0);
    EXPECT_EQ(StudioEditorWindow::windows().size(), 1);
}

TEST(StudioEditorWindow, TheEditorsKeysWinOverTheFocusedControl) {
    Studio s;
    QWidget* window = StudioEditorWindow::open(demo(), s.sources);
    StudioEditorModel* model = StudioEditorWindow::model(window);
    model->edit([](StudioProject& q) { q.style.aspect = StudioAspect::square; });
    // A focused slider would take the arrows and Space for itself.
    auto* slider = window->findChild<QSlider*>();
    ASSERT_NE(slider, nullptr);
    slider->setFocusPolicy(Qt::StrongFocus);
    slider->setFocus();
    const int sliderValue = slider->value();
    QTest::keyClick(slider, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(model->project().style.aspect, StudioAspect::horizontal);
    QTest::keyClick(slider, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(model->project().style.aspect, StudioAspect::square);
    QTest::keyClick(slider, Qt::Key_Left);
    EXPECT_DOUBLE_EQ(model->time(), 0);
    QTest::keyClick(slider, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_DOUBLE_EQ(model->time(), 1);
    QTest::keyClick(slider, Qt::Key_Right);
    EXPECT_NEAR(model->time(), 1 + 1.0 / 30, 1e-9);
    QTest::keyClick(slider, Qt::Key_Space);
    EXPECT_TRUE(model->isPlaying());
    EXPECT_EQ(slider->value(), sliderValue);
    model->addZoom();
    QTest::keyClick(slider, Qt::Key_Backspace);
    EXPECT_FALSE(model->selectedZoom().has_value());
}

// A segment or a tab is chosen by a click and by a screen reader's action, which toggles it
// without a click; choosing the chosen one again keeps it.
TEST(StudioEditorWindow, SegmentsAndTabsAnswerAClickAndAScreenReader) {
    const std::vector<std::pair<const char*, std::function<void(QAbstractButton*)>>> ways = {
        {"click", [](QAbstractButton* b) { b->click(); }},
        {"screen reader", [](QAbstractButton* b) {
             QAccessibleInterface* a = QAccessible::queryAccessibleInterface(b);
             ASSERT_TRUE(a && a->actionInterface());
             const QStringList actions = a->actionInterface()->actionNames();
             ASSERT_FALSE(actions.isEmpty());
             a->actionInterface()->doAction(actions.front());
         }},
    };
    const std::vector<std::pair<QString, std::function<bool(const StudioEditorModel&)>>> controls = {
        {QStringLiteral("Quadrado"), [](const StudioEditorModel& m) { return m.project().style.aspect == StudioAspect::square; }},
        {QStringLiteral("Corte"), [](const StudioEditorModel& m) { return m.tab() == StudioTab::cut; }},
    };
    for (const auto& [way, choose] : ways) {
        for (const auto& [name, chosen] : controls) {
            SCOPED_TRACE(std::string(way) + " " + name.toStdString());
            Studio s;
            QWidget* window = StudioEditorWindow::open(demo(), s.sources);
            StudioEditorModel* model = StudioEditorWindow::model(window);
            QAbstractButton* control = nullptr;
            for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
                if (b->accessibleName() == name && b->isVisible()) control = b;
            ASSERT_NE(control, nullptr);
            ASSERT_FALSE(chosen(*model));
            choose(control);
            QTest::qWait(150);  // a pressed button clicks after a short animation
            EXPECT_TRUE(chosen(*model));
            EXPECT_TRUE(control->isChecked());
            choose(control);
            QTest::qWait(150);
            EXPECT_TRUE(chosen(*model));
            EXPECT_TRUE(control->isChecked());
        }
    }
}

TEST(StudioEditorWindow, TimelineGestures) {
    Studio s;
    QWidget* window = StudioEditorWindow::open(demo(30), s.sources);
    StudioEditorModel* model = StudioEditorWindow::model(window);
    TimelineTracks* tracks = viewOf(window)->tracks();
    ASSERT_NE(tracks, nullptr);
    const auto g = tracks->geometry();
    // The ruler seeks on the press, clamped at both ends.
    QTest::mouseClick(tracks, Qt::LeftButton, {}, QPoint(int(g.x(15)), 10));
    EXPECT_NEAR(model->time(), 15, 0.05);
    QTest::mouseClick(tracks, Qt::LeftButton, {}, QPoint(2, 10));
    EXPECT_DOUBLE_EQ(model->time(), 0);
    // A click on a block selects it and shows the zoom tab.
    model->seek(20);
    model->addZoom();
    const QUuid id = *model->selectedZoom();
    model->setSelectedZoom(std::nullopt);
    model->setTab(StudioTab::frame);
    QTest::mouseClick(tracks, Qt::LeftButton, {}, QPoint(int(g.x(21)), 85));
    EXPECT_EQ(model->selectedZoom(), id);
    EXPECT_EQ(model->tab(), StudioTab::zoom);
    // Its end grip comes before the block: a drag there resizes.
    EXPECT_EQ(tracks->hitTest(QPointF(g.x(22.5) - 3, 85)).part, TimelineTracks::Part::zoomEndGrip);
    // A click on the empty zoom track deselects and seeks.
    QTest::mouseClick(tracks, Qt::LeftButton, {}, QPoint(int(g.x(10)), 85));
    EXPECT_FALSE(model->selectedZoom().has_value());
    EXPECT_NEAR(model->time(), 10, 0.05);
    // The trim handles come before the trim window.
    EXPECT_EQ(tracks->hitTest(QPointF(g.x(0) + 2, 45)).part, TimelineTracks::Part::trimStartHandle);
    EXPECT_EQ(tracks->hitTest(QPointF(g.x(15), 45)).part, TimelineTracks::Part::trimWindow);
}

TEST(StudioEditorWindow, InspectorsFollowTheTabAndTheModel) {
    Studio s;
    QWidget* window = StudioEditorWindow::open(demo(), s.sources);
    StudioEditorModel* model = StudioEditorWindow::model(window);
    StudioInspector* inspector = viewOf(window)->inspector();
    model->setTab(StudioTab::zoom);
    const auto titles = [&] {
        QStringList out;
        for (QWidget* w : inspector->page()->findChildren<QWidget*>())
            if (w->isVisibleTo(inspector) && !w->accessibleName().isEmpty()) out.append(w->accessibleName());
        return out;
    };
    EXPECT_FALSE(titles().contains(QStringLiteral("Zoom escolhido")));
    model->seek(10);
    model->addZoom();
    EXPECT_TRUE(titles().contains(QStringLiteral("Zoom escolhido")));
    EXPECT_TRUE(titles().contains(studio_listing::zoomCountTitle(model->project().zooms.size())));
    model->setTab(StudioTab::cut);
    EXPECT_TRUE(titles().contains(QStringLiteral("Começo e fim")));
    // Nothing trimmed yet: "Restaurar" has nothing to restore.
    QPushButton* restore = nullptr;
    for (QPushButton* b : inspector->page()->findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("Restaurar")) restore = b;
    ASSERT_NE(restore, nullptr);
    EXPECT_FALSE(restore->isEnabled());
    model->edit([](StudioProject& q) { q.trimStart = 2; });
    EXPECT_TRUE(restore->isEnabled());
}

// A full wallpaper card (four tiles a row) stays within the inspector's column beside its scroll
// bar, as every card does: nothing of it lies under the scroll bar or past the column.
TEST(StudioEditorWindow, TheWallpaperCardFitsTheInspectorColumn) {
    Studio s;
    QWidget* window = StudioEditorWindow::open(demo(), s.sources);
    StudioEditorWindow::model(window)->setTab(StudioTab::frame);
    ASSERT_TRUE(s.composer.wallpapersDone);
    QList<EditorWallpaper> found;
    for (int i = 0; i < 12; ++i) {
        QImage image(320, 200, QImage::Format_RGB32);
        image.fill(QColor::fromHsv(i * 30, 200, 200));
        found.append({s.dir.file(QStringLiteral("fundos/%1.png").arg(i)), image});
    }
    s.composer.wallpapersDone(found);
    window->show();
    StudioInspector* inspector = viewOf(window)->inspector();
    auto* scroll = qobject_cast<QScrollArea*>(inspector->parentWidget()->parentWidget());
    ASSERT_NE(scroll, nullptr);
    QWidget* card = nullptr;
    for (QWidget* w : inspector->findChildren<QWidget*>())
        if (w->accessibleName() == studio_texts::wallpapersCard && w->isVisibleTo(inspector)) card = w;
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return card->width() > 0 && scroll->viewport()->width() > 0; }));
    QCoreApplication::processEvents();
    const int column = scroll->viewport()->width();
    EXPECT_LE(inspector->width(), column);
    for (QWidget* w : inspector->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(inspector) || w->parentWidget() != card) continue;
        const QRect inColumn(w->mapTo(scroll->viewport(), QPoint(0, 0)), w->size());
        EXPECT_LE(inColumn.right(), column - 1) << w->metaObject()->className() << " " << w->accessibleName().toStdString();
    }
    const QRect cardInColumn(card->mapTo(scroll->viewport(), QPoint(0, 0)), card->size());
    EXPECT_LE(cardInColumn.right(), column - 1);
}

TEST(StudioEditorWindow, TheExportSheetClosesHoweverItIsDismissed) {
    Studio s;
    QWidget* window = StudioEditorWindow::open(demo(), s.sources);
    StudioEditorModel* model = StudioEditorWindow::model(window);
    StudioEditorView* view = viewOf(window);
    model->setShowsExportSheet(true);
    ASSERT_NE(view->exportSheet(), nullptr);
    QTest::keyClick(view->exportSheet(), Qt::Key_Escape);
    EXPECT_FALSE(model->showsExportSheet());
    // Choosing "Vertical" in the sheet is an edit of the project.
    model->setShowsExportSheet(true);
    QDialog* sheet = view->exportSheet();
    ASSERT_NE(sheet, nullptr);
    for (QAbstractButton* b : sheet->findChildren<QAbstractButton*>())
        if (b->text() == QStringLiteral("Vertical")) b->click();
    EXPECT_EQ(model->project().style.aspect, StudioAspect::vertical);
    const auto labels = sheet->findChildren<QLabel*>();
    const bool summarised = std::any_of(labels.begin(), labels.end(), [](QLabel* l) {
        return l->text() == QStringLiteral("2160 × 3840 · 60 fps · MP4 (H.264) · 30 s");
    });
    EXPECT_TRUE(summarised);
}

// The chosen segment shows in either palette: it takes the accent, the others do not.
TEST(StudioSegmentedLook, TheChosenSegmentTakesTheAccent) {
    for (const bool dark : {true, false}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        StudioSegmented segments(QStringLiteral("Formato"), {"Horizontal", "Vertical", "Quadrado"}, [](int) {});
        segments.setPalette(studio_colours::palette(dark, segments.palette()));
        segments.resize(300, 24);
        segments.setCurrent(1);
        const QImage picture = segments.grab().toImage();
        const QColor accent = segments.palette().color(QPalette::Highlight);
        const auto near = [&](int index) {
            // Left of the title, inside the frame.
            const QRect r = segments.segment(index)->geometry();
            const QColor c = picture.pixelColor(r.left() + 6, r.center().y());
            // The style shades the fill, so the hue tells: the accent's, strongly coloured.
            return c.hsvSaturation() > 100 && std::abs(c.hsvHue() - accent.hsvHue()) < 20;
        };
        EXPECT_TRUE(near(1));
        EXPECT_FALSE(near(0));
        EXPECT_FALSE(near(2));
    }
}

TEST(StudioEditorWindow, ThePlayerDrawsAtThePreviewsOwnSize) {
    Studio s;
    QWidget* window = StudioEditorWindow::open(demo(), s.sources);
    ASSERT_NE(window, nullptr);
    ASSERT_FALSE(s.players.isEmpty());
    ScriptedPlayer* player = s.players.last();
    const StudioPreviewSurface* preview = viewOf(window)->preview();
    const auto devicePixels = [&] { return (QSizeF(preview->size()) * preview->devicePixelRatioF()).toSize(); };
    window->show();
    QSize before;
    for (const QSize& windowSize : {QSize(1440, 900), QSize(1000, 660)}) {
        SCOPED_TRACE(windowSize.width());
        window->resize(windowSize);
        QTest::qWaitFor([&] { return player->viewSize == devicePixels() && player->viewSize != before; }, 2000);
        EXPECT_FALSE(player->viewSize.isEmpty());
        EXPECT_EQ(player->viewSize, devicePixels());
        EXPECT_NE(player->viewSize, before);
        before = player->viewSize;
    }
}
