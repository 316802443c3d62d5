// The Home tab of the running application over the desktop session: the row as a user first sees
// it (the welcome card, every card empty, wider than the panel), busy, the application picker,
// the captures card while a screen recording runs, and favourites made by dropping a desktop entry on the notch from another application (a real
// XDND drag) and started with a click. The pictures are written beside the test binary
// (tests/home_x11/), in the dark and the light palette.

#include "app/AppDelegate.h"
#include "app/AppServices.h"
#include "core/clipboard/ClipboardStore.h"
#include "core/files/CaptureStore.h"
#include "core/files/ShelfStore.h"
#include "core/notes/NotesStore.h"
#include "core/settings/SettingsStore.h"
#include "core/timers/TimerCenter.h"
#include "support/SessionApplication.h"
#include "support/TestEnvironment.h"
#include "support/X11Client.h"
#include "support/X11Drag.h"
#include "system/apps/FavoriteApps.h"
#include "system/capture/CaptureActions.h"
#include "ui/kit/AppPicker.h"
#include "ui/kit/NotchActionButton.h"
#include "ui/kit/NotchIconButton.h"
#include "ui/kit/NotchPalette.h"
#include "ui/kit/Text.h"
#include "ui/modules/home/CapturesHomeCard.h"
#include "ui/modules/home/FavoritesCard.h"
#include "ui/modules/home/HomeView.h"
#include "ui/modules/home/ShelfHomeCard.h"
#include "ui/modules/home/WelcomeCard.h"
#include "ui/notch/ModuleContext.h"
#include "ui/notch/NotchCoordinator.h"
#include "ui/notch/NotchViewModel.h"
#include "ui/notch/NotchWindowController.h"
#include "ui/panel/NotchRootView.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QStandardPaths>
#include <QPainter>
#include <QTimer>

#include <gtest/gtest.h>

using namespace velto;

namespace {

const QRect kSource(300, 600, 200, 200);

QImage shot(const QString& name) {
    QImage img = test::screenshot(QStringLiteral("home_x11"), name);
    EXPECT_FALSE(img.isNull()) << name.toStdString();
    return img;
}

QString applications() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/applications");
}

// A desktop entry whose command touches `marker`.
QString installEntry(const QString& id, const QString& name, const QString& marker,
                     const QString& folder = applications()) {
    const QString path = folder + QLatin1Char('/') + id + QStringLiteral(".desktop");
    test::writeAll(path, QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nIcon=utilities-terminal\n"
                                        "Exec=touch \"%2\"\n")
                             .arg(name, marker)
                             .toUtf8());
    return path;
}

// The cards' days and times as the program writes them for its users, whatever this session's
// language.
struct BrazilianDates {
    BrazilianDates() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }
    ~BrazilianDates() { QLocale::setDefault(previous); }
    QLocale previous;
};

void settle(test::SessionApplication& app) {
    EXPECT_TRUE(test::waitFor([&] { return !app.root()->isShapeAnimating(); }));
    QTest::qWait(600);
}

}  // namespace

// Another application: a window that drags the files of VELTO_DRAG_URLS as a file list alone.
TEST(Helper, EntrySource) {
    if (!test::isHelper("Helper.EntrySource")) GTEST_SKIP() << "another application for the Home tests";
    test::serveDragSource(kSource, [] {
        QList<QUrl> files;
        for (const QString& line : qEnvironmentVariable("VELTO_DRAG_URLS").split('\n', Qt::SkipEmptyParts))
            files << QUrl(line);
        auto* data = new QMimeData;
        data->setUrls(files);
        return data;
    });
}

class HomeInNotch : public ::testing::TestWithParam<const char*> {
    BrazilianDates m_dates;
};

