// Timers in the running application, over the desktop session's real services. In the test's own
// process: the Timers module reached as a user reaches it (a click on the notch, then on its tab),
// idle, with a pomodoro and countdowns running, paused and finished, and the ears of a countdown
// and of the pomodoro beside the collapsed notch, dark and light; the pictures are written beside
// the test binary (tests/timers_x11/). The real binary: timers that ran out while it was closed
// finish at start at their own end dates, the running one shows its ear, and every completion
// reaches the session's notification server (python3-dbusmock) on time.

#include "app/AppServices.h"
#include "core/activity/ActivityCenter.h"
#include "core/persistence/DataCipher.h"
#include "core/persistence/JsonCoding.h"
#include "core/timers/TimerCenter.h"
#include "support/DBusMock.h"
#include "support/SessionApplication.h"
#include "support/TestEnvironment.h"
#include "support/VeltoMachine.h"
#include "support/X11Client.h"
#include "ui/kit/Ink.h"
#include "ui/kit/KeyedList.h"
#include "ui/kit/NotchActionButton.h"
#include "ui/kit/NotchIconButton.h"
#include "ui/kit/NotchTextField.h"
#include "ui/kit/ProgressRing.h"
#include "ui/kit/SymbolView.h"
#include "ui/kit/Text.h"
#include "ui/modules/timers/PomodoroCard.h"
#include "ui/modules/timers/TimerList.h"
#include "ui/modules/timers/TimerRow.h"
#include "ui/modules/timers/TimersListing.h"
#include "ui/modules/timers/TimersView.h"
#include "ui/panel/CollapsedContent.h"
#include "ui/panel/LiveActivityChip.h"
#include "ui/panel/LiveEar.h"
#include "ui/panel/NumericText.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QTimer>
#include <QGuiApplication>
#include <QLineEdit>
#include <QProcess>
#include <QTest>
#include <QUuid>

#include <algorithm>

#include <gtest/gtest.h>

using namespace velto;

namespace {

QImage screenshot(const QString& name) {
    QImage img = test::screenshot(QStringLiteral("timers_x11"), name);
    EXPECT_FALSE(img.isNull()) << name.toStdString();
    return img;
}

// Closes the panel as a user does and waits for the notch to collapse.
void closePanel(test::SessionApplication& app) {
    ASSERT_EQ(test::run("xdotool", {"key", "Escape"}), 0);
    ASSERT_TRUE(test::waitFor([&] { return !app.delegate->services()->commands().isPanelOpen(); }));
    test::SessionApplication::pointerTo(300, 600);
    ASSERT_TRUE(test::waitFor([&] { return !app.root()->isShapeAnimating(); }));
    QTest::qWait(600);
}

// Whether the ears' ring colour is drawn in the band at the top of the screen.
bool showsEarRing(const QImage& img) {
    const QColor ring = LiveActivityChip::ringTint();
    for (int y = 0; y < 40 && y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            if (std::abs(c.red() - ring.red()) < 24 && std::abs(c.green() - ring.green()) < 24 &&
                std::abs(c.blue() - ring.blue()) < 24)
                return true;
        }
    return false;
}

bool inPrivateSession() { return !qEnvironmentVariableIsEmpty("VELTO_DESKTOP_SESSION"); }

}  // namespace

class TimersInNotch : public ::testing::TestWithParam<const char*> {};

