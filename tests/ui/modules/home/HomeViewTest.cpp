// The Home row on in-memory services: which cards it holds and how wide, the scroller's drag,
// release and paging, and each card's states and actions.

#include "core/activity/ActivityCenter.h"
#include "core/clipboard/ClipboardStore.h"
#include "core/files/CaptureStore.h"
#include "core/files/ShelfStore.h"
#include "core/files/UnfinishedOutputs.h"
#include "core/notes/NotesStore.h"
#include "core/settings/SettingsStore.h"
#include "core/support/Clock.h"
#include "core/timers/TimerCenter.h"
#include "platform/memory/MemoryAppCatalog.h"
#include "platform/memory/MemoryAudioOutput.h"
#include "platform/memory/MemoryCalendarStore.h"
#include "platform/memory/MemoryCaptureUse.h"
#include "platform/memory/MemoryDeviceState.h"
#include "platform/memory/MemoryPasteboard.h"
#include "platform/memory/MemoryPlayerBridge.h"
#include "platform/memory/MemoryScreenGrabber.h"
#include "platform/memory/MemoryScreenList.h"
#include "platform/memory/MemoryTrustProbe.h"
#include "platform/memory/MemoryWindowList.h"
#include "platform/memory/MemoryWorkspace.h"
#include "support/GivenFileLooks.h"
#include "support/CaptureParts.h"
#include "support/DataKeys.h"
#include "support/GivenRecordingSources.h"
#include "support/ManualMotion.h"
#include "support/RecordingCommands.h"
#include "support/TestEnvironment.h"
#include "system/apps/FavoriteApps.h"
#include "system/audio/AudioService.h"
#include "system/calendar/CalendarService.h"
#include "system/capture/CaptureActions.h"
#include "system/clipboard/ClipboardMonitor.h"
#include "system/codecs/Codecs.h"
#include "system/context/MeetingActions.h"
#include "system/devices/DeviceServices.h"
#include "system/media/ArtworkFetcher.h"
#include "system/media/MediaService.h"
#include "system/permissions/PermissionsCenter.h"
#include "ui/kit/ContentImage.h"
#include "ui/kit/NotchActionButton.h"
#include "ui/kit/NotchIconButton.h"
#include "ui/kit/NotchPalette.h"
#include "ui/kit/NotchTextField.h"
#include "ui/kit/SymbolView.h"
#include "ui/kit/Text.h"
#include "ui/modules/home/AgendaCard.h"
#include "ui/modules/home/CapturesHomeCard.h"
#include "ui/modules/home/ClipboardHomeCard.h"
#include "ui/modules/home/FavoritesCard.h"
#include "ui/modules/home/FocusCard.h"
#include "ui/modules/home/HomeListing.h"
#include "ui/modules/home/HomeModule.h"
#include "ui/modules/home/HomeView.h"
#include "ui/modules/home/MusicCard.h"
#include "ui/modules/home/NotesHomeCard.h"
#include "ui/modules/home/ShelfHomeCard.h"
#include "ui/modules/home/SystemHomeCard.h"
#include "ui/modules/home/WelcomeCard.h"
#include "ui/notch/PanelSelection.h"
#include "ui/panel/FileDragSource.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QScrollArea>

#include <gtest/gtest.h>

using namespace velto;

namespace {

// The panel the view lies in: records each module selected, and emits page requests as the view
// model does on Ctrl+Left/Right.
class PageSource : public PanelSelection {
    Q_OBJECT
public:
    explicit PageSource(std::vector<QString>& selected) : m_selected(selected) {}
    NotchModule* selectedModule() const override { return nullptr; }
    void selectModule(const QString& id) override { m_selected.push_back(id); }
    bool isSearching() const override { return false; }
    void request(int direction) { Q_EMIT homePageRequested(direction); }

private:
    std::vector<QString>& m_selected;
};

struct HomeWorld {
    test::ScratchDir dir;
    ManualClock clock{QDateTime(QDate(2026, 3, 10), QTime(13, 0), Qt::UTC)};
    test::ManualMotion motion;
    SettingsStore settings{dir.file("settings.json"), 0.3, clock};
    ActivityCenter activity{std::nullopt, 30, clock};
    MemoryWorkspace workspace;
    MemoryAppCatalog apps;
    FavoriteApps favorites{settings, activity, apps, clock};
    MemoryPlayerBridge players;
    ArtworkFetcher artwork;
    MediaService media{players, artwork, clock};
    MemoryCalendarStore calendarStore;
    CalendarService calendar{calendarStore, std::nullopt,
                             [](const QUrl&, QObject*, std::function<void(CalendarService::DownloadResult)>) {}, clock};
    MeetingActions meetings{activity, workspace, clock};
    TimerCenter timers{std::nullopt, nullptr, clock};
    NotesStore notes{std::nullopt, std::nullopt, clock};
    ClipboardStore clipboard{dir.file("Clipboard"), std::nullopt, clock};
    MemoryPasteboard pasteboard;
    MemoryWindowList windows;
    ClipboardMonitor monitor{clipboard, [this] { return settings.settings(); }, pasteboard, windows, apps, clock};
    MemoryAudioOutput output;
    AudioService audio{output, clock};
    MemoryDeviceState devices;
    PowerInfo power{devices};
    MemoryCaptureUse capture;
    CaptureDeviceActivity captureActivity{capture};
    ShelfStore shelf{dir.file("Shelf"), std::nullopt, std::nullopt, clock};
    test::RecordingCommands commands;
    std::vector<QString> selected;
    PageSource pages{selected};