TEST_P(HomeInNotch, TheRowFirstEmptyThenBusyAndThePicker) {
    const QString theme = QString::fromLatin1(GetParam());
    ASSERT_EQ(test::run("xdotool", {"mousemove", "300", "600"}), 0);
    test::ScratchDir dir;
    for (const char* id : {"velto-editor", "velto-terminal", "velto-mapas"})
        installEntry(id, QString::fromLatin1(id).mid(6), dir.file(id));
    test::SessionApplication app(theme, R"("hiddenHomeCards": [])");
    AppServices& services = *app.delegate->services();
    services.settings().update([](AppSettings& s) { s.hasCompletedOnboarding = false; });
    HomeView* view = app.openModule<HomeView>(QStringLiteral("home"));
    ASSERT_NE(view, nullptr);
    // The panel opened on the first tab.
    EXPECT_EQ(app.window()->model().selectedModuleID(), QStringLiteral("home"));
    EXPECT_TRUE(view->isScrolling()) << "every card and the welcome card are wider than the panel";
    ASSERT_NE(view->welcomeCard(), nullptr);
    settle(app);
    shot(theme + "-1-welcome-and-empty-cards");
    for (int i = 0; i < 3; ++i) {
        view->page(+1);
        QTest::qWait(450);
    }
    settle(app);
    shot(theme + "-2-empty-cards-end");

    // Busy: favourites, a running countdown and pomodoro, tasks, notes, copies and a capture.
    services.favorites().add({QUrl::fromLocalFile(applications() + "/velto-editor.desktop"),
                              QUrl::fromLocalFile(applications() + "/velto-terminal.desktop"),
                              QUrl::fromLocalFile(applications() + "/velto-mapas.desktop")});
    services.timers().startTimer(245, QStringLiteral("Chá"));
    services.timers().startPomodoro();
    services.notes().createNote(QStringLiteral("Ideias para o fim de semana"));
    services.notes().addTask(QStringLiteral("Enviar relatório"), services.clock().now().addSecs(-3600));
    services.notes().addTask(QStringLiteral("Ligar para a Ana"), services.clock().now().addSecs(7200));
    for (const char* text : {"https://exemplo.com.br/receita", "#FF8800", "Texto copiado\nem duas linhas"})
        services.clipboard().add(ClipItem::make(ClipKind::text, QString::fromUtf8(text), std::nullopt, std::nullopt,
                                                std::nullopt, std::nullopt, std::nullopt,
                                                QStringLiteral("t:") + QString::fromUtf8(text), services.clock().now()));
    const QString capture = dir.file("Captura de tela.png");
    test::writeAll(capture, "png");
    services.captures().add(
        CaptureItem(CaptureItem::Kind::screenshot, capture, services.clock().now().addSecs(-12 * 60)));
    // The welcome card's "Começar" ends the first run; the row goes on without it.
    view->setPosition(0, false);
    settle(app);
    ASSERT_NE(view->welcomeCard(), nullptr);
    test::SessionApplication::click(view->welcomeCard()->beginButton());
    ASSERT_TRUE(test::waitFor([&] { return view->welcomeCard() == nullptr; }));
    EXPECT_TRUE(services.settings().settings().hasCompletedOnboarding);
    EXPECT_TRUE(services.commands().isPanelOpen());
    view->setPosition(0, false);
    settle(app);
    // The focus card, active, comes right after the music card; the overdue task brings the notes.
    ASSERT_GE(view->shownCards().size(), 3u);
    EXPECT_EQ(view->shownCards()[0], HomeCard::music);
    EXPECT_EQ(view->shownCards()[1], HomeCard::focus);
    EXPECT_EQ(view->shownCards()[2], HomeCard::notes);
    shot(theme + "-3-busy-start");
    for (int i = 0; i < 4; ++i) {
        view->page(+1);
        QTest::qWait(450);
    }
    settle(app);
    shot(theme + "-4-busy-end");

    // The picker, over the panel, which stays open under it.
    view->setPosition(0, false);
    auto* favorites = qobject_cast<FavoritesCard*>(view->cardView(HomeCard::favorites));
    ASSERT_NE(favorites, nullptr);
    bool seen = false;
    QTimer::singleShot(1200, [&] {
        auto* picker = qobject_cast<kit::AppPicker*>(QApplication::activeModalWidget());
        if (!picker) return;
        seen = picker->list()->count() >= 3 && picker->list()->currentRow() == 0;
        QTest::keyClicks(picker->filterField(), "mapas");
        QTest::qWait(300);
        shot(theme + "-5-picker");
        EXPECT_TRUE(services.commands().isPanelOpen());
        QTest::keyClick(picker->filterField(), Qt::Key_Escape);
    });
    favorites->addButton()->click();
    EXPECT_TRUE(seen);
    EXPECT_EQ(services.settings().settings().favoriteApps.size(), 3u);  // cancelled: nothing added
}

