// Error texts (and the studio's confirmation) read at 4.5:1 on the ground they are drawn on, in
// the light and the dark palette, and again after the palette switched while they were shown:
// the tool forms and the event editor on the notch panel, the PDF organiser, the radial pane's
// "clear" button and the studio's destructive buttons in their windows; so do the settings'
// confirmation ("Em uso") and their grey help and footer lines. The colour is the one each text
// was drawn in; the ground is what most pixels behind it show.

#include "core/activity/ActivityCenter.h"
#include "core/settings/SettingsStore.h"
#include "core/studio/StudioStore.h"
#include "core/support/Clock.h"
#include "platform/memory/MemoryCalendarStore.h"
#include "platform/memory/MemoryDesktopPreferences.h"
#include "platform/memory/MemoryScreenList.h"
#include "platform/memory/MemoryWorkspace.h"
#include "support/PaintedTexts.h"
#include "support/Pixels.h"
#include "support/TestEnvironment.h"
#include "system/calendar/CalendarService.h"
#include "system/fileprocessing/ArchiveError.h"
#include "ui/editor/PDFOrganizerView.h"
#include "ui/editor/PDFOrganizerWindow.h"
#include "ui/kit/Kit.h"
#include "ui/kit/NotchActionButton.h"
#include "ui/kit/NotchPalette.h"
#include "ui/kit/Text.h"
#include "ui/modules/calendar/CalendarListing.h"
#include "ui/modules/calendar/EventEditor.h"
#include "ui/modules/shelf/forms/ArchiveListView.h"
#include "ui/modules/shelf/forms/BatchRenameForm.h"
#include "ui/modules/shelf/forms/ExtractPagesForm.h"
#include "ui/modules/shelf/forms/FormsHarness.h"
#include "ui/modules/shelf/forms/OCRToolForm.h"
#include "ui/modules/shelf/forms/PDFInfoView.h"
#include "ui/modules/shelf/forms/RenameForm.h"
#include "ui/modules/shelf/forms/ToolFormListing.h"
#include "ui/radial/RadialItem.h"
#include "ui/settings/DisplaysPane.h"
#include "ui/settings/GeneralPane.h"
#include "ui/settings/RadialSettingsPane.h"
#include "ui/settings/SettingsListing.h"
#include "ui/settings/SettingsWindow.h"
#include "ui/studio/StudioEditorModel.h"
#include "ui/studio/StudioEditorView.h"
#include "ui/studio/StudioListing.h"
#include "ui/studio/StudioScripted.h"
#include "ui/studio/StudioWidgets.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace velto;
using namespace velto::test;

namespace {

void settle() {
    for (int i = 0; i < 4; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

ColorScheme other(ColorScheme scheme) { return scheme == ColorScheme::dark ? ColorScheme::light : ColorScheme::dark; }

const char* named(ColorScheme scheme) { return scheme == ColorScheme::dark ? "dark" : "light"; }

kit::NotchPalette notch(ColorScheme scheme) { return kit::NotchPalette::forScheme(scheme, AccentChoice::silver); }

// A place on screen with its texts to read, and how its window switches scheme while it is open
// (none when the window keeps the scheme it opened in).
struct Shown {
    std::shared_ptr<void> parts;  // what the place stands on; outlives the widgets
    std::unique_ptr<QWidget> top;
    QStringList texts;
    std::function<void(ColorScheme)> restyle;
};

// What the notch window paints under its content.
class PanelGround : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), kit::paletteOf(this).background); }
};

// `place` on the notch panel's ground, in the scheme's palette; `act` then brings its error up.
Shown onPanel(ColorScheme scheme, std::shared_ptr<void> parts, QWidget* place, QStringList texts,
              const std::function<void()>& act = {}) {
    auto host = std::make_unique<PanelGround>();
    kit::installPalette(host.get(), notch(scheme));
    auto* column = new QVBoxLayout(host.get());
    column->addWidget(place);
    host->resize(860, 420);  // the tray's width
    host->show();
    settle();
    if (act) act();
    settle();
    QWidget* ground = host.get();
    return {std::move(parts), std::move(host), std::move(texts),
            [ground](ColorScheme s) { kit::installPalette(ground, notch(s)); }};
}

template <typename Widget>
Widget* childOf(QWidget* root, const std::function<bool(Widget*)>& match) {
    for (Widget* w : root->findChildren<Widget*>())
        if (match(w)) return w;
    return nullptr;
}

// The widget under `root` that shows `words`: a kit text, a label or a button.
QWidget* showing(QWidget* root, const QString& words) {
    if (auto* t = childOf<kit::Text>(root, [&](kit::Text* t) { return t->text() == words; })) return t;
    if (auto* l = childOf<QLabel>(root, [&](QLabel* l) { return l->text() == words; })) return l;
    return childOf<QAbstractButton>(root, [&](QAbstractButton* b) { return b->text() == words; });
}