TEST_P(TimersInNotch, TheModuleAndTheEarsInTheTheme) {
    const QString theme = QString::fromLatin1(GetParam());
    test::SessionApplication::pointerTo(300, 600);
    test::DBusMock notifications("notification_daemon");
    test::SessionApplication app(theme);
    TimerCenter& timers = app.delegate->services()->timers();
    TimersView* view = app.openModule<TimersView>(QStringLiteral("timers"));
    ASSERT_NE(view, nullptr);

    // Idle: today's count, the rhythm of the settings and the default chips.
    PomodoroCard& card = *view->card();
    EXPECT_EQ(card.todayText()->text(), "0 hoje");
    EXPECT_EQ(card.rhythmText()->text(), "25 min de foco · 5 min de pausa");
    QStringList chips;
    for (PresetChip* chip : view->list()->chips()) chips << chip->label();
    EXPECT_EQ(chips, QStringList({"1 min", "5 min", "10 min", "25 min"}));
    EXPECT_TRUE(view->list()->hint()->isVisible());
    screenshot(theme + "-1-idle");

    // A pomodoro and countdowns running, paused and finished, started as a user starts them.
    test::SessionApplication::click(card.startButton());
    ASSERT_TRUE(test::waitFor([&] { return card.runningSection()->isVisible(); }));
    EXPECT_EQ(card.cycleText()->text(), "Ciclo 1 de 4");
    EXPECT_EQ(card.toggleButton()->title(), "Pausar");
    EXPECT_EQ(card.ring()->tint(), timers_colors::focusCoral());
    timers.startTimer(0, QStringLiteral("Chá"));
    const CountdownTimer paused = timers.startTimer(600, QStringLiteral("Forno"));
    timers.pause(paused.id);
    test::SessionApplication::click(view->list()->chips()[3]);  // 25 min, the newest: at the top
    ASSERT_TRUE(test::waitFor([&] { return view->list()->rows().size() == 3; }));
    const QList<TimerRow*> rows = view->list()->rows();
    EXPECT_EQ(rows[0]->labelText()->text(), "25:00");
    EXPECT_EQ(rows[0]->pauseButton()->symbol(), "pause.fill");
    EXPECT_EQ(rows[1]->timeText()->text(), "10:00");
    EXPECT_EQ(rows[1]->pauseButton()->symbol(), "play.fill");
    EXPECT_EQ(rows[2]->timeText()->text(), "Concluído");
    EXPECT_EQ(rows[2]->timeText()->color(), timers_colors::restGreen());
    EXPECT_EQ(rows[2]->pauseButton(), nullptr);
    EXPECT_TRUE(view->list()->clearButton()->isVisible());
    // The finished countdown reached the notification server.
    ASSERT_TRUE(test::waitFor([&] {
        return notifications.methodCalls("/org/freedesktop/Notifications", "Notify").size() == 1;
    }));
    // The card counts down by itself (its seconds turn with the wall clock's).
    EXPECT_TRUE(test::waitFor([&] { return card.timeText()->text() == "24:59"; }, 2500));
    QTest::qWait(400);
    screenshot(theme + "-2-running");
    // The list scrolls to its last row, the finished one.
    view->list()->rowList()->ensureWidgetVisible(rows[2], 0, 0);
    QTest::qWait(300);
    screenshot(theme + "-2b-finished-row");

    // The ears: the pomodoro's first (it has the higher priority), then a countdown's.
    closePanel(app);
    auto* collapsed = test::findIn<CollapsedContent>(app.root());
    ASSERT_TRUE(collapsed && collapsed->leftEar() && collapsed->rightEar());
    EXPECT_EQ(collapsed->leftEar()->name(), "brain.head.profile");
    EXPECT_EQ(collapsed->rightEar()->activity().id, TimerCenter::pomodoroActivityID);
    EXPECT_TRUE(showsEarRing(screenshot(theme + "-3-pomodoro-ear")));

    timers.stopPomodoro();
    ASSERT_TRUE(test::waitFor([&] {
        return collapsed->leftEar() && collapsed->leftEar()->name() == "timer" &&
               collapsed->rightEar()->activity().title == "25:00";
    }));
    QTest::qWait(600);
    EXPECT_TRUE(showsEarRing(screenshot(theme + "-4-countdown-ear")));
    EXPECT_TRUE(collapsed->rightEar()->hasTimeline());

    // Minutes typed into the field with the keyboard; Alt+Return keeps them as a chip too.
    view = app.openModule<TimersView>(QStringLiteral("timers"));
    ASSERT_NE(view, nullptr);
    test::SessionApplication::click(view->list()->field()->editor());
    ASSERT_EQ(test::run("xdotool", {"type", "--delay", "30", "7"}), 0);
    ASSERT_TRUE(test::waitFor([&] { return view->list()->minutesText() == "7"; }));
    // Held as a hand holds it, while the application goes on: the modifiers are read from the
    // keyboard when Return arrives.
    ASSERT_TRUE(QProcess::startDetached(
        "xdotool", {"keydown", "alt", "sleep", "0.2", "key", "Return", "sleep", "0.5", "keyup", "alt"}));
    ASSERT_TRUE(test::waitFor([&] { return timers.timers().front().label == "7:00"; }));
    EXPECT_TRUE(std::find(timers.presets().begin(), timers.presets().end(), 420.0) != timers.presets().end());
    EXPECT_TRUE(view->list()->minutesText().isEmpty());
    // Without Alt, Return starts a countdown and keeps no chip.
    ASSERT_TRUE(test::waitFor([] { return !(QGuiApplication::queryKeyboardModifiers() & Qt::AltModifier); }));
    ASSERT_EQ(test::run("xdotool", {"type", "--delay", "30", "2,5"}), 0);
    ASSERT_EQ(test::run("xdotool", {"key", "Return"}), 0);
    ASSERT_TRUE(test::waitFor([&] { return timers.timers().front().label == "2:30"; }));
    EXPECT_EQ(timers.presets().size(), 5u);
}