// A recording started elsewhere makes the captures card active: it comes right after the music
// card with the recording's status and buttons, which pause, resume and stop it.
TEST_P(HomeInNotch, ARecordingPutsTheCapturesCardFirstWithItsButtons) {
    const QString theme = QString::fromLatin1(GetParam());
    ASSERT_EQ(test::run("xdotool", {"mousemove", "300", "600"}), 0);
    // Earlier tests leave the session's sink turned down or muted.
    ASSERT_EQ(test::run("pactl", {"set-default-sink", "velto_null"}), 0);
    ASSERT_EQ(test::run("pactl", {"set-sink-mute", "velto_null", "0"}), 0);
    ASSERT_EQ(test::run("pactl", {"set-sink-volume", "velto_null", "100%"}), 0);
    test::SessionApplication app(theme, R"("hiddenHomeCards": [], "recordSystemAudio": true, "studioMode": false)");
    AppServices& services = *app.delegate->services();
    services.settings().update([](AppSettings& s) { s.hasCompletedOnboarding = true; });
    ScreenRecorder& recorder = services.recorder();
    const std::vector<ScreenInfo> screens = services.screens().screens();
    ASSERT_FALSE(screens.empty());
    services.captureActions().startRecording(RecordingTarget::display(screens.front().id));
    ASSERT_TRUE(test::waitFor([&] { return recorder.state() == ScreenRecorder::State::recording; }, 10000));

    HomeView* view = app.openModule<HomeView>(QStringLiteral("home"));
    ASSERT_NE(view, nullptr);
    ASSERT_GE(view->shownCards().size(), 2u);
    EXPECT_EQ(view->shownCards()[0], HomeCard::music);
    EXPECT_EQ(view->shownCards()[1], HomeCard::captures);
    auto* card = qobject_cast<CapturesHomeCard*>(view->cardView(HomeCard::captures));
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->recordingContent()->isVisible());
    EXPECT_FALSE(card->buttons()[0]->isVisible());
    EXPECT_EQ(card->stateText()->text(), "Gravando");
    EXPECT_EQ(card->stopButton()->accessibleName(), "Parar");
    EXPECT_EQ(card->pauseButton()->accessibleName(), "Pausar");
    settle(app);
    QTest::qWait(1200);  // a second's tick of the status line
    EXPECT_TRUE(card->elapsedText()->text().startsWith("0:0")) << card->elapsedText()->text().toStdString();
    shot(theme + "-7-recording");

    test::SessionApplication::click(card->pauseButton());
    ASSERT_TRUE(test::waitFor([&] { return recorder.state() == ScreenRecorder::State::paused; }, 10000));
    ASSERT_TRUE(test::waitFor([&] { return card->pauseButton()->accessibleName() == "Retomar"; }));
    EXPECT_EQ(card->stateText()->text(), "Pausado");
    EXPECT_EQ(view->shownCards()[1], HomeCard::captures);  // paused, still going on
    QTest::qWait(600);
    shot(theme + "-8-recording-paused");

    test::SessionApplication::click(card->pauseButton());
    ASSERT_TRUE(test::waitFor([&] { return recorder.state() == ScreenRecorder::State::recording; }, 10000));
    ASSERT_TRUE(test::waitFor([&] { return card->pauseButton()->accessibleName() == "Pausar"; }));
    QTest::qWait(1000);
    test::SessionApplication::click(card->stopButton());
    ASSERT_TRUE(test::waitFor([&] { return services.captures().items().size() == 1; }, 60000));
    EXPECT_EQ(services.captures().items().front().kind, CaptureItem::Kind::recording);
    ASSERT_TRUE(test::waitFor([&] { return !card->recordingContent()->isVisible(); }));
    EXPECT_TRUE(card->buttons()[0]->isVisible());
    EXPECT_EQ(view->shownCards().back(), HomeCard::captures);  // back at its place
    EXPECT_FALSE(recorder.lastError()) << recorder.lastError()->toStdString();
}