    HomeWorld() {
        timers.setConfig(settings.settings().pomodoro);
        QObject::connect(&settings, &SettingsStore::settingsChanged, &timers,
                         [this] { timers.setConfig(settings.settings().pomodoro); });
        media.start();
    }
    // Every card's parts but the captures card's.
    HomeCardParts cards() {
        return HomeCardParts{
            .favorites = HomeCardParts::Favorites{favorites, activity, workspace},
            .music = HomeCardParts::Music{media, &apps},
            .agenda = HomeCardParts::Agenda{calendar, &meetings},
            .focus = HomeCardParts::Focus{timers},
            .shelf = HomeCardParts::Shelf{shelf, workspace},
            .notes = HomeCardParts::Notes{notes, activity},
            .clipboard = HomeCardParts::Clipboard{clipboard, monitor, activity},
            .system = HomeCardParts::System{power, audio, captureActivity},
            .captures = std::nullopt,
        };
    }
    ModuleContext context() { return ModuleContext(&pages, commands); }
    template <class W>
    std::unique_ptr<W> shown(std::unique_ptr<W> view, QSize size, bool dark = true) {
        kit::installPalette(view.get(), dark ? kit::NotchPalette::dark() : kit::NotchPalette::light());
        view->resize(size);
        view->show();
        settle();
        return view;
    }
    void settle(double seconds = 0) {
        if (seconds > 0) motion.advance(seconds);
        for (int i = 0; i < 4; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
        }
    }
    void showAllCards(bool onboarded = true) {
        settings.update([onboarded](AppSettings& s) {
            s.hiddenHomeCards.clear();
            s.hasCompletedOnboarding = onboarded;
        });
    }
    void install(const QString& id, const QString& name) {
        apps.install(AppEntry{id, name, "application-x-executable", "/usr/share/applications/" + id + ".desktop"});
    }
};

QStringList ids(const std::vector<HomeCard>& cards) {
    QStringList out;
    for (HomeCard c : cards) out << homecard::id(c);
    return out;
}

}  // namespace

TEST(HomeModule, IsTheHomeTabAndWantsItsRowsWidth) {
    HomeWorld w;
    HomeModule module(w.settings, w.clock, w.cards());
    EXPECT_EQ(module.id(), "home");
    EXPECT_EQ(module.title(), "Início");
    EXPECT_EQ(module.symbol(), "house.fill");
    // Default: music, favourites, agenda, focus and the welcome card.
    EXPECT_EQ(module.contentWidth(), 72 + (348 + 10) + (146 + 10) + (250 + 10) + (158 + 10) + 290.0);
    std::unique_ptr<QWidget> view(module.makeView(w.context()));
    EXPECT_NE(qobject_cast<HomeView*>(view.get()), nullptr);
}

TEST(HomeView, AWidePanelSharesItsSpareWidthAmongTheGrowingCards) {
    HomeWorld w;
    w.settings.update([](AppSettings& s) { s.hasCompletedOnboarding = true; });
    const double ideal = 72 + 358 + 156 + 260 + 168;
    auto view = w.shown(std::make_unique<HomeView>(w.settings, w.clock, w.cards(), w.context()),
                        QSize(int(ideal) + 101, 150));
    EXPECT_EQ(ids(view->shownCards()), QStringList({"music", "favorites", "agenda", "focus"}));
    EXPECT_FALSE(view->isScrolling());
    EXPECT_EQ(view->cardView(HomeCard::music)->width(), 348 + 50);
    EXPECT_EQ(view->cardView(HomeCard::agenda)->width(), 250 + 50);
    EXPECT_EQ(view->cardView(HomeCard::favorites)->width(), 146);
    EXPECT_EQ(view->cardView(HomeCard::focus)->width(), 158);
    EXPECT_EQ(view->welcomeCard(), nullptr);

    // A running countdown puts the focus card right after the music card.
    w.timers.startTimer(300);
    w.settle();
    EXPECT_EQ(ids(view->shownCards()), QStringList({"music", "focus", "favorites", "agenda"}));
    EXPECT_LT(view->cardView(HomeCard::focus)->x(), view->cardView(HomeCard::favorites)->x());

    // The edit tile closes the panel and opens the settings on the modules pane.
    view->editTile()->click();
    EXPECT_EQ(w.commands.calls(), (std::vector<QString>{"close", "settings modules"}));
}

TEST(HomeView, ANarrowPanelScrollsWithARubberBandAndPagesByKey) {
    HomeWorld w;
    w.showAllCards(false);
    auto view = w.shown(std::make_unique<HomeView>(w.settings, w.clock, w.cards(), w.context()), QSize(600, 150));
    ASSERT_TRUE(view->isScrolling());
    ASSERT_NE(view->welcomeCard(), nullptr);
    EXPECT_EQ(view->welcomeCard()->x(), 0);  // first in the row
    EXPECT_EQ(view->cardView(HomeCard::music)->width(), 348);  // nothing grows
    {
        // Only the trailing edge fades: the welcome card's top is one colour across (no veil
        // left at a child's default size over it), and the last point is the panel's ground.
        const QImage picture = view->grab().toImage();
        EXPECT_EQ(picture.pixelColor(90, 5), picture.pixelColor(150, 5));
        EXPECT_EQ(picture.pixelColor(599, 75).rgb(), kit::NotchPalette::dark().background.rgb());
    }

    view->drag(200);  // 200 points past the start
    EXPECT_EQ(view->position(), 0);
    EXPECT_NEAR(view->overscroll(), 32.5, 0.1);
    view->endDrag(-2000);  // released banded: it only springs back
    w.settle(1.5);
    EXPECT_EQ(view->position(), 0);
    EXPECT_NEAR(view->overscroll(), 0, 0.01);

    // Ctrl+Right pages on by 0.6 of the view, then to the end, where it bounces.
    w.pages.request(+1);
    w.settle(0.5);
    EXPECT_NEAR(view->position(), 360, 1);
    const double end = view->scrollArea()->widget()->width() - 600.0;
    for (int i = 0; i < 10; ++i) {
        w.pages.request(+1);
        w.settle(0.5);
    }
    EXPECT_NEAR(view->position(), end, 1);
    w.pages.request(+1);
    w.settle(0.05);
    EXPECT_LT(view->overscroll(), 0);  // bouncing back towards the start
    w.settle(1.5);
    EXPECT_NEAR(view->overscroll(), 0, 0.01);
    EXPECT_NEAR(view->position(), end, 1);
}

