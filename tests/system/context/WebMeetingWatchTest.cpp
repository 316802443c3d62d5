// The application in front as the context service follows it, and the web road of the meeting timer:
// a browser tab's meeting is timed while the browser (or a child of it) records or a camera is on,
// ends 20 s after it was last live, stays dismissed once cancelled, and an idle tick does nothing.

#include "system/context/ContextService.h"
#include "system/context/MeetingActions.h"

#include "core/activity/ActivityCenter.h"
#include "core/support/Clock.h"
#include "platform/memory/MemoryAccessibility.h"
#include "platform/memory/MemoryAppCatalog.h"
#include "platform/memory/MemoryCaptureUse.h"
#include "platform/memory/MemoryWindowList.h"
#include "platform/memory/MemoryWorkspace.h"
#include "system/devices/DeviceServices.h"

#include "TestWindows.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

using namespace velto;

namespace {

// The browser is the first process: every process, this test's too, descends from it.
constexpr qint64 kBrowser = 1;
constexpr qint64 kEditor = 77777;

struct Fixture {
    ManualClock clock{QDateTime(QDate(2026, 3, 10), QTime(13, 0), Qt::UTC)};
    MemoryWindowList windows;
    MemoryAppCatalog apps;
    MemoryAccessibility a11y;
    MemoryCaptureUse captureUse;
    CaptureDeviceActivity capture{captureUse};
    ContextService context{windows, apps, a11y, clock};
    ActivityCenter activity{std::nullopt, 30, clock};
    MemoryWorkspace workspace;
    MeetingActions meetings{activity, workspace, clock};

    Fixture() {
        apps.install({"firefox-esr", "Firefox ESR", "firefox-esr"});
        apps.install({"org.gnome.TextEditor", "Editor de Texto", "org.gnome.TextEditor"});
        setTitle("Nova aba");
        windows.activate(1);
        context.start();
        meetings.watchWebMeetings(context, capture);
    }
    void setTitle(const QString& browserTitle) {
        windows.setWindows({test::window(1, kBrowser, browserTitle, {}, "firefox-esr"),
                            test::window(2, kEditor, "notas.txt", {}, "org.gnome.TextEditor")});
    }
    // Time passes by whole ticks; each tick's look at the devices is awaited.
    void pass(double seconds) {
        for (double t = 0; t < seconds; t += 1) {
            clock.advance(1);
            ASSERT_TRUE(QTest::qWaitFor([&] { return !meetings.isProbing(); }, 5000));
        }
    }
    const LiveActivity* timer() const {
        for (const LiveActivity& a : activity.live())
            if (a.id == "meeting.timer") return &a;
        return nullptr;
    }
};

}  // namespace

TEST(ContextService, FollowsTheFrontApplicationOncePerChange) {
    Fixture f;
    ASSERT_TRUE(f.context.frontApp());
    EXPECT_EQ(f.context.frontApp()->bundleID, "firefox-esr");
    EXPECT_EQ(f.context.frontApp()->name, "Firefox ESR");
    EXPECT_EQ(f.context.frontApp()->pid, kBrowser);
    QSignalSpy changed(&f.context, &ContextService::frontAppChanged);
    f.windows.activate(2);
    f.windows.activate(2);  // the same window again: no change
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(f.context.frontApp()->bundleID, "org.gnome.TextEditor");
    f.windows.activate(std::nullopt);  // the window manager between two windows
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(f.context.windowTitles(kBrowser), QStringList{"Nova aba"});
    EXPECT_EQ(f.context.focusedWindowTitle(kEditor), "notas.txt");
}

TEST(ContextService, AMeetingInTheFrontBrowsersTitleIsSeenWithinTwoSeconds) {
    Fixture f;
    EXPECT_FALSE(f.context.webMeeting());
    f.setTitle("Meet - abc-defg-hij - Mozilla Firefox");
    f.clock.advance(ContextService::titlePoll);
    ASSERT_TRUE(f.context.webMeeting());
    EXPECT_EQ(f.context.webMeeting()->name, "abc-defg-hij");
    EXPECT_EQ(f.context.meetingBrowserPID(), kBrowser);
    // Another application in front: no meeting visible, the browser remembered.
    f.windows.activate(2);
    EXPECT_FALSE(f.context.webMeeting());
    EXPECT_EQ(f.context.meetingBrowserBundleID(), "firefox-esr");
}

TEST(ContextService, TheFileManagersSelectionFailsAtOnce) {
    Fixture f;
    const auto selection = f.context.finderSelection();
    ASSERT_TRUE(selection.isFinished());
    ASSERT_FALSE(selection.result());
    EXPECT_EQ(selection.result().error().description(), "Não foi possível ler a seleção do gerenciador de arquivos.");
}