INSTANTIATE_TEST_SUITE_P(Themes, HomeInNotch, ::testing::Values("dark", "light"));

// A desktop entry dragged from another application onto the notch becomes a favourite and Home
// opens; a click on it starts the application and closes the panel. An entry from Downloads is
// not an installed application and is not added.
TEST(HomeSession, AnEntryDroppedOnTheNotchBecomesAFavouriteThatStartsWithAClick) {
    BrazilianDates dates;
    ASSERT_EQ(test::run("xdotool", {"mousemove", "300", "600"}), 0);
    test::ScratchDir dir;
    const QString marker = dir.file("calculadora aberta");
    const QString entry = installEntry("velto-calculadora", "Calculadora", marker);
    const QString downloads = QStandardPaths::writableLocation(QStandardPaths::HomeLocation) + "/Downloads";
    QDir().mkpath(downloads);
    const QString foreign = installEntry("velto-baixado", "Baixado", dir.file("baixado aberto"), downloads);
    test::SessionApplication app("dark");
    AppServices& services = *app.delegate->services();
    ASSERT_TRUE(test::waitFor([&] { return app.root() && app.window()->panel().isVisible(); }));

    const auto drop = [&](const QString& file) {
        auto source = test::startHelper("Helper.EntrySource", {{"VELTO_DRAG_URLS", QUrl::fromLocalFile(file).toString()}});
        QByteArray said;
        EXPECT_TRUE(test::waitForLine(*source, "ready", said));
        test::Hand hand;
        hand.pressAndWalkToNotch(kSource);
        // A loaded machine may still be growing the drop target when the hand arrives; a release
        // before it holds still can miss it.
        EXPECT_TRUE(test::waitFor([&] { return app.window()->model().presentation() == NotchPresentation::dropTarget(); },
                                  10000));
        EXPECT_TRUE(test::waitFor([&] { return !app.root()->isShapeAnimating(); }, 10000));
        hand.step({960, 40}, 300);
        hand.step({960, 44}, 300);
        hand.release();
        EXPECT_TRUE(test::waitForLine(*source, "dropped", said)) << said.toStdString();
        source->waitForFinished(8000);
    };

    drop(foreign);
    QTest::qWait(800);
    EXPECT_TRUE(services.settings().settings().favoriteApps.empty());
    if (services.commands().isPanelOpen()) {
        ASSERT_EQ(test::run("xdotool", {"key", "Escape"}), 0);
        ASSERT_TRUE(test::waitFor([&] { return !services.commands().isPanelOpen(); }));
    }

    drop(entry);
    ASSERT_TRUE(test::waitFor([&] { return services.settings().settings().favoriteApps.size() == 1u; }));
    EXPECT_EQ(services.settings().settings().favoriteApps.front(), entry);
    ASSERT_TRUE(test::waitFor([&] { return services.commands().isPanelOpen(); }));
    EXPECT_EQ(app.window()->model().selectedModuleID(), QStringLiteral("home"));
    HomeView* view = nullptr;
    ASSERT_TRUE(test::waitFor([&] { return (view = test::findIn<HomeView>(app.root())) && view->isVisible(); }));
    auto* favorites = qobject_cast<FavoritesCard*>(view->cardView(HomeCard::favorites));
    ASSERT_NE(favorites, nullptr);
    ASSERT_EQ(favorites->buttons().size(), 1u);
    EXPECT_EQ(favorites->buttons().front()->accessibleName(), QStringLiteral("Calculadora"));
    settle(app);
    shot("dark-6-dropped-favourite");

    test::SessionApplication::click(favorites->buttons().front());
    EXPECT_TRUE(test::waitFor([&] { return QFile::exists(marker); }, 8000)) << "its Exec ran";
    EXPECT_TRUE(test::waitFor([&] { return !services.commands().isPanelOpen(); }));
    EXPECT_FALSE(QFile::exists(dir.file("baixado aberto")));
}