TEST(MusicCard, APausedTrackShowsItsFrozenTimesAndIdleOffersThePlayers) {
    HomeWorld w;
    const Player spotify{"org.mpris.MediaPlayer2.spotify", "Spotify", "spotify"};
    const Player vlc{"org.mpris.MediaPlayer2.vlc", "VLC", "vlc"};
    w.apps.install(AppEntry{"spotify", "Spotify", "spotify-client", "/usr/share/applications/spotify.desktop"});
    w.players.running = {spotify, vlc};
    auto card = w.shown(std::make_unique<MusicCard>(w.media, &w.apps, w.clock), QSize(348, 150));
    EXPECT_TRUE(card->idlePart()->isVisible());
    EXPECT_FALSE(card->trackPart()->isVisible());
    ASSERT_EQ(card->playerButtons().size(), 2u);
    EXPECT_EQ(card->playerButtons()[0]->title(), "Spotify");
    EXPECT_EQ(card->badgeName(), "Spotify");
    card->playerButtons()[1]->click();
    ASSERT_FALSE(w.players.opened.empty());
    EXPECT_EQ(w.players.opened.back(), vlc);

    PlayerInfo info;
    info.strings[PlayerInfo::state] = "Paused";
    info.strings[PlayerInfo::title] = "Canção";
    info.strings[PlayerInfo::artist] = "Artista";
    info.numbers[PlayerInfo::totalTime] = 200000;
    info.numbers[PlayerInfo::position] = 75.2;
    w.players.notify(spotify, info);
    w.settle();
    ASSERT_TRUE(card->trackPart()->isVisible());
    EXPECT_EQ(card->titleText()->text(), "Canção");
    EXPECT_EQ(card->progress()->elapsedText(), "1:16");
    EXPECT_EQ(card->progress()->totalText(), "3:20");
    ASSERT_TRUE(card->progress()->fill());
    EXPECT_NEAR(*card->progress()->fill(), 0.376, 1e-9);
    EXPECT_EQ(card->playButton()->toolTip(), "Tocar");
    w.clock.advance(5);  // paused: nothing moves
    EXPECT_EQ(card->progress()->elapsedText(), "1:16");
    EXPECT_TRUE(card->playerButtons().empty());
}

TEST(FocusCard, IdleRunningAndACountdownLine) {
    HomeWorld w;
    auto card = w.shown(std::make_unique<FocusCard>(w.timers, w.settings, w.clock, w.context()), QSize(158, 170));
    EXPECT_EQ(card->chipText(), "Foco · 25 min");
    EXPECT_EQ(card->timeText()->text(), "25:00");
    EXPECT_FALSE(card->endButton()->isEnabled());
    EXPECT_FALSE(card->skipButton()->isEnabled());
    EXPECT_EQ(card->mainButton()->toolTip(), "Iniciar foco");
    EXPECT_FALSE(card->countdownLine()->isVisible());

    card->mainButton()->click();
    ASSERT_TRUE(w.timers.pomodoro());
    EXPECT_EQ(card->mainButton()->toolTip(), "Pausar");
    EXPECT_EQ(card->chipText(), "Foco · 1/4");
    EXPECT_TRUE(card->endButton()->isEnabled());
    card->skipButton()->click();
    EXPECT_EQ(card->chipText(), "Pausa curta");
    card->endButton()->click();
    EXPECT_FALSE(w.timers.pomodoro());
    EXPECT_EQ(card->chipText(), "Foco · 25 min");

    w.timers.startTimer(245);
    w.settle();
    EXPECT_TRUE(card->countdownLine()->isVisible());
    EXPECT_EQ(card->countdownLine()->text(), "4:05 · 4:05");  // an unnamed countdown is named by its length

    card->chip()->click();
    EXPECT_EQ(w.selected, std::vector<QString>{"timers"});
}

TEST(AgendaCard, ConnectsFirstThenListsTheNextTwoWithAJoinButton) {
    HomeWorld w;
    w.calendarStore.setAccess(PermissionStatus::notDetermined());
    auto card = w.shown(std::make_unique<AgendaCard>(w.calendar, &w.meetings, w.clock, w.context()), QSize(250, 170));
    EXPECT_TRUE(card->pitchContent()->isVisible());
    EXPECT_FALSE(card->connectedContent()->isVisible());
    EXPECT_TRUE(card->connectButton()->isProminent());

    w.calendarStore.setCalendars({{"home", "Pessoal", std::nullopt, true}});
    auto add = [&](const QString& id, int inMinutes, std::optional<QString> url = {}) {
        CalendarStore::Event e;
        e.id = id;
        e.calendarID = "home";
        e.title = id;
        e.start = w.clock.now().addSecs(60 * inMinutes);
        e.end = e.start.addSecs(1800);
        e.url = std::move(url);
        w.calendarStore.addEvent(e);
    };
    add("Daily", 10, QStringLiteral("https://meet.google.com/abc-defg-hij"));
    add("Almoço", 61);
    add("Tarde", 180);
    card->connectButton()->click();
    for (int i = 0; i < 10 && !card->connectedContent()->isVisible(); ++i) w.settle();
    ASSERT_TRUE(card->connectedContent()->isVisible());
    const auto rows = card->rowTexts();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].first, "Daily");
    EXPECT_TRUE(rows[0].second.endsWith(" · em 10 min")) << rows[0].second.toStdString();
    EXPECT_EQ(rows[1].first, "Almoço");
    ASSERT_EQ(card->joinButtons().size(), 1u);
    EXPECT_EQ(card->joinButtons()[0]->toolTip(), "Entrar no Google Meet");
    card->joinButtons()[0]->click();
    ASSERT_EQ(w.workspace.opened.size(), 1u);
    EXPECT_TRUE(w.meetings.isTiming());
}