// The colour of a symbol's glyph: its most opaque pixel.
QColor glyphInk(const QIcon& icon, QSize size) {
    const QImage image = icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32);
    QColor ink = Qt::transparent;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).alpha() > ink.alpha()) ink = image.pixelColor(x, y);
    return ink;
}

void expectReadable(const Shown& shown) {
    ASSERT_FALSE(shown.texts.isEmpty());
    for (const QString& words : shown.texts) {
        SCOPED_TRACE(words.toStdString());
        QWidget* text = showing(shown.top.get(), words);
        ASSERT_NE(text, nullptr);
        ASSERT_TRUE(text->isVisibleTo(shown.top.get()));
        ASSERT_TRUE(text->isEnabled());
        for (QWidget* w = text->parentWidget(); w; w = w->parentWidget())
            if (auto* scrolled = qobject_cast<QScrollArea*>(w)) scrolled->ensureWidgetVisible(text);
        const QColor ground = test::groundBehind(shown.top.get(), text);
        ASSERT_EQ(ground.alpha(), 255) << "nothing opaque behind the text";
        const std::vector<test::PaintedText> runs = test::paintedInks(text);
        ASSERT_FALSE(runs.empty());
        for (const test::PaintedText& run : runs)
            EXPECT_GE(kit::contrastRatio(run.ink, ground), 4.5)
                << run.ink.name(QColor::HexArgb).toStdString() << " on " << ground.name().toStdString();
        if (auto* button = qobject_cast<QAbstractButton*>(text); button && !button->icon().isNull()) {
            const QColor ink = glyphInk(button->icon(), button->iconSize());
            EXPECT_GE(kit::contrastRatio(ink, ground), 4.5)
                << "its symbol, " << ink.name().toStdString() << " on " << ground.name().toStdString();
        }
    }
}

// ---- the places ---------------------------------------------------------------------------------

Shown pdfInformation(ColorScheme scheme) {
    auto h = std::make_shared<FormsHarness>();
    writeAll(h->dir.file("x.pdf"), "nada");
    return onPanel(scheme, h, new PDFInfoView(QUrl::fromLocalFile(h->dir.file("x.pdf"))), {form_texts::unreadablePDF});
}

Shown archiveList(ColorScheme scheme) {
    auto* view = new ArchiveListView(std::nullopt);
    view->show(std::unexpected(ArchiveError::passwordRequired()));
    return onPanel(scheme, nullptr, view, {ArchiveError::passwordRequired().description()});
}

Shown extractPages(ColorScheme scheme) {
    auto h = std::make_shared<FormsHarness>();
    writePdf(h->dir.file("dez.pdf"), 10);
    auto* form = new ExtractPagesForm(h->context({h->dir.file("dez.pdf")}));
    form->setRanges(QStringLiteral("12"));
    return onPanel(scheme, h, form, {form->status()->text()});
}

Shown batchRename(ColorScheme scheme) {
    auto h = std::make_shared<FormsHarness>();
    auto* form = new BatchRenameForm(h->context({h->dir.file("a.jpg"), h->dir.file("b.jpg")}), h->clock);
    form->setPattern({});
    return onPanel(scheme, h, form, {form->preview()->text()});
}

Shown renameOntoAnother(ColorScheme scheme) {
    auto h = std::make_shared<FormsHarness>();
    writeAll(h->dir.file("a.txt"), "a");
    writeAll(h->dir.file("b.txt"), "b");
    auto* form = new RenameForm(h->context({h->dir.file("a.txt")}), h->activity, h->clock);
    Shown shown = onPanel(scheme, h, form, {}, [form] {
        form->setName(QStringLiteral("b.txt"));  // taken: never written over
        childOf<kit::NotchActionButton>(form, [](auto* b) { return b->title() == form_texts::rename; })->click();
    });
    shown.texts << form->errorText()->text();
    EXPECT_FALSE(form->errorText()->text().isEmpty());
    return shown;
}

Shown textRecognition(ColorScheme scheme) {
    auto h = std::make_shared<FormsHarness>();
    writeAll(h->dir.file("nota.png"), "não é imagem");
    auto* form = new OCRToolForm(h->context({h->dir.file("nota.png")}), h->text, h->offeredNotes, h->pasteboard,
                                 h->activity, h->clock);
    Shown shown = onPanel(scheme, h, form, {}, [form] {
        EXPECT_TRUE(QTest::qWaitFor([form] { return form->state() == OCRToolForm::State::failed; }, 10000));
    });
    shown.texts << form->error().value_or(QString());
    return shown;
}