namespace {
const QRect kShelfTarget(1250, 500, 300, 300);

// The card on the notch palette's ground, in a window of its own: the Home row never shows it.
struct CardWindow : QWidget {
    CardWindow() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::BypassWindowManagerHint) {}
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), kit::paletteOf(this).background); }
};
}  // namespace

// Another application taking drops, for the shelf card's tiles.
TEST(Helper, ShelfTarget) {
    if (!test::isHelper("Helper.ShelfTarget")) GTEST_SKIP() << "another application for the Home tests";
    test::serveDropTarget(kShelfTarget);
}

// The shelf card's tiles of a link and of a text drag out to another application, which reads the
// link's address as text/uri-list and text/plain and the text as text/plain. The card is pictured
// in both palettes (home_x11/shelf-card-*.png).
TEST(HomeSession, TheShelfCardsLinkAndTextTilesDragOutToAnotherApplication) {
    ASSERT_EQ(test::run("xdotool", {"mousemove", "300", "900"}), 0);
    test::SessionApplication app("dark");
    AppServices& services = *app.delegate->services();
    const QString text = QStringLiteral("Ligar para a Ana às 15h\nlevar o contrato");
    const QUrl link(QStringLiteral("https://exemplo.com.br/receita?porção=2"));
    services.shelf().addText(text);
    services.shelf().addLink(link);
    CardWindow window;
    window.setGeometry(200, 300, 290, 210);
    ModuleContext context({}, services.commands());
    auto* card = new ShelfHomeCard(services.shelf(), services.settings(), services.workspace(), context, &window);
    card->setGeometry(20, 20, 250, 170);
    for (const bool dark : {true, false}) {
        kit::installPalette(&window, dark ? kit::NotchPalette::dark() : kit::NotchPalette::light());
        window.show();
        window.update();
        ASSERT_TRUE(test::waitFor([&] { return window.windowHandle() && window.windowHandle()->isExposed(); }));
        QTest::qWait(300);
        shot(dark ? "shelf-card-dark" : "shelf-card-light");
    }
    ASSERT_EQ(card->tiles().size(), 2u);

    struct Case {
        const char* name;
        ShelfMini* tile;
        QByteArray uriList, plain;
    };
    const Case cases[] = {{"link", card->tiles()[0], link.toEncoded() + "\\n", link.toString().toUtf8()},
                          {"text", card->tiles()[1], QByteArray(), QStringLiteral("Ligar para a Ana às 15h\\nlevar o contrato").toUtf8()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto target = test::startHelper("Helper.ShelfTarget", {});
        QByteArray said;
        ASSERT_TRUE(test::waitForLine(*target, "ready", said));
        const QPoint from = c.tile->mapToGlobal(c.tile->rect().center());
        {
            test::Gesture hand({from, from + QPoint(12, -12), QPoint(800, 600), QPoint(1390, 640), QPoint(1400, 650)}, 150);
            ASSERT_TRUE(test::waitFor([&] { return hand.finished(); }, 20000));
        }
        ASSERT_TRUE(test::waitForLine(*target, "action", said)) << said.toStdString();
        EXPECT_TRUE(said.contains("\nuri-list " + c.uriList + "\n")) << said.toStdString();
        EXPECT_TRUE(said.contains("\nplain " + c.plain + "\n")) << said.toStdString();
        EXPECT_TRUE(said.contains("text/plain")) << said.toStdString();
        EXPECT_EQ(c.uriList.isEmpty(), !said.contains("text/uri-list")) << said.toStdString();
        EXPECT_TRUE(said.contains("action 1")) << "a copy";
        target->waitForFinished(5000);
    }
    EXPECT_EQ(services.shelf().items().size(), 2) << "nothing leaves the shelf";
}