TEST(NotesHomeCard, SavesATrimmedNoteAndKeepsTheDraftWhenTheStoreCannotWrite) {
    HomeWorld w;
    auto card = w.shown(std::make_unique<NotesHomeCard>(w.notes, w.activity, w.clock, w.context()), QSize(250, 170));
    EXPECT_TRUE(card->showsEmptyText());
    card->setDraft("  \n ");
    card->submit();
    EXPECT_TRUE(w.notes.notes().isEmpty());
    EXPECT_FALSE(w.activity.feedback());
    card->setDraft("  comprar pão \n");
    card->submit();
    ASSERT_EQ(w.notes.notes().size(), 1);
    EXPECT_EQ(w.notes.notes().front().text, "comprar pão");
    EXPECT_EQ(card->draft(), "");
    ASSERT_TRUE(w.activity.feedback());
    EXPECT_EQ(w.activity.feedback()->title, "Nota salva");
    EXPECT_EQ(card->rowTexts(), std::vector<QString>{"comprar pão"});

    for (int i = 0; i < 5; ++i) w.notes.addTask(QStringLiteral("Tarefa %1").arg(i), std::nullopt);
    w.settle();
    EXPECT_EQ(card->badge(), "5");
    EXPECT_EQ(card->rowTexts().size(), 3u);
    card->completeButtons()[0]->click();
    EXPECT_EQ(card->badge(), "4");

    // A notes file sealed under another key: the store cannot write, so nothing is "salva".
    const QString sealed = w.dir.file("notes-sealed.json");
    {
        NotesStore writer(sealed, test::cipherFor(1), w.clock);
        writer.createNote("antiga");
        writer.flush();
    }
    NotesStore locked(sealed, test::cipherFor(9), w.clock);
    auto other = w.shown(std::make_unique<NotesHomeCard>(locked, w.activity, w.clock, w.context()), QSize(250, 170));
    other->setDraft("não perder");
    other->submit();
    EXPECT_EQ(other->draft(), "não perder");
    ASSERT_TRUE(w.activity.feedback());
    EXPECT_EQ(w.activity.feedback()->style, FeedbackStyle::error);
    EXPECT_NE(w.activity.feedback()->title, "Nota salva");
    EXPECT_TRUE(w.activity.feedback()->detail && !w.activity.feedback()->detail->isEmpty());
}

TEST(ClipboardHomeCard, ShowsTheFourNewestAndCopiesBack) {
    HomeWorld w;
    auto card = w.shown(std::make_unique<ClipboardHomeCard>(w.clipboard, w.monitor, w.settings, w.activity, w.clock,
                                                            w.context()),
                        QSize(240, 170));
    EXPECT_TRUE(card->emptyText()->isVisible());
    EXPECT_FALSE(card->pausedLabel()->isVisible());
    for (int i = 0; i < 7; ++i) {
        w.clock.advance(1);
        const QString text = QStringLiteral("linha %1\nmais").arg(i);
        w.clipboard.add(ClipItem::make(ClipKind::text, text, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                       std::nullopt, "t:" + text, w.clock.now()));
    }
    w.settings.update([](AppSettings& s) { s.clipboardPaused = true; });
    w.settle();
    ASSERT_EQ(card->rows().size(), 4u);
    EXPECT_EQ(card->rows()[0]->label(), "linha 6 mais");
    EXPECT_TRUE(card->pausedLabel()->isVisible());
    card->rows()[3]->click();
    ASSERT_TRUE(w.activity.feedback());
    EXPECT_EQ(w.activity.feedback()->title, "Copiado");
    EXPECT_EQ(w.pasteboard.text(), QStringLiteral("linha 3\nmais"));
}

TEST(SystemHomeCard, ReadsTheBatteryAndTheDevicesWhileShown) {
    HomeWorld w;
    std::optional<BatteryInfo> told;
    auto card = std::make_unique<SystemHomeCard>(w.power, w.audio, w.captureActivity, w.clock, w.context());
    card->onBattery = [&told](const std::optional<BatteryInfo>& b) { told = b; };
    w.devices.batteryInfo = BatteryInfo{10, true, true, 125};
    w.capture.cameraInUse = true;
    card = w.shown(std::move(card), QSize(214, 170));
    EXPECT_TRUE(card->isPolling());
    EXPECT_EQ(card->levelText()->text(), "10%");
    EXPECT_EQ(card->detailText()->text(), "Carregando · 2h05");
    EXPECT_EQ(card->batterySymbol()->name(), "battery.100percent.bolt");
    EXPECT_EQ(card->cameraText(), "Câmera em uso");
    EXPECT_EQ(card->microphoneText(), "Microfone");
    EXPECT_EQ(told, w.devices.batteryInfo);

    w.devices.batteryInfo.reset();
    card->refreshPass();
    EXPECT_EQ(card->levelText()->text(), "Na energia");
    EXPECT_EQ(card->detailText()->text(), "");
    EXPECT_EQ(card->batterySymbol()->name(), "battery.75percent");
    card->hide();
    EXPECT_FALSE(card->isPolling());
}