struct CalendarParts {
    ManualClock clock{QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC)};
    MemoryCalendarStore store;
    CalendarService calendar{store, std::nullopt,
                             [](const QUrl&, QObject*, std::function<void(CalendarService::DownloadResult)>) {}, clock};
};

Shown eventWithoutTitle(ColorScheme scheme) {
    auto parts = std::make_shared<CalendarParts>();
    auto* editor = new EventEditor(EventDraft::forDay(QDate(2026, 3, 3), parts->clock.now()), parts->calendar, [] {});
    return onPanel(scheme, parts, editor, {calendar_texts::needsTitle}, [editor] {
        childOf<kit::NotchActionButton>(editor, [](auto* b) { return b->title() == calendar_texts::save; })->click();
    });
}

struct OrganizerParts {
    ScratchDir dir;
    ManualClock clock;
    ActivityCenter activity{std::nullopt, 7, clock};
    SettingsStore settings{dir.file("settings.json"), 0.3, clock};
    MemoryDesktopPreferences desktop;
};

// The organiser takes the theme it opens in; a save whose source went away keeps the window with
// the reason.
Shown organizerFailedSave(ColorScheme scheme) {
    auto parts = std::make_shared<OrganizerParts>();
    parts->settings.update([scheme](AppSettings& s) {
        s.theme = scheme == ColorScheme::dark ? ThemePreference::dark : ThemePreference::light;
    });
    const QString source = parts->dir.file("x.pdf");
    writePdf(source, 2);
    QWidget* window = PDFOrganizerWindow::open(source, parts->activity, parts->clock, parts->settings, parts->desktop);
    EXPECT_NE(window, nullptr);
    if (!window) return {};
    auto* view = window->findChild<PDFOrganizerView*>();
    EXPECT_TRUE(QTest::qWaitFor([view] { return view->thumbnailsDone(); }, 20000));
    QFile::remove(source);
    view->save();
    settle();
    EXPECT_TRUE(view->error().has_value());
    return {parts, std::unique_ptr<QWidget>(window), {view->error().value_or(QString())}, {}};
}

struct RadialParts : SettingsPaneMaker {
    ScratchDir dir;
    ManualClock clock;
    SettingsStore store{dir.file("settings.json"), 0.3, clock};
    MemoryDesktopPreferences desktop;
    SettingsNavigation navigation;
    QWidget* makePane(SettingsPane pane, SettingsNavigation&) override {
        if (pane != SettingsPane::radial) return nullptr;
        return new RadialSettingsPane(store, [] { return std::vector<RadialRing>{}; }, clock, [] { return true; });
    }
};

// The settings window follows the desktop's scheme while it is open.
Shown radialRingClear(ColorScheme scheme) {
    auto parts = std::make_shared<RadialParts>();
    parts->store.update([](AppSettings& s) { s.radialFavorites = AppSettings::radialFavoritesPreset(); });
    parts->desktop.setColorScheme(scheme);
    parts->navigation.setPane(SettingsPane::radial);
    auto window = std::make_unique<SettingsWindow>(*parts, parts->navigation, &parts->desktop);
    window->show();
    settle();
    RadialParts* p = parts.get();
    return {parts, std::move(window), {QStringLiteral("Restaurar (esvaziar Meu anel)")},
            [p](ColorScheme s) { p->desktop.setColorScheme(s); }};
}

