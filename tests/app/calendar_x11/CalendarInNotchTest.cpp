// The Agenda in the running application, reached as a user reaches it (a click on the notch,
// then on its tab). The pictures (written beside the test binary, tests/calendar_x11/) use an
// in-memory calendar store, so that they show the same agenda on every run; the desktop's own
// calendars are Evolution Data Server, started on demand in the session, with python3-gi and
// ECal as the other program that writes and reads them; the alert goes to python3-dbusmock's
// notification server; the feed comes from a server on the loopback interface.

#include "app/AppDelegate.h"
#include "app/AppServices.h"
#include "core/settings/SettingsStore.h"
#include "core/support/Clock.h"
#include "platform/memory/MemoryCalendarStore.h"
#include "support/DBusMock.h"
#include "support/DesktopLaunch.h"
#include "support/SessionApplication.h"
#include "support/TestEnvironment.h"
#include "support/VeltoMachine.h"
#include "support/X11Client.h"
#include "system/calendar/CalendarService.h"
#include "ui/calendar/GoogleCalendarWindow.h"
#include "ui/kit/NotchActionButton.h"
#include "ui/kit/NotchIconButton.h"
#include "ui/kit/NotchSegmented.h"
#include "ui/kit/NotchTextField.h"
#include "ui/kit/Text.h"
#include "ui/modules/calendar/CalendarConnectView.h"
#include "ui/modules/calendar/CalendarView.h"
#include "ui/modules/calendar/DayAgenda.h"
#include "ui/modules/calendar/DayCell.h"
#include "ui/modules/calendar/EventEditor.h"
#include "ui/modules/calendar/MonthGrid.h"
#include "ui/modules/calendar/NextEventBanner.h"
#include "ui/modules/calendar/WeekStrip.h"
#include "ui/notch/ModuleRegistry.h"
#include "ui/notch/NotchCoordinator.h"
#include "ui/notch/NotchModule.h"
#include "ui/notch/NotchPanel.h"
#include "ui/notch/NotchWindowController.h"
#include "ui/panel/ExpandedContent.h"
#include "ui/panel/ModuleTab.h"
#include "ui/panel/NotchRootView.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUuid>

#include <xcb/xtest.h>

#include <gtest/gtest.h>

using namespace velto;

namespace {

QImage screenshot(const QString& name) {
    QImage img = test::screenshot(QStringLiteral("calendar_x11"), name);
    EXPECT_FALSE(img.isNull()) << name.toStdString();
    return img;
}

// A click at a point of a widget (its centre when none is given).
void click(QWidget* widget, QPoint at = {-1, -1}) {
    const QPoint global = widget->mapToGlobal(at.x() < 0 ? widget->rect().center() : at);
    test::SessionApplication::pointerTo(global.x(), global.y());
    QTest::qWait(150);
    ASSERT_EQ(test::run("xdotool", {"click", "1"}), 0);
}

QString supportFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Velto Deck");
}

// The application in Brazilian Portuguese, over the desktop's calendars or an in-memory store.
struct Application {
    MemoryCalendarStore* memory = nullptr;
    std::unique_ptr<test::SessionApplication> session;
    AppDelegate* delegate = nullptr;

    Application(const QString& theme, bool inMemory, Clock* clock = nullptr) {
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        LaunchEnvironment env = test::desktopLaunch();
        env.clock = clock;
        if (inMemory) {
            env.platform = [this](Clock& clock) {
                PlatformServices p = test::desktopLaunch().platform(clock);
                auto store = std::make_unique<MemoryCalendarStore>();
                memory = store.get();
                p.calendar = std::move(store);
                return p;
            };
        }
        session = std::make_unique<test::SessionApplication>(theme, QString(), env);
        delegate = session->delegate.get();
    }
    ~Application() { delete GoogleCalendarWindow::current(); }

    CalendarService& calendar() { return delegate->services()->calendar(); }
    CalendarRootView* openAgenda() { return session->openModule<CalendarRootView>(QStringLiteral("calendar")); }
    void settle() {
        EXPECT_TRUE(test::waitFor([&] { return session->root() && !session->root()->isShapeAnimating(); }));
        QTest::qWait(600);
    }
};

