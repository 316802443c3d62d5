// The Agenda's views over the calendar service and an in-memory store: the connection view and
// the switch to the agenda, the scope and the selected day, the editor, the row actions, and an
// idle agenda that only keeps its banner's minute tick.

#include "core/activity/ActivityCenter.h"
#include "core/calendar/CalendarTestSupport.h"
#include "core/support/Clock.h"
#include "platform/memory/MemoryCalendarStore.h"
#include "platform/memory/MemoryWorkspace.h"
#include "system/calendar/CalendarService.h"
#include "system/context/MeetingActions.h"
#include "system/permissions/PermissionsCenter.h"
#include "ui/kit/NotchActionButton.h"
#include "ui/kit/NotchIconButton.h"
#include "ui/kit/TimelineClock.h"
#include "ui/kit/Animation.h"
#include "ui/kit/NotchSegmented.h"
#include "ui/kit/Text.h"
#include "ui/kit/NotchTextField.h"
#include "ui/kit/NotchPalette.h"
#include "support/Pixels.h"
#include "ui/modules/calendar/CalendarConnectView.h"
#include "ui/modules/calendar/CalendarControls.h"
#include "ui/modules/calendar/CalendarModule.h"
#include "ui/modules/calendar/CalendarView.h"
#include "ui/modules/calendar/DayAgenda.h"
#include "ui/modules/calendar/DayCell.h"
#include "ui/modules/calendar/EventEditor.h"
#include "ui/calendar/GoogleCalendarWindow.h"
#include "ui/modules/calendar/MonthGrid.h"
#include "ui/modules/calendar/NextEventBanner.h"
#include "ui/modules/calendar/WeekStrip.h"
#include "ui/notch/ModuleContext.h"
#include "ui/support/AppCommands.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <ctime>

using namespace velto;

namespace {

QDateTime local(int y, int mo, int d, int h, int mi = 0) { return QDateTime(QDate(y, mo, d), QTime(h, mi)); }

struct AgendaTest : ::testing::Test {
    test::SystemZone zone{"America/Sao_Paulo"};
    QLocale previousLocale;
    ManualClock clock{local(2026, 3, 10, 10, 0).toUTC()};
    MemoryCalendarStore store;
    MemoryWorkspace workspace;
    ActivityCenter activity{std::nullopt, 30, clock};
    PermissionsCenter permissions{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    std::unique_ptr<CalendarService> service;
    std::unique_ptr<MeetingActions> meetings;

    AgendaTest() {
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        store.setCalendars({{"home", "Pessoal", std::nullopt, true}, {"holidays", "Feriados", std::nullopt, false}});
        store.defaultCalendarID = "home";
        service = std::make_unique<CalendarService>(
            store, std::nullopt, [](const QUrl&, QObject*, std::function<void(CalendarService::DownloadResult)>) {}, clock);
        meetings = std::make_unique<MeetingActions>(activity, workspace, clock);
    }
    ~AgendaTest() override { QLocale::setDefault(previousLocale); }

    void add(const QString& id, const QString& title, const QDateTime& start, int minutes,
             const QString& calendar = "home", std::optional<QString> url = {}) {
        CalendarStore::Event e;
        e.id = id;
        e.calendarID = calendar;
        e.title = title;
        e.start = start.toUTC();
        e.end = start.toUTC().addSecs(60 * minutes);
        e.url = std::move(url);
        store.addEvent(e);
    }
    static void settle() {
        for (int i = 0; i < 6; ++i) QCoreApplication::processEvents();
    }
    std::unique_ptr<AgendaView> agenda() {
        auto view = std::make_unique<AgendaView>(*service, *meetings, clock);
        kit::installPalette(view.get(), kit::NotchPalette::dark());
        view->resize(1140, 300);
        view->show();
        settle();
        return view;
    }
};

}  // namespace

TEST_F(AgendaTest, TheModuleShowsTheConnectionViewUntilThereIsSomethingToRead) {
    store.setAccess(PermissionStatus::notDetermined());
    CalendarModule module(*service, *meetings, permissions, clock);
    EXPECT_EQ(module.id(), "calendar");
    EXPECT_EQ(module.title(), "Agenda");
    EXPECT_EQ(module.symbol(), "calendar");
    EXPECT_EQ(module.permissions(), std::vector<PermissionKind>{PermissionKind::calendar});
    EXPECT_EQ(module.contentWidth(), 640.0);

    std::unique_ptr<QWidget> view(module.makeView(ModuleContext({}, noAppCommands())));
    auto* root = qobject_cast<CalendarRootView*>(view.get());
    ASSERT_NE(root, nullptr);
    ASSERT_NE(root->connectView(), nullptr);
    EXPECT_EQ(root->agenda(), nullptr);
    EXPECT_EQ(root->connectView()->heading()->text(), "Conecte sua agenda");

    // The desktop's calendars, asked for from the view: the agenda replaces it in place.
    root->connectView()->accessButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return root->agenda() != nullptr; }, 2000));
    EXPECT_EQ(root->connectView(), nullptr);
    EXPECT_EQ(store.accessRequests, 1);
    EXPECT_EQ(module.contentWidth(), std::nullopt);
}