struct SettingsParts : SettingsPaneMaker {
    ScratchDir dir;
    ManualClock clock;
    SettingsStore store{dir.file("settings.json"), 0.3, clock};
    MemoryDesktopPreferences desktop;
    MemoryScreenList screens;
    SettingsNavigation navigation;
    SettingsParts() {
        ScreenInfo screen;
        screen.id = 7;
        screen.name = QStringLiteral("Monitor DELL");
        screen.outputName = QStringLiteral("HDMI-1");
        screen.frame = screen.visibleFrame = QRectF(0, 0, 1920, 1080);
        screen.nativeGeometry = QRect(0, 0, 1920, 1080);
        screen.isPrimary = true;
        screens.setScreens({screen});
    }
    QWidget* makePane(SettingsPane pane, SettingsNavigation&) override {
        if (pane == SettingsPane::displays) return new DisplaysPane(store, &screens);
        if (pane == SettingsPane::general) return new GeneralPane(store, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        return nullptr;
    }
};

// A settings pane in its window, which follows the desktop's scheme while it is open.
Shown settingsPane(ColorScheme scheme, SettingsPane pane, const std::function<QStringList(QWidget*)>& texts) {
    auto parts = std::make_shared<SettingsParts>();
    parts->desktop.setColorScheme(scheme);
    parts->navigation.setPane(pane);
    auto window = std::make_unique<SettingsWindow>(*parts, parts->navigation, &parts->desktop);
    window->show();
    settle();
    SettingsParts* p = parts.get();
    QStringList shown = texts(window->pane());
    return {parts, std::move(window), shown, [p](ColorScheme s) { p->desktop.setColorScheme(s); }};
}

// The screen in use, and the grey tag and details beside and under its name.
Shown settingsScreenInUse(ColorScheme scheme) {
    return settingsPane(scheme, SettingsPane::displays, [](QWidget* pane) {
        auto* detail = pane->findChild<QLabel*>(QStringLiteral("detail"));
        return QStringList{settings_texts::inUse, settings_texts::primaryTag, detail ? detail->text() : QString()};
    });
}

// A section's footer, and the note shown while the status-area icon is off.
Shown settingsFooters(ColorScheme scheme) {
    return settingsPane(scheme, SettingsPane::general, [](QWidget* pane) {
        static_cast<SettingsForm*>(pane)->store().update([](AppSettings& a) { a.showMenuBarIcon = false; });
        settle();
        return QStringList{settings_texts::volumeFooter, settings_texts::noMenuBarIconNote};
    });
}

struct StudioParts {
    ManualClock clock;
    StudioStore store{std::nullopt, std::nullopt, clock};
    ActivityCenter activity{std::nullopt, 30, clock};
    MemoryWorkspace workspace;
    ScriptedComposer composer;
    ScriptedChooser chooser;
    std::unique_ptr<StudioEditorModel> model;
    StudioParts() {
        kit::initialize();
        StudioProject project(QUuid::createUuid(), QStringLiteral("/v/Demo.final.mov"), 30, CursorTrack(),
                              StudioStyle(), QDateTime(QDate(2026, 1, 1), QTime(12, 0), Qt::UTC));
        project.sourceSize = Size{1920, 1080};
        model = std::make_unique<StudioEditorModel>(
            std::move(project),
            StudioEditorModel::Ports{&store, &activity, &clock, &composer, std::make_unique<ScriptedPlayer>(), &chooser});
    }
};

// The editor's window gives the view its scheme's palette, again when the scheme changed.
Shown studioZoomAndExport(ColorScheme scheme) {
    auto parts = std::make_shared<StudioParts>();
    auto window = std::make_unique<QWidget>();
    window->setPalette(studio_colours::palette(scheme == ColorScheme::dark, QApplication::palette()));
    auto* column = new QVBoxLayout(window.get());
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new StudioEditorView(*parts->model, &parts->workspace));
    window->resize(1240, 800);
    window->show();
    StudioEditorModel& model = *parts->model;
    model.setTab(StudioTab::zoom);
    model.addZoom();
    parts->chooser.answer = QStringLiteral("/out/Demo.mp4");
    model.exportVideo();
    if (parts->composer.exportDone) parts->composer.exportDone(QStringLiteral("/out/Demo.mp4"));
    settle();
    QWidget* w = window.get();
    return {parts,
            std::move(window),
            {studio_texts::deleteButton, studio_texts::deleteThisZoom, studio_texts::removeAll, studio_texts::showVideo},
            [w](ColorScheme s) { w->setPalette(studio_colours::palette(s == ColorScheme::dark, QApplication::palette())); }};
}

}  // namespace

TEST(StatusTextContrast, ErrorTextsReadOnTheirGroundInBothPalettesAndAfterASwitch) {
    const struct {
        const char* place;
        Shown (*show)(ColorScheme);
    } places[] = {
        {"PDF information of an unreadable file", pdfInformation},
        {"archive list needing a password", archiveList},
        {"page extraction with a range past the end", extractPages},
        {"batch rename without a pattern", batchRename},
        {"rename onto a taken name", renameOntoAnother},
        {"text recognition of a file that is no picture", textRecognition},
        {"event editor without a title", eventWithoutTitle},
        {"PDF organiser after a failed save", organizerFailedSave},
        {"radial pane's clear button", radialRingClear},
        {"studio's delete buttons and its exported video", studioZoomAndExport},
        {"settings' screen in use", settingsScreenInUse},
        {"settings' footers and notes", settingsFooters},
    };
    for (const auto& place : places)
        for (const ColorScheme scheme : {ColorScheme::dark, ColorScheme::light}) {
            SCOPED_TRACE(std::string(place.place) + ", " + named(scheme));
            Shown shown = place.show(scheme);
            ASSERT_TRUE(shown.top);
            expectReadable(shown);
            if (!shown.restyle) continue;
            SCOPED_TRACE(std::string("switched to ") + named(other(scheme)));
            shown.restyle(other(scheme));
            settle();
            expectReadable(shown);
        }
}