TEST(FavoritesCard, LaunchesOnAClickAndReportsAFailureWithoutClosing) {
    HomeWorld w;
    auto card = w.shown(std::make_unique<FavoritesCard>(w.favorites, w.settings, w.activity, w.workspace, w.clock,
                                                        w.context()),
                        QSize(146, 170));
    EXPECT_TRUE(card->emptyHint()->isVisible());
    EXPECT_EQ(card->addButton()->toolTip(), "Adicionar app");
    EXPECT_TRUE(card->header()->testAttribute(Qt::WA_TransparentForMouseEvents));  // no module to open
    for (const char* id : {"calc", "edit", "term", "mail"}) w.install(id, QString::fromLatin1(id).toUpper());
    w.favorites.add({QUrl::fromLocalFile("/usr/share/applications/calc.desktop"),
                     QUrl::fromLocalFile("/usr/share/applications/edit.desktop"),
                     QUrl::fromLocalFile("/usr/share/applications/term.desktop"),
                     QUrl::fromLocalFile("/usr/share/applications/mail.desktop")});
    w.settle();
    ASSERT_EQ(card->buttons().size(), 4u);
    EXPECT_FALSE(card->emptyHint()->isVisible());
    EXPECT_EQ(card->buttons()[0]->accessibleName(), "CALC");
    // A row of three and a row of one, at the bottom, left-aligned.
    EXPECT_EQ(card->buttons()[3]->x(), 0);
    EXPECT_GT(card->buttons()[3]->y(), card->buttons()[0]->y());

    card->buttons()[1]->click();
    EXPECT_EQ(w.apps.launched, std::vector<QString>{"edit"});
    EXPECT_EQ(w.commands.calls(), std::vector<QString>{"close"});

    w.apps.refuseLaunch.insert("term", "Exec inválido");
    card->buttons()[2]->click();
    ASSERT_TRUE(w.activity.feedback());
    EXPECT_EQ(w.activity.feedback()->title, "O app não abriu");
    EXPECT_EQ(w.activity.feedback()->detail, "Exec inválido");
    EXPECT_EQ(w.activity.feedback()->style, FeedbackStyle::error);
    EXPECT_EQ(w.commands.calls().size(), 1u);  // the panel stays open

    card->buttons()[0]->remove();
    w.settle();
    EXPECT_EQ(card->buttons().size(), 3u);
    EXPECT_EQ(w.commands.calls().size(), 1u);
}

TEST(ShelfHomeCard, CountsTheShelfAndShowsTheNewestThree) {
    HomeWorld w;
    auto card = w.shown(std::make_unique<ShelfHomeCard>(w.shelf, w.settings, w.workspace, w.context()), QSize(250, 170));
    EXPECT_TRUE(card->emptyHint()->isVisible());
    EXPECT_EQ(card->badge(), "");
    for (int i = 0; i < 5; ++i) w.shelf.addText(QStringLiteral("texto %1").arg(i));
    w.shelf.addLink(QUrl("https://example.org"));
    w.settle();
    EXPECT_EQ(card->badge(), "6");
    ASSERT_EQ(card->tiles().size(), 3u);
    EXPECT_EQ(card->tiles()[0]->fallbackSymbol(), "link");
    EXPECT_EQ(ShelfMini::storageBadge(card->tiles()[0]->item()), "");
    EXPECT_EQ(card->storagePicker()->toolTip(),
              "Como guardar o que você soltar na prateleira: referência ao original ou cópia");
}

// Each tile drags out what its entry holds: a link its address as a browser drags one
// (text/uri-list and text/plain), a text itself, a file that resolves its file, and a file whose
// path no longer resolves nothing at all.
TEST(ShelfHomeCard, EachTileDragsWhatItsEntryHolds) {
    HomeWorld w;
    const QString file = w.dir.file("planilha.ods");
    test::writeAll(file, "x");
    w.shelf.addReferences({file});
    w.shelf.addText(QStringLiteral("Ligar para a Ana às 15h"));
    w.shelf.addLink(QUrl("https://exemplo.com.br/receita?x=1&y=ç"));
    auto card = w.shown(std::make_unique<ShelfHomeCard>(w.shelf, w.settings, w.workspace, w.context()), QSize(250, 170));
    ASSERT_EQ(card->tiles().size(), 3u);  // the newest three: the link, the text, the file

    struct Case {
        const char* name;
        ShelfMini* tile;
        std::optional<QList<QUrl>> urls;
        QString text;
    };
    const QUrl link("https://exemplo.com.br/receita?x=1&y=ç");
    const Case cases[] = {{"link", card->tiles()[0], QList<QUrl>{link}, link.toString()},
                          {"text", card->tiles()[1], std::nullopt, QStringLiteral("Ligar para a Ana às 15h")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.tile->dragSource(), nullptr);
        ASSERT_TRUE(c.tile->dragSource()->content);
        EXPECT_FALSE(c.tile->dragSource()->urls);
        std::unique_ptr<QMimeData> data(c.tile->dragSource()->content());
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->hasUrls(), c.urls.has_value());
        if (c.urls) EXPECT_EQ(data->urls(), *c.urls);
        EXPECT_EQ(data->text(), c.text);
    }
    ShelfMini* resolved = card->tiles()[2];
    ASSERT_TRUE(resolved->hasFile());
    ASSERT_NE(resolved->dragSource(), nullptr);
    EXPECT_EQ(resolved->dragSource()->urls(), QList<QUrl>{QUrl::fromLocalFile(file)});

    // A reference whose file is gone, newest: its tile drags nothing.
    w.shelf.addReferences({w.dir.file("sumiu.pdf")});
    w.settle();
    ASSERT_FALSE(card->tiles()[0]->hasFile());
    EXPECT_EQ(card->tiles()[0]->fallbackSymbol(), "questionmark.folder");
    EXPECT_EQ(card->tiles()[0]->dragSource(), nullptr);
}