CalendarStore::Event memoryEvent(const QString& id, const QString& title, const QDateTime& start, int minutes,
                                 std::optional<QString> location = {}, std::optional<QString> url = {}) {
    CalendarStore::Event e;
    e.id = id;
    e.calendarID = "home";
    e.title = title;
    e.start = start;
    e.end = start.addSecs(60 * minutes);
    e.location = std::move(location);
    e.url = std::move(url);
    return e;
}

// A feed server on the loopback interface that writes the headers of every request it gets.
class FeedServer {
public:
    explicit FeedServer(const QString& body) {
        m_log = m_dir.file("requests.log");
        test::writeAll(m_dir.file("feed.ics"), body.toUtf8());
        m_process.setProgram(QStringLiteral("/usr/bin/python3"));
        m_process.setArguments({test::sourceDir() + "/tests/app/calendar_x11/feed-server.py", m_dir.file("feed.ics"), m_log});
        m_process.start();
        if (!m_process.waitForReadyRead(10000)) return;
        m_port = m_process.readAllStandardOutput().trimmed().toInt();
    }
    ~FeedServer() { stop(); }
    void stop() {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/feed.ics").arg(m_port); }
    QString requests() const { return QString::fromUtf8(test::readAll(m_log)); }

private:
    test::ScratchDir m_dir;
    QString m_log;
    QProcess m_process;
    int m_port = 0;
};

QString feedText() {
    const QDateTime start = QDate::currentDate().addDays(1).startOfDay().addSecs(11 * 3600).toUTC();
    return QStringLiteral("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nX-WR-CALNAME:Equipe\r\nBEGIN:VEVENT\r\nUID:feed-1\r\n"
                          "SUMMARY:Retrospectiva\r\nDTSTART:%1\r\nDTEND:%2\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n")
        .arg(start.toString("yyyyMMdd'T'HHmmss'Z'"), start.addSecs(3600).toString("yyyyMMdd'T'HHmmss'Z'"));
}

}  // namespace

class AgendaInNotch : public ::testing::TestWithParam<const char*> {};