INSTANTIATE_TEST_SUITE_P(Themes, TimersInNotch, ::testing::Values("dark", "light"));

namespace {

// Each Notify the stand-in server receives, stamped when it arrives.
class NotifyWatch : public QObject {
    Q_OBJECT
public:
    struct Arrival {
        QString title;
        QString body;
        QDateTime at;
        qint64 steadyAt;  // on `steady`, in milliseconds
    };
    QList<Arrival> arrivals;
    QElapsedTimer steady;

    NotifyWatch() {
        steady.start();
        QDBusConnection::sessionBus().connect(QStringLiteral("org.freedesktop.Notifications"),
                                              QStringLiteral("/org/freedesktop/Notifications"),
                                              QStringLiteral("org.freedesktop.DBus.Mock"),
                                              QStringLiteral("MethodCalled"), this, SLOT(called(QDBusMessage)));
    }
    const Arrival* find(const QString& title, const QString& body) const {
        for (const Arrival& a : arrivals)
            if (a.title == title && a.body == body) return &a;
        return nullptr;
    }

public Q_SLOTS:
    void called(const QDBusMessage& message) {
        const QDateTime at = QDateTime::currentDateTimeUtc();
        if (message.arguments().value(0).toString() != QLatin1String("Notify")) return;
        // Notify(app_name, replaces_id, app_icon, summary, body, actions, hints, expire_timeout)
        QList<QVariant> args;
        const QDBusArgument list = message.arguments().value(1).value<QDBusArgument>();
        list.beginArray();
        while (!list.atEnd()) {
            QDBusVariant v;
            list >> v;
            args << v.variant();
        }
        list.endArray();
        arrivals.append({args.value(3).toString(), args.value(4).toString(), at, steady.elapsed()});
    }
};

// Whether the wall clock was set while the test ran (a virtual machine's clock is sometimes
// corrected by several seconds at once), and when, on a steady clock, it first read a date: after
// such a step an end is due from the moment the clock passed it, not from the date itself.
class WallClockWatch : public QObject {
public:
    WallClockWatch(const QElapsedTimer& steady, const QDateTime& date) : m_steady(steady), m_date(date) {
        m_offset = offset();
        connect(&m_timer, &QTimer::timeout, this, [this] {
            if (std::abs(offset() - m_offset) > 250) m_stepped = true;
            if (m_passed < 0 && QDateTime::currentDateTimeUtc() >= m_date) m_passed = m_steady.elapsed();
        });
        m_timer.start(20);
    }
    bool stepped() const { return m_stepped; }
    qint64 passedAt() const { return m_passed; }

private:
    qint64 offset() const { return QDateTime::currentMSecsSinceEpoch() - m_steady.elapsed(); }
    const QElapsedTimer& m_steady;
    QDateTime m_date;
    QTimer m_timer;
    qint64 m_offset = 0;
    qint64 m_passed = -1;
    bool m_stepped = false;
};

// A countdown running until `end`, as the center writes it.
Json running(const QString& label, qint64 duration, const QDateTime& end) {
    return toJson(CountdownTimer(QUuid::createUuid(), label, duration, end.addSecs(-duration)));
}

}  // namespace