// A tile's icon follows the file looks' answer, which comes after the card is made (the shelf tells
// of it, and the card makes its tiles again): a shelved folder named without an extension shows as
// a folder once the looks tell it is one.
TEST(ShelfHomeCard, ATilesIconFollowsTheFileLooks) {
    test::GivenFileLooks looks;  // before the shelf, which listens to it
    HomeWorld w;
    const QString folder = "/rede/Projetos";
    w.shelf.addReferences({folder});
    auto card = w.shown(std::make_unique<ShelfHomeCard>(w.shelf, w.settings, w.workspace, w.context()), QSize(250, 170));
    ASSERT_EQ(card->tiles().size(), 1u);
    ShelfMini* tile = card->tiles()[0];
    ASSERT_TRUE(tile->hasFile());
    const QImage before = tile->grab().toImage();
    looks.set(folder, FileLook::Kind::folder);
    w.settle();
    ASSERT_EQ(card->tiles().size(), 1u);
    EXPECT_NE(card->tiles()[0]->grab().toImage(), before);
}

namespace {
// Notes which chooser a screenshot asked for, and cancels.
class NotingChooser final : public RegionChooser, public WindowChooser {
public:
    std::vector<QString> asked;
    void chooseRegion(std::vector<ScreenGrab>, std::function<void(std::optional<CaptureChoice>)> done) override {
        asked.push_back("region");
        done(std::nullopt);
    }
    void chooseWindow(std::vector<ScreenGrab>, std::function<void(std::optional<CaptureChoice>)> done) override {
        asked.push_back("window");
        done(std::nullopt);
    }
};
}  // namespace

TEST(CapturesHomeCard, ScreenshotsAfterThePanelLeavesAndTellsTheLastCapture) {
    HomeWorld w;
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    CaptureStore captures{std::nullopt, std::nullopt, w.clock};
    MemoryTrustProbe trust{TrustReport{true, true, true}};
    PermissionsCenter permissions{nullptr, nullptr, nullptr, nullptr, &trust, nullptr};
    MemoryScreenList screens;
    ScreenInfo screen;
    screen.id = 1;
    screen.nativeGeometry = QRect(0, 0, 200, 100);
    screen.frame = QRectF(screen.nativeGeometry);
    screen.isPrimary = true;
    screens.setScreens({screen});
    MemoryScreenGrabber grabber;
    grabber.root = QImage(200, 100, QImage::Format_RGB32);
    NotingChooser chooser;
    test::CaptureParts parts;  // no image module, no cursor
    w.settings.update([&w](AppSettings& a) { a.capturesFolderPath = w.dir.file("Capturas"); });
    CaptureActions actions(captures, w.activity, w.settings, permissions, w.pasteboard, screens, grabber, nullptr, w.clock,
                           parts.modules, nullptr, parts.tracking);
    actions.setRegionChooser(&chooser);
    actions.setWindowChooser(&chooser);

    auto card = w.shown(std::make_unique<CapturesHomeCard>(captures, actions, w.clock, w.context()), QSize(220, 170));
    QStringList titles;
    for (ScreenshotButton* b : card->buttons()) titles << b->accessibleName();
    EXPECT_EQ(titles, QStringList({"Região", "Janela", "Tela inteira"}));
    EXPECT_FALSE(card->lastText()->isVisible());  // nothing taken yet
    EXPECT_LT(card->buttons()[0]->y(), card->buttons()[2]->y());
    EXPECT_EQ(card->buttons()[0]->width(), card->buttons()[2]->width());

    // The panel closes at once; the capture of that mode follows once it has left the screen.
    for (int i : {1, 0}) {
        card->buttons()[i]->click();
        EXPECT_EQ(w.commands.calls().size(), std::size_t(2 - i));
        EXPECT_EQ(w.commands.calls().back(), "close");
        EXPECT_EQ(chooser.asked.size(), std::size_t(1 - i));
        w.clock.advance(CaptureActions::kSettleSeconds);
    }
    EXPECT_EQ(chooser.asked, (std::vector<QString>{"window", "region"}));

    // The header opens the Captures tab.
    card->header()->click();
    EXPECT_EQ(w.selected, std::vector<QString>{"captures"});

    const QString file = w.dir.file("Captura.png");
    test::writeAll(file, "png");
    captures.add(CaptureItem(CaptureItem::Kind::screenshot, file, w.clock.now().addSecs(-300)));
    w.settle();
    EXPECT_TRUE(card->lastText()->isVisible());
    EXPECT_EQ(card->lastText()->text(), "Última: há 5 minutos");
    QLocale::setDefault(previous);
}

namespace {
// The real recorder on generated pictures and sound, and the commands over it.
struct RecordingRig {
    test::GivenRecordingSources sources{
        RecordingSources{{"lavfi", "testsrc2=size=320x240:rate=30", {}, false}, {}, QRectF(0, 0, 320, 240)}};
    Codecs codecs;
    UnfinishedOutputs unfinished;
    test::CaptureParts parts;
    std::unique_ptr<ScreenRecorder> recorder;
    std::unique_ptr<CaptureActions> actions;

    RecordingRig(HomeWorld& w, CaptureStore& captures)
        : unfinished(w.dir.file("unfinished-outputs.json"), std::nullopt, w.clock) {
        recorder = std::make_unique<ScreenRecorder>(w.clock, sources, codecs, unfinished, w.dir.file("caches"));
        w.settings.update([&w](AppSettings& a) { a.capturesFolderPath = w.dir.file("Vídeos"); });
        actions = std::make_unique<CaptureActions>(captures, w.activity, w.settings, parts.permissions, w.pasteboard,
                                                   parts.screens, parts.grabber, nullptr, w.clock, parts.modules,
                                                   recorder.get(), parts.tracking);
    }
    bool waitFor(ScreenRecorder::State state) {
        QElapsedTimer t;
        t.start();
        while (recorder->state() != state && t.elapsed() < 20000) QTest::qWait(20);
        return recorder->state() == state;
    }
};
}  // namespace