TEST_P(AgendaInNotch, FromTheConnectionViewToTheAgendaItsEditorAndTheConnectionWindow) {
    const QString theme = QString::fromLatin1(GetParam());
    ASSERT_EQ(test::run("xdotool", {"mousemove", "300", "600"}), 0);
    // A fixed noon, so that events three hours either side fall on the same page whatever the hour
    // and date the test runs.
    ManualClock clock(QDateTime(QDate(2026, 3, 10), QTime(12, 0)));
    Application app(theme, true, &clock);
    ASSERT_NE(app.memory, nullptr);
    app.memory->setAccess(PermissionStatus::notDetermined());
    app.memory->setCalendars({{"home", "Pessoal", std::array<double, 3>{0.35, 0.55, 0.95}, true},
                              {"holidays", "Feriados", std::array<double, 3>{0.2, 0.66, 0.33}, false}});
    app.memory->defaultCalendarID = "home";

    // Nothing to read: the connection view, 640 points wide.
    CalendarRootView* root = app.openAgenda();
    ASSERT_NE(root, nullptr);
    ASSERT_NE(root->connectView(), nullptr);
    NotchModule* module = nullptr;
    for (NotchModule* m : app.delegate->services()->modules().modules())
        if (m->id() == "calendar") module = m;
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(module->contentWidth(), 640.0);
    EXPECT_EQ(root->connectView()->accessButton()->isVisible(), true);
    screenshot(theme + "-1-connect");

    // Access granted while the panel stays open: the agenda, at the panel's own width.
    const QDateTime now = clock.now();
    const QDate today = now.date();
    app.memory->addEvent(memoryEvent("past", "Stand-up", now.addSecs(-3 * 3600), 15, QStringLiteral("Sala 2")));
    app.memory->addEvent(memoryEvent("zoom", "Revisão do projeto", now.addSecs(25 * 60), 45, QString(),
                                     QStringLiteral("https://acme.zoom.us/j/123456789")));
    app.memory->addEvent(memoryEvent("later", "Almoço com a equipe", now.addSecs(3 * 3600), 60, QStringLiteral("Cantina")));
    CalendarStore::Event holiday = memoryEvent("h", "Aniversário da cidade", today.addDays(3).startOfDay(), 24 * 60);
    holiday.isAllDay = true;
    holiday.calendarID = "holidays";
    app.memory->addEvent(holiday);
    app.memory->setAccess(PermissionStatus::granted());
    ASSERT_TRUE(test::waitFor([&] { return root->agenda() != nullptr; }));
    EXPECT_EQ(module->contentWidth(), std::nullopt);
    AgendaView* agenda = root->agenda();
    ASSERT_TRUE(test::waitFor([&] { return agenda->dayAgenda()->rows().size() == 3; }));
    app.settle();
    NextEventBanner* banner = agenda->banner();
    ASSERT_TRUE(banner->isShown());
    EXPECT_EQ(banner->titleText()->text(), "Revisão do projeto");
    EXPECT_TRUE(banner->statusText()->text().startsWith("em 2"));
    EXPECT_TRUE(banner->joinButton()->isVisible());
    EXPECT_EQ(agenda->selectedDay(), today);
    EXPECT_TRUE(agenda->dayAgenda()->rows().front()->isDimmed());
    screenshot(theme + "-2-month-banner");

    // The week, with the same day.
    click(agenda->scopePicker(), agenda->scopePicker()->segmentRect(1).center().toPoint());
    ASSERT_TRUE(test::waitFor([&] { return agenda->weekStrip() != nullptr; }));
    EXPECT_EQ(agenda->selectedDay(), today);
    QTest::qWait(400);
    screenshot(theme + "-3-week");

    // A day without events: a click on a week row with no count.
    WeekDayRow* empty = nullptr;
    for (WeekDayRow* row : agenda->weekStrip()->rows())
        if (row->look().count == 0 && row->look().day != today) empty = row;
    ASSERT_NE(empty, nullptr);
    click(empty);
    ASSERT_TRUE(test::waitFor([&] { return agenda->selectedDay() == empty->look().day; }));
    EXPECT_TRUE(agenda->dayAgenda()->emptyText()->isVisible());
    EXPECT_EQ(agenda->dayAgenda()->emptyText()->text(), "Nenhum compromisso.");
    QTest::qWait(300);
    screenshot(theme + "-4-empty-day");

    // The editor: a blank title is refused with its line; the corner buttons are hidden.
    click(agenda->newEventButton());
    ASSERT_TRUE(test::waitFor([&] { return agenda->editor() != nullptr && agenda->editor()->isVisible(); }));
    EventEditor* editor = agenda->editor();
    EXPECT_FALSE(agenda->cornerButtons()->isVisible());
    EXPECT_EQ(editor->heading()->text(), "Novo compromisso");
    EXPECT_EQ(editor->calendarLine()->text(), "Calendário: Pessoal");
    QTest::keyClicks(editor->titleField()->editor(), "   ");
    click(editor->saveButton());
    ASSERT_TRUE(test::waitFor([&] { return editor->errorText()->isVisible(); }));
    EXPECT_EQ(editor->errorText()->text(), "Dê um título ao compromisso.");
    QTest::qWait(300);
    screenshot(theme + "-5-editor-error");
    click(editor->cancelButton());
    ASSERT_TRUE(test::waitFor([&] { return agenda->editor() == nullptr && agenda->cornerButtons()->isVisible(); }));

    // The connection window with a feed that no longer answers, and a list that could not be
    // saved (the file's place is taken by a folder).
    FeedServer server(feedText());
    std::optional<CalendarService::AddResult> added;
    app.calendar().addSubscription(server.url(), QString(), [&](CalendarService::AddResult r) { added = r; });
    ASSERT_TRUE(test::waitFor([&] { return added.has_value(); }, 10000));
    ASSERT_TRUE(*added);
    server.stop();
    bool reloaded = false;
    app.calendar().reloadSubscriptions([&] { reloaded = true; });
    ASSERT_TRUE(test::waitFor([&] { return reloaded; }, 25000));
    ASSERT_EQ(app.calendar().subscriptionErrors().size(), 1u);
    const QString file = supportFolder() + "/calendar-subscriptions.json";
    ASSERT_TRUE(QFile::remove(file));
    ASSERT_TRUE(QDir().mkpath(file));
    app.calendar().removeSubscription(QUuid::createUuid());  // saves the list again
    ASSERT_TRUE(app.calendar().subscriptionSaveError().has_value());

    GoogleCalendarWindow::open(app.calendar(), theme == "dark");
    GoogleCalendarView* window = GoogleCalendarWindow::current();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    ASSERT_EQ(window->subscriptionList()->rows().size(), 1u);
    EXPECT_EQ(window->subscriptionList()->rows().front().name->text(), "Equipe");
    EXPECT_EQ(window->subscriptionList()->rows().front().caption->text(), app.calendar().subscriptionErrors().begin()->second);
    EXPECT_TRUE(window->subscriptionList()->saveError()->isVisible());
    window->showSubscriptions();
    QTest::qWait(500);
    screenshot(theme + "-6-connection-window");
    QDir(file).removeRecursively();
}