TEST_F(AgendaTest, AFreshAgendaShowsThisMonthTodayAndTheBannerForTheNextMeeting) {
    // The morning's meeting has ended: its link no longer gets a join button.
    add("past", "Stand-up", local(2026, 3, 10, 8, 0), 15, "home", QStringLiteral("https://meet.google.com/abc-defg-hij"));
    add("zoom", "Revisão", local(2026, 3, 10, 10, 25), 30, "home", QStringLiteral("https://acme.zoom.us/j/1"));
    settle();
    auto view = agenda();
    EXPECT_EQ(view->scope(), CalendarScope::month);
    EXPECT_EQ(view->selectedDay(), QDate(2026, 3, 10));
    ASSERT_NE(view->monthGrid(), nullptr);
    EXPECT_EQ(view->monthGrid()->month(), QDate(2026, 3, 1));
    EXPECT_EQ(view->monthGrid()->title()->text(), "março de 2026");
    EXPECT_EQ(view->monthGrid()->weekdayHeader(), (QStringList{"D", "S", "T", "Q", "Q", "S", "S"}));
    const auto& cells = view->monthGrid()->cells();
    ASSERT_EQ(cells.size(), 42u);
    EXPECT_EQ(cells.front()->look().day, QDate(2026, 3, 1));
    const DayCell* today = cells[9];
    EXPECT_TRUE(today->look().isToday && today->look().selected && today->look().busy);
    EXPECT_EQ(today->numberColor(), QColor(Qt::black)) << "dark number on the dark theme's light circle";
    EXPECT_FALSE(cells[10]->look().busy);
    EXPECT_FALSE(cells[41]->look().inMonth);

    ASSERT_EQ(view->dayAgenda()->rows().size(), 2u);
    EXPECT_EQ(view->dayAgenda()->title()->text(), "terça-feira, 10 de março");
    EXPECT_TRUE(view->dayAgenda()->rows()[0]->isDimmed());
    EXPECT_FALSE(view->dayAgenda()->rows()[1]->isDimmed());
    EXPECT_TRUE(view->dayAgenda()->rows()[0]->joinButton()->isHidden());
    EXPECT_FALSE(view->dayAgenda()->rows()[1]->joinButton()->isHidden());

    NextEventBanner* banner = view->banner();
    ASSERT_TRUE(banner->isShown());
    EXPECT_EQ(banner->statusText()->text(), "em 25 min");
    EXPECT_FALSE(banner->joinButton()->isHidden());
    EXPECT_TRUE(banner->timerButton()->isHidden());
    EXPECT_EQ(banner->joinButton()->toolTip(), "Entrar no Zoom e contar a duração da reunião");

    // The banner moves on at the minute boundary by itself.
    clock.advance(60);
    EXPECT_EQ(banner->statusText()->text(), "em 24 min");
    clock.advance(24 * 60);
    EXPECT_EQ(banner->statusText()->text(), "Agora");
}