TEST(MeetingActionsWeb, TheTickTable) {
    // An idle tick (no meeting seen, none followed) looks at nothing.
    {
        Fixture f;
        f.captureUse.cameraInUse = true;
        f.pass(10);
        EXPECT_FALSE(f.timer());
        EXPECT_FALSE(f.meetings.webSession());
    }
    // A meeting in the lobby (nothing records) is not timed.
    {
        Fixture f;
        f.setTitle("Meet - abc-defg-hij");
        f.pass(10);
        EXPECT_FALSE(f.timer());
    }
    // A child of the browser records: timed; the window closes and nothing records: ends 20 s on.
    {
        Fixture f;
        f.setTitle("Meet - abc-defg-hij");
        f.captureUse.capturingPids = {QCoreApplication::applicationPid()};
        f.pass(6);
        const LiveActivity* timer = f.timer();
        ASSERT_TRUE(timer);
        EXPECT_EQ(timer->title, "Google Meet");
        EXPECT_EQ(timer->detail, "abc-defg-hij");
        const std::optional<QDateTime> started = timer->startedAt;

        f.setTitle("Nova aba");
        f.captureUse.capturingPids.clear();
        f.pass(18);
        EXPECT_TRUE(f.timer());  // not yet 20 s
        f.pass(6);
        EXPECT_FALSE(f.timer());
        ASSERT_EQ(f.activity.history().size(), 1);
        EXPECT_TRUE(f.activity.history().front().title.startsWith("Reunião: "))
            << f.activity.history().front().title.toStdString();
        ASSERT_TRUE(f.meetings.webSession());
        EXPECT_TRUE(f.meetings.webSession()->ended);

        // Back within 600 s: the same session resumes with its start.
        f.setTitle("Meet - abc-defg-hij");
        f.captureUse.cameraInUse = true;
        f.pass(6);
        ASSERT_TRUE(f.timer());
        EXPECT_EQ(f.timer()->startedAt, started);
    }
    // Another process records (not the browser's): only a camera would count.
    {
        Fixture f;
        f.setTitle("Meet - abc-defg-hij");
        f.captureUse.capturingPids = {kEditor};
        f.pass(6);
        EXPECT_FALSE(f.timer());
    }
}

TEST(MeetingActionsWeb, ACancelledMeetingStaysUntimed) {
    Fixture f;
    f.setTitle("Meet - abc-defg-hij");
    f.captureUse.cameraInUse = true;
    f.pass(6);
    ASSERT_TRUE(f.timer());
    f.activity.cancel("meeting.timer");
    EXPECT_FALSE(f.timer());
    f.pass(30);
    EXPECT_FALSE(f.timer());
    EXPECT_EQ(f.meetings.dismissedMeeting(), (WebMeeting{WebMeeting::Service::meet, "abc-defg-hij"}));

    // Another meeting is timed again.
    f.setTitle("Meet - xyz-abcd-efg");
    f.pass(6);
    ASSERT_TRUE(f.timer());
    EXPECT_EQ(f.timer()->detail, "xyz-abcd-efg");
}

namespace {

QString tabOf(Fixture& f, QString* error = nullptr) {
    auto tab = f.context.currentTab();
    EXPECT_TRUE(QTest::qWaitFor([&] { return tab.isFinished(); }, 5000));
    const auto result = tab.result();
    if (!result) {
        if (error) *error = result.error().description();
        return {};
    }
    return result->url.toString() + QStringLiteral(" | ") + result->title;
}

}  // namespace

TEST(ContextService, TheTabIsReadFromTheShownWebDocumentOfTheFrontBrowser) {
    Fixture f;
    using A = MemoryAccessibility;
    const auto app = f.a11y.addApplication(kBrowser, "Firefox");
    const auto frame = f.a11y.add(app, accessible::frame, "Nova aba", A::shown | accessible::bit(accessible::active));
    const auto chrome = f.a11y.add(frame, accessible::panel, "");
    // A tab in the background holds a document too, not showing.
    const auto hidden = f.a11y.add(chrome, accessible::documentWeb, "Outra aba", A::shown & ~accessible::bit(accessible::showing));
    f.a11y.edit(hidden, [](A::Node& n) { n.document = QMap<QString, QString>{{"DocURL", "https://outra.example/"}}; });
    const auto page = f.a11y.add(chrome, accessible::documentWeb, "Relatório");
    f.a11y.edit(page, [](A::Node& n) { n.document = QMap<QString, QString>{{"DocURL", "https://exemplo.com.br/r?a=1"}}; });
    EXPECT_EQ(tabOf(f), "https://exemplo.com.br/r?a=1 | Relatório");

    // Chromium's family names the address "URI"; an untitled page takes the host.
    f.a11y.edit(page, [](A::Node& n) {
        n.document = QMap<QString, QString>{{"URI", "https://meet.google.com/abc-defg-hij"}};
        n.name.clear();
    });
    EXPECT_EQ(tabOf(f), "https://meet.google.com/abc-defg-hij | meet.google.com");

    QString error;
    f.a11y.edit(page, [](A::Node& n) { n.document = QMap<QString, QString>{}; });
    f.a11y.edit(hidden, [](A::Node& n) { n.document = QMap<QString, QString>{}; });
    EXPECT_EQ(tabOf(f, &error), "");
    EXPECT_EQ(error, "Nenhuma aba aberta.");

    f.a11y.removeApplication(kBrowser);  // not on the accessibility bus
    EXPECT_EQ(tabOf(f, &error), "");
    EXPECT_EQ(error, "Não foi possível ler do Firefox ESR.");

    f.windows.activate(2);
    EXPECT_EQ(tabOf(f, &error), "");
    EXPECT_EQ(error, "O Editor de Texto não permite ler a aba atual.");
}