INSTANTIATE_TEST_SUITE_P(Themes, AgendaInNotch, ::testing::Values("dark", "light"));

namespace {

// The other program on the desktop's calendars.
QString edsClient(const QStringList& arguments) {
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), QStringList{test::sourceDir() + "/tests/app/calendar_x11/eds-client.py"} + arguments);
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        ADD_FAILURE() << "eds-client " << arguments.join(' ').toStdString() << ": " << p.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString icalTime(const QDateTime& at) { return at.toUTC().toString("yyyyMMdd'T'HHmmss'Z'"); }

bool listed(CalendarService& calendar, const QString& title) {
    for (const CalendarEvent& e : calendar.upcoming())
        if (e.title == title) return true;
    return false;
}

// Waits until the desktop's calendars answered and every one of them is open.
bool desktopCalendarsReady(Application& app) {
    return test::waitFor([&] { return app.calendar().isAuthorized() && app.calendar().defaultCalendarName(); }, 30000);
}

}  // namespace

TEST(DesktopCalendars, AnEventAnotherProgramCreatesAppearsInTheAgendaWithoutARestart) {
    Application app("dark", false);
    ASSERT_TRUE(desktopCalendarsReady(app));
    const QString title = "Reunião externa " + QUuid::createUuid().toString(QUuid::WithoutBraces).left(8);
    const QString uid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QDateTime start = QDateTime::currentDateTimeUtc().addSecs(2 * 3600);
    edsClient({"create", uid, title, icalTime(start), icalTime(start.addSecs(1800))});
    ASSERT_TRUE(test::waitFor([&] { return listed(app.calendar(), title); }, 15000));
    for (const CalendarEvent& e : app.calendar().upcoming()) {
        if (e.title != title) continue;
        EXPECT_FALSE(e.id.startsWith("ics:"));
        EXPECT_TRUE(e.canEdit);
        EXPECT_EQ(e.start, start.addMSecs(-start.time().msec()));
    }
    edsClient({"remove", uid});
    EXPECT_TRUE(test::waitFor([&] { return !listed(app.calendar(), title); }, 15000));
}