TEST_F(AgendaTest, ScopeAndMonthNavigationKeepTheSelectedDay) {
    add("a", "Plantão", local(2026, 4, 2, 9, 0), 60);
    settle();
    auto view = agenda();
    MonthGrid* grid = view->monthGrid();
    grid->nextButton()->click();
    EXPECT_EQ(grid->month(), QDate(2026, 4, 1));
    EXPECT_EQ(view->selectedDay(), QDate(2026, 3, 10)) << "the chevrons only move the month";
    // A day of the neighbouring month (first row of April: 29 March ... 4 April).
    DayCell* cell = grid->cells()[4];
    ASSERT_EQ(cell->look().day, QDate(2026, 4, 2));
    EXPECT_TRUE(cell->look().busy);
    cell->click();
    EXPECT_EQ(view->selectedDay(), QDate(2026, 4, 2));
    EXPECT_EQ(grid->month(), QDate(2026, 4, 1));
    EXPECT_EQ(view->dayAgenda()->rows().size(), 1u);
    grid->cells()[0]->click();
    EXPECT_EQ(view->selectedDay(), QDate(2026, 3, 29));
    EXPECT_EQ(grid->month(), QDate(2026, 4, 1)) << "a day of another month does not turn the page";

    view->scopePicker()->segmentClicked(1);
    ASSERT_NE(view->weekStrip(), nullptr);
    EXPECT_EQ(view->monthGrid(), nullptr);
    EXPECT_EQ(view->selectedDay(), QDate(2026, 3, 29));
    EXPECT_EQ(view->weekStrip()->title()->text(), "Semana 14");
    EXPECT_EQ(view->weekStrip()->rows()[4]->look().count, 1);
    EXPECT_EQ(view->weekStrip()->rows()[4]->look().text, "qui., 2");
    view->scopePicker()->segmentClicked(0);
    ASSERT_NE(view->monthGrid(), nullptr);
    EXPECT_EQ(view->monthGrid()->month(), QDate(2026, 3, 1)) << "a new grid opens on this month";
}

TEST_F(AgendaTest, TheWeekArrowsMoveTheDayBySevenAcrossTheYear) {
    clock.setNow(local(2026, 12, 30, 10, 0).toUTC());
    auto view = agenda();
    view->setScope(CalendarScope::week);
    WeekStrip* week = view->weekStrip();
    ASSERT_NE(week, nullptr);
    EXPECT_EQ(week->title()->text(), "Semana 1") << "the week holding 1 January";
    EXPECT_TRUE(week->rows()[3]->look().isToday);
    week->nextButton()->click();
    EXPECT_EQ(view->selectedDay(), QDate(2027, 1, 6));
    EXPECT_EQ(week->title()->text(), "Semana 2");
    week->previousButton()->click();
    week->previousButton()->click();
    EXPECT_EQ(view->selectedDay(), QDate(2026, 12, 23));
    EXPECT_EQ(week->title()->text(), "Semana 52");
}