TEST(CapturesHomeCard, ARecordingShowsItsStatusAndButtonsAndMovesTheCardFirst) {
    HomeWorld w;
    w.settings.update([](AppSettings& s) {
        s.hiddenHomeCards = {"notes", "clipboard", "system"};
        s.studioMode = false;
        s.hasCompletedOnboarding = true;
    });
    CaptureStore captures{std::nullopt, std::nullopt, w.clock};
    RecordingRig rig(w, captures);
    HomeCardParts in = w.cards();
    in.captures.emplace(captures, *rig.actions);
    auto view = w.shown(std::make_unique<HomeView>(w.settings, w.clock, in, w.context()), QSize(1400, 170));
    EXPECT_EQ(ids(view->shownCards()), QStringList({"music", "favorites", "agenda", "focus", "captures"}));
    auto* card = qobject_cast<CapturesHomeCard*>(view->cardView(HomeCard::captures));
    ASSERT_NE(card, nullptr);
    EXPECT_FALSE(card->recordingContent()->isVisible());
    EXPECT_FALSE(card->isTicking());  // nothing ticks without a recording

    QSignalSpy started(rig.actions.get(), &CaptureActions::recordingStartEnded);
    rig.actions->startRecording(RecordingTarget::display(1));
    ASSERT_TRUE(started.count() == 1 || started.wait(20000));
    ASSERT_TRUE(rig.waitFor(ScreenRecorder::State::recording));
    w.settle();
    // Active: first after the music card; the same card view, now showing the recording.
    EXPECT_EQ(ids(view->shownCards()), QStringList({"music", "captures", "favorites", "agenda", "focus"}));
    EXPECT_EQ(view->cardView(HomeCard::captures), card);
    EXPECT_LT(card->x(), view->cardView(HomeCard::favorites)->x());
    EXPECT_TRUE(card->recordingContent()->isVisible());
    for (ScreenshotButton* b : card->buttons()) EXPECT_FALSE(b->isVisible());
    EXPECT_EQ(card->stateText()->text(), "Gravando");
    EXPECT_EQ(card->elapsedText()->text(), "0:00");
    EXPECT_EQ(card->stopButton()->accessibleName(), "Parar");
    EXPECT_EQ(card->stopButton()->symbol(), "stop.fill");
    EXPECT_TRUE(card->stopButton()->isProminent());
    EXPECT_EQ(card->pauseButton()->accessibleName(), "Pausar");
    EXPECT_EQ(card->pauseButton()->symbol(), "pause.fill");
    EXPECT_LT(card->stopButton()->x(), card->pauseButton()->x());
    EXPECT_TRUE(card->isTicking());

    // The time moves with the seconds' timeline.
    QTest::qWait(500);
    w.clock.advance(65);
    EXPECT_EQ(card->elapsedText()->text(), "1:05");

    // Paused: the time stands still, the card stays first, the button resumes.
    card->pauseButton()->click();
    ASSERT_TRUE(rig.waitFor(ScreenRecorder::State::paused));
    w.settle();
    EXPECT_EQ(card->stateText()->text(), "Pausado");
    EXPECT_EQ(card->pauseButton()->accessibleName(), "Retomar");
    EXPECT_EQ(card->pauseButton()->symbol(), "record.circle");
    w.clock.advance(30);
    EXPECT_EQ(card->elapsedText()->text(), "1:05");
    EXPECT_EQ(ids(view->shownCards()), QStringList({"music", "captures", "favorites", "agenda", "focus"}));

    card->pauseButton()->click();
    ASSERT_TRUE(rig.waitFor(ScreenRecorder::State::recording));
    w.settle();
    EXPECT_EQ(card->stateText()->text(), "Gravando");
    EXPECT_EQ(card->pauseButton()->accessibleName(), "Pausar");
    QTest::qWait(300);
    w.clock.advance(3600);
    EXPECT_EQ(card->elapsedText()->text(), "1:01:05");

    // Stopped: the movie is listed, the card shows its screenshots again and goes back to its place.
    QSignalSpy ended(rig.actions.get(), &CaptureActions::recordingEnded);
    card->stopButton()->click();
    ASSERT_TRUE(ended.count() == 1 || ended.wait(60000));
    w.settle();
    EXPECT_EQ(captures.items().size(), 1);
    EXPECT_EQ(ids(view->shownCards()), QStringList({"music", "favorites", "agenda", "focus", "captures"}));
    EXPECT_FALSE(card->recordingContent()->isVisible());
    EXPECT_TRUE(card->buttons()[0]->isVisible());
    EXPECT_TRUE(card->lastText()->isVisible());
    EXPECT_FALSE(card->isTicking());
}

TEST(WelcomeCard, EndsTheFirstRunEitherWay) {
    HomeWorld w;
    // Placed by the row, as tall as the row.
    auto host = w.shown(std::make_unique<QWidget>(), QSize(300, 300));
    auto* card = new WelcomeCard(w.settings, w.context(), host.get());
    card->show();
    w.settle();
    const int three = card->heightFor(3), one = card->heightFor(1);
    EXPECT_GT(three, one);
    EXPECT_GT(one, card->heightFor(0));
    const std::pair<int, int> heights[] = {{three, 3}, {three - 1, 1}, {one, 1}, {one - 1, 0}, {three + 40, 3}};
    for (const auto& [height, tips] : heights) {
        card->setGeometry(0, 0, 280, height);
        w.settle();
        EXPECT_EQ(card->shownTips(), tips) << height;
    }
    EXPECT_EQ(WelcomeCard::tipsFitting(100, 150, 110), 0);
    EXPECT_EQ(WelcomeCard::tipsFitting(120, 150, 110), 1);

    card->beginButton()->click();
    EXPECT_TRUE(w.settings.settings().hasCompletedOnboarding);
    EXPECT_TRUE(w.commands.calls().empty());  // the panel stays open
    w.settings.update([](AppSettings& s) { s.hasCompletedOnboarding = false; });
    card->customizeButton()->click();
    EXPECT_TRUE(w.settings.settings().hasCompletedOnboarding);
    EXPECT_EQ(w.commands.calls(), (std::vector<QString>{"close", "settings modules"}));
}