TEST(TimersBinary, WhatRanOutWhileClosedFinishesAtStartAndEveryCompletionNotifiesOnTime) {
    if (!inPrivateSession()) GTEST_SKIP() << "needs scripts/desktop-session";
    test::DBusMock daemon("notification_daemon");
    NotifyWatch watch;
    test::SessionApplication::pointerTo(300, 600);

    test::Machine machine;
    QDir().mkpath(machine.support());
    test::writeAll(machine.support() + "/settings.json",
                   R"({"hasCompletedOnboarding": true, "pomodoro": {"focusMinutes": 25, "shortBreakMinutes": 5,
                       "longBreakMinutes": 15, "cyclesBeforeLongBreak": 4, "autoAdvance": false}})");
    const QDateTime now = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch(), Qt::UTC);
    const QDateTime doughEnd = now.addSecs(-120);
    const QDateTime teaEnd = now.addSecs(16);  // room for a start on a loaded machine before the ear is looked at
    const QDateTime focusEnd = now.addSecs(-60);
    WallClockWatch wallClock(watch.steady, teaEnd);
    const Json focus = toJson(PomodoroSession(PomodoroConfig(), focusEnd.addSecs(-1500)));
    test::writeAll(machine.support() + "/timers.json",
                   QByteArray::fromStdString(json::dumpCompact(
                       {{"timers", Json::array({running("Chá", 60, teaEnd), running("Massa", 600, doughEnd)})},
                        {"presets", {60, 300}},
                        {"history", Json::array()},
                        {"pomodoro", focus}})));

    test::VeltoRun velto(machine, {});
    ASSERT_TRUE(velto.started());
    ASSERT_TRUE(velto.waitForLog("Velto Deck iniciado")) << velto.log().toStdString();

    // The past-due countdown and focus phase finished at their own ends, and the file says so.
    ASSERT_TRUE(test::waitFor([&] { return watch.arrivals.size() >= 2; }, 5000)) << velto.log().toStdString();
    EXPECT_TRUE(watch.find("Timer concluído", "Massa"));
    EXPECT_TRUE(watch.find("Foco concluído", "Próxima etapa: Pausa curta"));
    const Json stored = json::parse(test::readAll(machine.support() + "/timers.json"));
    EXPECT_EQ(stored["timers"][1]["state"]["finished"]["at"], json::formatDate(doughEnd));
    EXPECT_TRUE(stored["timers"][0]["state"].contains("running"));
    ASSERT_EQ(stored["history"].size(), 1u);
    EXPECT_EQ(stored["history"][0]["date"], json::formatDate(focusEnd));
    EXPECT_EQ(stored["history"][0]["minutes"], 25);
    EXPECT_EQ(stored["pomodoro"]["phase"], "shortBreak");
    EXPECT_EQ(stored["pomodoro"]["timer"]["state"]["paused"]["remaining"], 300.0);

    // The running countdown's ear beside the collapsed notch (the break waits paused: no ear).
    QTest::qWait(1500);
    ASSERT_LT(QDateTime::currentDateTimeUtc(), teaEnd.addSecs(-1));
    EXPECT_TRUE(showsEarRing(screenshot("binary-1-countdown-ear")));

    // The countdown still running finishes within a second of its end, and its ear goes.
    ASSERT_TRUE(test::waitFor([&] { return watch.find("Timer concluído", "Chá"); }, 25000)) << velto.log().toStdString();
    const QDateTime arrived = watch.find("Timer concluído", "Chá")->at;
    EXPECT_GE(arrived, teaEnd);
    if (!wallClock.stepped()) {
        EXPECT_LE(teaEnd.msecsTo(arrived), 1000);
    } else {
        ASSERT_GE(wallClock.passedAt(), 0);
        EXPECT_LE(watch.find("Timer concluído", "Chá")->steadyAt - wallClock.passedAt(), 1000);
    }
    QTest::qWait(800);
    EXPECT_FALSE(showsEarRing(screenshot("binary-2-no-ear")));
    EXPECT_EQ(watch.arrivals.size(), 3);

    // Data protection is on (the session's keyring holds the key): the history is sealed, the
    // timers file stays plain JSON.
    EXPECT_TRUE(DataCipher::isSealedFile(machine.support() + "/activity-history.json"));
    const QByteArray timersFile = test::readAll(machine.support() + "/timers.json");
    EXPECT_FALSE(DataCipher::isSealed(timersFile));
    EXPECT_EQ(json::parse(timersFile)["timers"][0]["state"]["finished"]["at"], json::formatDate(teaEnd));
    EXPECT_TRUE(velto.terminate()) << velto.log().toStdString();
}

#include "TimersInNotchTest.moc"
