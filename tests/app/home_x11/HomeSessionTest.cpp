// The Home tab of the running application over the desktop session: the row as a user first sees
// it (the welcome card, every card empty, wider than the panel), busy, the application picker,
// and favourites made by dropping a desktop entry on the notch from another application (a real
// XDND drag) and started with a click. The pictures are written beside the test binary
// (tests/home_x11/), in the dark and the light palette.

#include "app/AppDelegate.h"
#include "app/AppServices.h"
#include "core/clipboard/ClipboardStore.h"
#include "core/files/CaptureStore.h"
#include "core/notes/NotesStore.h"
#include "core/settings/SettingsStore.h"
#include "core/timers/TimerCenter.h"
#include "support/SessionApplication.h"
#include "support/TestEnvironment.h"
#include "support/X11Client.h"
#include "support/X11Drag.h"
#include "system/apps/FavoriteApps.h"
#include "ui/kit/AppPicker.h"
#include "ui/kit/NotchIconButton.h"
#include "ui/modules/home/FavoritesCard.h"
#include "ui/modules/home/HomeView.h"
#include "ui/modules/home/WelcomeCard.h"
#include "ui/notch/NotchCoordinator.h"
#include "ui/notch/NotchViewModel.h"
#include "ui/notch/NotchWindowController.h"
#include "ui/views/NotchRootView.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QStandardPaths>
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