TEST_F(AgendaTest, TheEditorRefusesABlankTitleSavesTrimmedAndKeepsTheDraftOnAFailure) {
    auto view = agenda();
    view->newEventButton()->click();
    EventEditor* editor = view->editor();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(view->cornerButtons()->isHidden());
    EXPECT_EQ(editor->heading()->text(), "Novo compromisso");
    EXPECT_EQ(editor->draft().start, local(2026, 3, 10, 10, 30));
    EXPECT_EQ(editor->draft().minutes, 30);
    EXPECT_EQ(editor->calendarLine()->text(), "Calendário: Pessoal");
    EXPECT_EQ(editor->durationPicker()->label(), "30 min");

    QTest::keyClicks(editor->titleField()->editor(), "   ");
    editor->saveButton()->click();
    EXPECT_EQ(editor->error(), "Dê um título ao compromisso.");
    EXPECT_FALSE(editor->errorText()->isHidden());
    EXPECT_EQ(store.writes, 0);

    QTest::keyClicks(editor->titleField()->editor(), "Cafe com a equipe ");
    editor->durationPicker()->choose(90);
    QTest::keyClick(editor->titleField()->editor(), Qt::Key_Return);  // Return saves too
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->editor() == nullptr; }, 2000));
    ASSERT_EQ(store.storedEvents().size(), 1u);
    const auto& saved = store.storedEvents().front();
    EXPECT_EQ(saved.title, "Cafe com a equipe");
    EXPECT_EQ(saved.start, local(2026, 3, 10, 10, 30));
    EXPECT_EQ(saved.end, local(2026, 3, 10, 12, 0));
    EXPECT_FALSE(view->cornerButtons()->isHidden());
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->dayAgenda()->rows().size() == 1; }, 2000));

    // Editing an event deleted meanwhile: the service's text, the draft as typed.
    EventRow* row = view->dayAgenda()->rows().front();
    std::unique_ptr<QMenu> menu(row->makeMenu());
    QStringList titles;
    for (QAction* a : menu->actions()) titles << a->text();
    EXPECT_EQ(titles, (QStringList{"Nota da reunião", "Cronometrar a reunião", "Editar", "Excluir", "Abrir no Calendário"}));
    menu->actions()[2]->trigger();
    editor = view->editor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->heading()->text(), "Editar compromisso");
    EXPECT_TRUE(editor->calendarLine()->isHidden());
    EXPECT_EQ(editor->durationPicker()->options().size(), 7u) << "90 is one of the seven";
    EXPECT_EQ(editor->durationPicker()->label(), "1 h 30");
    const QString id = saved.id;
    store.remove(id, {});
    settle();
    QTest::keyClicks(editor->titleField()->editor(), " 2");
    editor->saveButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor->error().has_value(); }, 2000));
    EXPECT_EQ(editor->error(), "Compromisso não encontrado.");
    EXPECT_EQ(editor->draft().title, "Cafe com a equipe 2");
    editor->cancelButton()->click();
    EXPECT_EQ(view->editing(), std::nullopt);
}

TEST_F(AgendaTest, RowAndBannerActionsGoThroughTheSharedMeetingActions) {
    add("m", "Daily", local(2026, 3, 10, 9, 50), 30, "home", QStringLiteral("https://meet.google.com/abc-defg-hij"));
    add("h", "Feriado", local(2026, 3, 10, 11, 0), 30, "holidays");
    settle();
    auto view = agenda();
    ASSERT_EQ(view->dayAgenda()->rows().size(), 2u);
    EventRow* meeting = view->dayAgenda()->rows()[0];

    EXPECT_TRUE(workspace.opened.empty());
    EXPECT_TRUE(activity.live().isEmpty());
    meeting->joinButton()->click();
    ASSERT_EQ(workspace.opened.size(), 1u);
    EXPECT_EQ(workspace.opened.front(), QUrl("https://meet.google.com/abc-defg-hij"));
    ASSERT_EQ(activity.live().size(), 1);
    EXPECT_EQ(activity.live().front().title, "Daily");
    view->banner()->joinButton()->click();
    EXPECT_EQ(workspace.opened.size(), 2u);

    // A read-only calendar's event offers no edit and no delete; a failed delete shows nothing.
    std::unique_ptr<QMenu> menu(view->dayAgenda()->rows()[1]->makeMenu());
    for (QAction* a : menu->actions()) {
        EXPECT_NE(a->text(), "Editar");
        EXPECT_NE(a->text(), "Excluir");
    }
    menu->actions().back()->trigger();
    EXPECT_EQ(store.calendarAppOpened, 1);
    view->openCalendarButton()->click();
    EXPECT_EQ(store.calendarAppOpened, 2);
}