TEST(DesktopCalendars, AnEventSavedInTheEditorLandsInTheDefaultCalendarForTheOtherProgram) {
    ASSERT_EQ(test::run("xdotool", {"mousemove", "300", "600"}), 0);
    Application app("dark", false);
    ASSERT_TRUE(desktopCalendarsReady(app));
    CalendarRootView* root = app.openAgenda();
    ASSERT_NE(root, nullptr);
    ASSERT_TRUE(test::waitFor([&] { return root->agenda() != nullptr; }));
    AgendaView* agenda = root->agenda();
    click(agenda->newEventButton());
    ASSERT_TRUE(test::waitFor([&] { return agenda->editor() != nullptr && agenda->editor()->isVisible(); }));
    EventEditor* editor = agenda->editor();
    EXPECT_TRUE(editor->calendarLine()->text().startsWith("Calendário: "));
    // Typed (the test's keyboard has no accented letters).
    const QString title = "Revisao " + QUuid::createUuid().toString(QUuid::WithoutBraces).left(8);
    QTest::keyClicks(editor->titleField()->editor(), "  " + title + "  ");
    const QDateTime start = editor->draft().start;
    click(editor->saveButton());
    ASSERT_TRUE(test::waitFor([&] { return agenda->editor() == nullptr; }, 15000))
        << (agenda->editor() ? agenda->editor()->error().value_or("no error").toStdString() : "");

    const QString found = edsClient({"instances", QString::number(start.toSecsSinceEpoch() - 60),
                                     QString::number(start.toSecsSinceEpoch() + 60)});
    QString uid;
    for (const QString& line : found.split('\n', Qt::SkipEmptyParts)) {
        const QStringList parts = line.split('|');
        if (parts.value(1) == title) {
            uid = parts.value(0);
            EXPECT_EQ(parts.value(2), icalTime(start));
        }
    }
    EXPECT_FALSE(uid.isEmpty()) << found.toStdString();
    if (!uid.isEmpty()) edsClient({"remove", uid});
}

TEST(DesktopCalendars, DeletingOneOccurrenceLeavesTheOthers) {
    Application app("dark", false);
    ASSERT_TRUE(desktopCalendarsReady(app));
    const QString title = "Plantão " + QUuid::createUuid().toString(QUuid::WithoutBraces).left(8);
    const QString uid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QDateTime first = QDate::currentDate().addDays(1).startOfDay().addSecs(10 * 3600).toUTC();
    edsClient({"create", uid, title, icalTime(first), icalTime(first.addSecs(3600)), "FREQ=DAILY;COUNT=3"});
    auto occurrences = [&] {
        QList<CalendarEvent> out;
        for (const CalendarEvent& e : app.calendar().events(first.addDays(-1), first.addDays(4)))
            if (e.title == title) out << e;
        return out;
    };
    ASSERT_TRUE(test::waitFor([&] { return occurrences().size() == 3; }, 15000));
    const QList<CalendarEvent> three = occurrences();
    EXPECT_NE(three[0].id, three[1].id);

    std::optional<CalendarService::EditResult> removed;
    app.calendar().deleteEvent(three[1].id, [&](CalendarService::EditResult r) { removed = r; });
    ASSERT_TRUE(test::waitFor([&] { return removed.has_value(); }, 15000));
    ASSERT_TRUE(*removed) << removed->error().description().toStdString();
    ASSERT_TRUE(test::waitFor([&] { return occurrences().size() == 2; }, 15000));
    EXPECT_EQ(occurrences()[0].start, three[0].start);
    EXPECT_EQ(occurrences()[1].start, three[2].start);

    const QStringList other = edsClient({"instances", QString::number(first.toSecsSinceEpoch() - 60),
                                         QString::number(first.addDays(4).toSecsSinceEpoch())})
                                  .split('\n', Qt::SkipEmptyParts)
                                  .filter(uid);
    EXPECT_EQ(other.size(), 2) << other.join(' ').toStdString();
    edsClient({"remove", uid});
}