// At the heights the row gives them (from the compact to the large panel), the welcome card and
// an empty favourites card keep their texts whole and inside: the hover choice's three segments
// within the card, the favourites' hint within its dashed box.
TEST(HomeCards, TheWelcomeAndEmptyFavouritesTextsFitTheirCards) {
    for (const int height : {140, 156, 176}) {
        SCOPED_TRACE(height);
        HomeWorld w;
        auto host = w.shown(std::make_unique<QWidget>(), QSize(600, 300));
        auto* welcome = new WelcomeCard(w.settings, w.context(), host.get());
        welcome->setGeometry(0, 0, int(home::kWelcomeWidth), height);
        welcome->show();
        w.settle();
        QWidget* picker = welcome->hoverPicker();
        const QRect pickerIn(picker->mapTo(welcome, QPoint()), picker->size());
        EXPECT_GE(picker->width(), picker->sizeHint().width()) << "a segment is squeezed";
        EXPECT_LE(pickerIn.right(), welcome->width() - 12) << "the segments run past the card's padding";
        kit::Text* label = welcome->hoverLabel();
        EXPECT_GE(label->height(), label->heightForWidth(label->width())) << "the label is cut";
        EXPECT_LE(label->mapTo(welcome, QPoint(label->width(), 0)).x(), pickerIn.left());

        auto favorites = std::make_unique<FavoritesCard>(w.favorites, w.settings, w.activity, w.workspace, w.clock,
                                                         w.context(), host.get());
        favorites->setGeometry(300, 0, 146, height);
        favorites->show();
        w.settle();
        QWidget* box = favorites->emptyHint();
        kit::Text* text = favorites->emptyText();
        ASSERT_TRUE(box->isVisible());
        const QRect textIn(text->mapTo(box, QPoint()), text->size());
        EXPECT_GE(text->height(), text->heightForWidth(text->width())) << "the hint is cut";
        // Clear of the dashed outline and its rounded corners.
        EXPECT_TRUE(box->rect().adjusted(4, 4, -4, -4).contains(textIn)) << textIn.y() << "+" << textIn.height()
                                                                         << " in " << box->height();
        if (favorites->emptySymbol()->isVisible()) {
            QWidget* symbol = favorites->emptySymbol();
            EXPECT_LE(symbol->mapTo(box, QPoint(0, symbol->height())).y(), textIn.top());
        }
    }
}

#include "HomeViewTest.moc"

// A card kept as an image while the panel is closed: its timeline goes on ticking hidden, and the
// image stays current while the ticks change nothing it shows; the card shown again, or one built
// now, looks like the image exactly then.
TEST(HomeCards, AHiddenCardsTicksStaleItsKeptImageOnlyWhenWhatItShowsChanges) {
    enum class Card { focus, agenda };
    struct Case {
        const char* name;
        Card card;
        std::function<void(HomeWorld&)> setUp;
        double hiddenFor;  // seconds, through several of the card's ticks
        bool changed;
    };
    auto event = [](HomeWorld& w, const QString& title, int inSeconds) {
        w.calendarStore.setCalendars({{"home", "Pessoal", std::nullopt, true}});
        CalendarStore::Event e;
        e.id = title;
        e.calendarID = "home";
        e.title = title;
        e.start = w.clock.now().addSecs(inSeconds);
        e.end = e.start.addSecs(1800);
        w.calendarStore.addEvent(e);
    };
    const Case cases[] = {
        {"idle focus session", Card::focus, [](HomeWorld&) {}, 5.5, false},
        {"running focus session", Card::focus, [](HomeWorld& w) { w.timers.startPomodoro(); }, 5.5, true},
        {"running countdown", Card::focus, [](HomeWorld& w) { w.timers.startTimer(245); }, 3.5, true},
        {"event tomorrow", Card::agenda, [&](HomeWorld& w) { event(w, "Amanhã", 26 * 3600); }, 125, false},
        {"event in ten minutes, within its minute", Card::agenda,
         [&](HomeWorld& w) { event(w, "Daily", 10 * 60 + 45); }, 35, false},
        {"event in ten minutes, the minute rolls over", Card::agenda,
         [&](HomeWorld& w) { event(w, "Daily", 10 * 60 + 45); }, 65, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HomeWorld w;
        c.setUp(w);
        const QSize size = c.card == Card::focus ? QSize(158, 170) : QSize(250, 170);
        auto make = [&]() -> std::unique_ptr<QWidget> {
            if (c.card == Card::focus)
                return std::make_unique<FocusCard>(w.timers, w.settings, w.clock, w.context());
            return std::make_unique<AgendaCard>(w.calendar, &w.meetings, w.clock, w.context());
        };
        auto card = w.shown(make(), size);
        if (c.card == Card::agenda) {
            for (int i = 0; i < 10 && static_cast<AgendaCard*>(card.get())->rowTexts().empty(); ++i) w.settle();
            ASSERT_EQ(static_cast<AgendaCard*>(card.get())->rowTexts().size(), 1u);
        }
        kit::ContentImage image;
        image.watch(card.get(), QStringLiteral("home"));
        image.keep(card->grab(), {});
        ASSERT_TRUE(image.showsNewView());

        card->hide();
        w.clock.advance(c.hiddenFor);
        w.settle();
        EXPECT_EQ(!image.showsNewView(), c.changed) << image.reports() << " reports";
        auto fresh = w.shown(make(), size);
        EXPECT_EQ(fresh->grab().toImage() != image.snapshot().toImage(), c.changed);

        card->show();
        w.settle();
        EXPECT_EQ(!image.showsNewView(), c.changed);
        EXPECT_EQ(card->grab().toImage() != image.snapshot().toImage(), c.changed);
    }
}