TEST_F(AgendaTest, AnIdleAgendaKeepsOnlyItsBannersMinuteTick) {
    add("zoom", "Revisão", local(2026, 3, 10, 10, 25), 30, "home", QStringLiteral("https://acme.zoom.us/j/1"));
    settle();
    auto view = agenda();
    QTest::qWait(1500);  // the entrance of the rows and anything else that moves, over
    EXPECT_EQ(clock.pendingCount(), 1);
    EXPECT_TRUE(view->banner()->minuteTick()->isRunning());
    EXPECT_FALSE(kit::AnimationDriver::shared().isTicking());
    for (QTimer* timer : view->findChildren<QTimer*>()) EXPECT_FALSE(timer->isActive()) << timer->objectName().toStdString();
}

namespace {

// A connection window over a service whose downloads a test answers.
struct WindowTest : AgendaTest {
    std::map<QString, CalendarService::DownloadResult> answers;

    WindowTest() {
        service = std::make_unique<CalendarService>(
            store, std::nullopt,
            [this](const QUrl& url, QObject* context, std::function<void(CalendarService::DownloadResult)> done) {
                const auto found = answers.find(url.toString());
                CalendarService::DownloadResult result =
                    found != answers.end() ? found->second
                                           : CalendarService::DownloadResult(
                                                 std::unexpected(CalendarService::DownloadError{"Connection refused"}));
                QTimer::singleShot(0, context, [done, result] { done(result); });
            },
            clock);
    }
    ~WindowTest() override { delete GoogleCalendarWindow::current(); }
};

}  // namespace

TEST_F(WindowTest, OneWindowAtATimeAndANewOneStartsEmpty) {
    GoogleCalendarWindow::open(*service, true);
    GoogleCalendarView* window = GoogleCalendarWindow::current();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), "Conectar Google Agenda");
    EXPECT_EQ(window->size(), QSize(560, 470));
    window->setAddress("https://example.com/a.ics");
    GoogleCalendarWindow::open(*service, true);
    EXPECT_EQ(GoogleCalendarWindow::current(), window);
    EXPECT_EQ(window->address(), "https://example.com/a.ics");

    window->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return GoogleCalendarWindow::current() == nullptr; }, 2000));
    GoogleCalendarWindow::open(*service, false);
    ASSERT_NE(GoogleCalendarWindow::current(), nullptr);
    EXPECT_TRUE(GoogleCalendarWindow::current()->address().isEmpty());
}

// "Abrir Contas online" opens the desktop's online accounts; where the desktop has none, the
// window says so under the button instead of doing nothing.
TEST_F(WindowTest, OnlineAccountsTheDesktopLacksAreToldUnderTheButton) {
    GoogleCalendarWindow::open(*service, true);
    GoogleCalendarView* window = GoogleCalendarWindow::current();
    ASSERT_NE(window, nullptr);
    kit::NotchActionButton* openAccounts = nullptr;
    for (auto* button : window->findChildren<kit::NotchActionButton*>())
        if (button->title() == "Abrir Contas online") openAccounts = button;
    ASSERT_NE(openAccounts, nullptr);
    EXPECT_TRUE(window->noAccountsText()->isHidden());

    store.hasInternetAccounts = false;
    openAccounts->click();
    EXPECT_EQ(store.internetAccountsOpened, 1);
    EXPECT_TRUE(window->noAccountsText()->isVisibleTo(window));
    EXPECT_EQ(window->noAccountsText()->text(),
              "Este computador não tem Contas online. Use o endereço secreto iCal abaixo.");

    store.hasInternetAccounts = true;
    openAccounts->click();
    EXPECT_EQ(store.internetAccountsOpened, 2);
    EXPECT_TRUE(window->noAccountsText()->isHidden());
}