TEST(DesktopCalendars, AnAllDayEventChangedInTheAgendaStaysAllDay) {
    Application app("dark", false);
    ASSERT_TRUE(desktopCalendarsReady(app));
    const QString title = "Congresso " + QUuid::createUuid().toString(QUuid::WithoutBraces).left(8);
    const QString uid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QDate day = QDate::currentDate().addDays(2);
    edsClient({"create", uid, title, day.toString("yyyyMMdd"), day.addDays(1).toString("yyyyMMdd")});
    const QDateTime from = day.addDays(-1).startOfDay(), to = day.addDays(5).startOfDay();
    auto found = [&](const QString& name) -> std::optional<CalendarEvent> {
        for (const CalendarEvent& e : app.calendar().events(from, to))
            if (e.title == name) return e;
        return std::nullopt;
    };
    ASSERT_TRUE(test::waitFor([&] { return found(title).has_value(); }, 15000));
    const CalendarEvent event = *found(title);
    EXPECT_TRUE(event.isAllDay);
    EXPECT_EQ(event.start, day.startOfDay());
    EXPECT_EQ(event.end, day.addDays(1).startOfDay());

    // Moved a day on and made two days long, with a new title: still dates, not times.
    std::optional<CalendarService::EditResult> updated;
    app.calendar().update(event.id, title + " 2", day.addDays(1).startOfDay(), 2 * 86400,
                          [&](CalendarService::EditResult r) { updated = r; });
    ASSERT_TRUE(test::waitFor([&] { return updated.has_value(); }, 15000));
    ASSERT_TRUE(*updated) << updated->error().description().toStdString();
    ASSERT_TRUE(test::waitFor([&] { return found(title + " 2").has_value(); }, 15000));
    const CalendarEvent moved = *found(title + " 2");
    EXPECT_TRUE(moved.isAllDay);
    EXPECT_EQ(moved.start, day.addDays(1).startOfDay());
    EXPECT_EQ(moved.end, day.addDays(3).startOfDay());
    const QString other = edsClient({"instances", QString::number(from.toSecsSinceEpoch()), QString::number(to.toSecsSinceEpoch())});
    EXPECT_TRUE(other.contains(uid + "|" + title + " 2|" + day.addDays(1).toString("yyyyMMdd") + "\n")) << other.toStdString();
    edsClient({"remove", uid});
}

TEST(DesktopCalendars, AnEventStartingInFiveMinutesAndTwentySecondsIsAnnouncedTwentySecondsLater) {
    test::DBusMock notifications("notification_daemon");
    QDateTime start = QDateTime::currentDateTimeUtc();
    start.setTime(QTime(start.time().hour(), start.time().minute(), start.time().second()));
    ManualClock clock(start);
    Application app("dark", false, &clock);
    ASSERT_TRUE(desktopCalendarsReady(app));
    const QString title = "Planejamento " + QUuid::createUuid().toString(QUuid::WithoutBraces).left(8);
    const QString uid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    edsClient({"create", uid, title, icalTime(start.addSecs(320)), icalTime(start.addSecs(320 + 1800))});
    ASSERT_TRUE(test::waitFor([&] { return listed(app.calendar(), title); }, 15000));
    QTest::qWait(300);  // the alerts are rebuilt after the agenda changed

    auto notified = [&] {
        for (const QVariantList& args : notifications.methodCalls("/org/freedesktop/Notifications", "Notify"))
            if (args.value(3).toString() == title) return args.value(4).toString();
        return QString();
    };
    clock.advance(19);
    QTest::qWait(500);
    EXPECT_TRUE(notified().isEmpty());
    clock.advance(1);
    ASSERT_TRUE(test::waitFor([&] { return !notified().isEmpty(); }, 10000));
    EXPECT_EQ(notified(), "Começa em 5 min");
    edsClient({"remove", uid});
}

TEST(DesktopCalendars, AFeedIsFetchedAtStartWithTheCalendarTypeAndNoConditionalHeaders) {
    FeedServer server(feedText());
    QJsonArray list{QJsonObject{{"id", QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()},
                                {"name", "Equipe"},
                                {"url", server.url()}}};
    test::writeAll(supportFolder() + "/calendar-subscriptions.json", QJsonDocument(list).toJson(QJsonDocument::Compact));
    Application app("dark", true);
    ASSERT_TRUE(test::waitFor([&] { return listed(app.calendar(), "Retrospectiva"); }, 15000));
    const QString requests = server.requests();
    EXPECT_TRUE(requests.startsWith("GET /feed.ics HTTP/1.1\n")) << requests.toStdString();
    EXPECT_TRUE(requests.contains(QRegularExpression("(?im)^Accept: text/calendar$"))) << requests.toStdString();
    EXPECT_FALSE(requests.contains(QRegularExpression("(?im)^If-(None-Match|Modified-Since|Match|Unmodified-Since|Range):")))
        << requests.toStdString();
    EXPECT_EQ(requests.count("GET "), 1) << "one download at start";
    QFile::remove(supportFolder() + "/calendar-subscriptions.json");
}

namespace {

// Pixels of the top of the screen (where the panel opens) within a small distance of a colour.
int pixelsNear(const QImage& image, QColor colour) {
    int count = 0;
    const QImage top = image.copy(0, 0, image.width(), 260).convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < top.height(); ++y)
        for (int x = 0; x < top.width(); ++x) {
            const QColor c = top.pixelColor(x, y);
            if (std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
                    std::abs(c.blue() - colour.blue()) < 40)
                ++count;
        }
    return count;
}

}  // namespace

// The real `velto` on a machine of its own, over the desktop's calendars: a click on the notch
// opens the panel, the module shortcut (Ctrl and the tab's number in the user's order) brings the
// Agenda, and the event another program wrote shows there with its calendar's colour.
class RealBinaryAgenda : public ::testing::TestWithParam<const char*> {};

TEST_P(RealBinaryAgenda, TheShortcutBringsTheAgendaWithTheDesktopCalendarsEvent) {
    const QString theme = QString::fromLatin1(GetParam());
    ASSERT_EQ(test::run("xdotool", {"mousemove", "300", "600"}), 0);
    // A colour no view of the panel uses, so that it can only come from the calendar.
    const QString oldColour = edsClient({"colour", "#ff00ff"}).trimmed();
    const QString title = "Reuniao do time " + QUuid::createUuid().toString(QUuid::WithoutBraces).left(6);
    const QString uid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // The binary opens the agenda on its own today, read from its own clock: an event from the start
    // of yesterday to the end of tomorrow is on that page and under way whatever the hour, also
    // when midnight passes while the test runs.
    const QDate today = QDate::currentDate();
    const QDateTime start(today.addDays(-1), QTime(0, 0));
    const QDateTime end(today.addDays(1), QTime(23, 59));
    edsClient({"create", uid, title, icalTime(start), icalTime(end)});

    test::Machine machine;
    // The Agenda third in the user's order: Ctrl+3 reaches it.
    test::writeAll(machine.support() + "/settings.json",
                   QStringLiteral(R"({"hasCompletedOnboarding": true, "theme": "%1", "moduleOrder": ["timers", "notes", "calendar"]})")
                       .arg(theme)
                       .toUtf8());
    // A Brazilian user's session (Qt reads the language from the environment).
    QProcessEnvironment env = machine.environment();
    env.insert("LANG", "pt_BR.UTF-8");
    test::VeltoRun velto(machine, {}, env);
    ASSERT_TRUE(velto.started());
    ASSERT_TRUE(velto.waitForLog("Velto Deck iniciado")) << velto.log().toStdString();
    QTest::qWait(1500);
    const QImage before = screenshot("binary-" + theme + "-0-closed");
    EXPECT_EQ(pixelsNear(before, QColor(255, 0, 255)), 0);

    test::SessionApplication::pointerTo(960, 5);
    QTest::qWait(600);
    ASSERT_EQ(test::run("xdotool", {"click", "1"}), 0);
    QTest::qWait(1200);
    const QImage opened = screenshot("binary-" + theme + "-1-first-tab");
    EXPECT_EQ(pixelsNear(opened, QColor(255, 0, 255)), 0) << "the Timers come first";

    ASSERT_EQ(test::run("xdotool", {"key", "ctrl+3"}), 0);
    // The agenda fills in once the desktop's calendars answered.
    QImage agenda;
    EXPECT_TRUE(test::waitFor([&] {
        QTest::qWait(500);
        agenda = screenshot("binary-" + theme + "-2-agenda");
        return pixelsNear(agenda, QColor(255, 0, 255)) >= 20;
    }, 20000)) << velto.log().toStdString();

    EXPECT_TRUE(velto.terminate()) << velto.log().toStdString();
    edsClient({"remove", uid});
    edsClient({"colour", oldColour.isEmpty() ? QStringLiteral("#becedd") : oldColour});
}

INSTANTIATE_TEST_SUITE_P(Themes, RealBinaryAgenda, ::testing::Values("dark", "light"));