TEST_F(WindowTest, AddingClearsTheFormOnSuccessAndKeepsItWithTheReasonOnAFailure) {
    GoogleCalendarWindow::open(*service, true);
    GoogleCalendarView* window = GoogleCalendarWindow::current();
    EXPECT_TRUE(window->subscriptionsSection()->isHidden());
    EXPECT_FALSE(window->accessButton()->isHidden() && window->accessGranted()->isHidden());
    EXPECT_FALSE(window->accessGranted()->isHidden()) << "the in-memory store answers";

    window->setAddress(" \t ");
    EXPECT_FALSE(window->canAdd());
    EXPECT_FALSE(window->addButton()->isEnabled());

    window->setAddress("  https://example.com/down.ics ");
    window->setName("Trabalho");
    EXPECT_TRUE(window->canAdd());
    window->add();
    EXPECT_TRUE(window->isBusy());
    EXPECT_FALSE(window->canAdd()) << "adds do not overlap";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->isBusy(); }, 2000));
    EXPECT_EQ(window->errorText()->text(), "Connection refused");
    EXPECT_EQ(window->address(), "  https://example.com/down.ics ");
    EXPECT_EQ(window->name(), "Trabalho");

    answers["https://example.com/team.ics"] = QStringLiteral("BEGIN:VCALENDAR\r\nX-WR-CALNAME:Equipe\r\nEND:VCALENDAR\r\n");
    window->setAddress("webcal://example.com/team.ics");
    window->setName("");
    window->add();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->isBusy(); }, 2000));
    EXPECT_TRUE(window->address().isEmpty());
    EXPECT_TRUE(window->errorText()->isHidden());
    EXPECT_FALSE(window->subscriptionsSection()->isHidden());
    ASSERT_EQ(window->subscriptionList()->rows().size(), 1u);
    EXPECT_EQ(window->subscriptionList()->rows().front().name->text(), "Equipe");
    EXPECT_EQ(window->subscriptionList()->rows().front().caption->text(), "example.com");

    // A feed whose refresh fails shows the reason in place of its host; "Remover" takes it away.
    answers.erase("https://example.com/team.ics");
    bool done = false;
    service->reloadSubscriptions([&] { done = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 2000));
    EXPECT_EQ(window->subscriptionList()->rows().front().caption->text(), "Connection refused");
    window->subscriptionList()->rows().front().remove->click();
    EXPECT_TRUE(service->subscriptions().empty());
    EXPECT_TRUE(window->subscriptionsSection()->isHidden());
}

// Today's number stays inside its disc, whatever the day and however short the grid's rows get:
// no dark pixel of the number lies outside the light disc on its row.
TEST(DayCellLook, TodaysNumberStaysInsideItsDisc) {
    QWidget host;
    kit::installPalette(&host, kit::NotchPalette::dark());
    int checked = 0;
    for (const int day : {1, 8, 10, 16, 20, 28, 31})
        for (const QSize size : {QSize(19, 13), QSize(19, 15), QSize(19, 17), QSize(19, 21), QSize(26, 21), QSize(40, 21)}) {
            DayCell cell({QDate(2026, 12, day), true, false, false, true}, {}, &host);
            const QImage shown = test::render(&cell, size, QColor(128, 128, 128));
            int outside = 0, ink = 0;
            for (int y = 0; y < shown.height(); ++y) {
                int first = -1, last = -1;
                for (int x = 0; x < shown.width(); ++x)
                    if (qGray(shown.pixel(x, y)) > 200) {
                        if (first < 0) first = x;
                        last = x;
                    }
                for (int x = 0; x < shown.width(); ++x)
                    if (qGray(shown.pixel(x, y)) < 90) {
                        ++ink;
                        outside += first < 0 || x <= first || x >= last;
                    }
            }
            EXPECT_GT(ink, 5) << day << " at " << size.width() << "×" << size.height() << ": the number is drawn";
            EXPECT_EQ(outside, 0) << day << " at " << size.width() << "×" << size.height();
            ++checked;
        }
    EXPECT_EQ(checked, 42);
}
