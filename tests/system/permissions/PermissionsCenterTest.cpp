#include "platform/memory/MemoryAudioOutput.h"
#include "platform/memory/MemoryCalendarStore.h"
#include "platform/memory/MemoryCaptureUse.h"
#include "platform/memory/MemoryDeviceState.h"
#include "platform/memory/MemoryNotifier.h"
#include "platform/memory/MemoryTrustProbe.h"
#include "platform/memory/MemoryWorkspace.h"
#include "support/TestEnvironment.h"
#include "system/permissions/PermissionsCenter.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace velto;

namespace {
struct Fixture {
    MemoryNotifier notifier;
    MemoryAudioOutput audio;
    MemoryDeviceState devices;
    MemoryCaptureUse capture;
    MemoryTrustProbe trust{TrustReport{true, false, true}};
    MemoryCalendarStore calendar;
    MemoryWorkspace workspace;
    PermissionsCenter center{&notifier, &audio, &devices, &capture, &trust, &calendar, &workspace};
    const std::vector<QString>& opened = workspace.settingsOpened;
};
}  // namespace

TEST(PermissionsCenter, NothingIsReadUntilAsked) {
    Fixture f;
    for (PermissionKind kind : allPermissionKinds) EXPECT_EQ(f.center.status(kind), PermissionStatus::notDetermined());
    EXPECT_EQ(f.notifier.probes, 0);
    EXPECT_TRUE(f.center.statuses().empty());
}

TEST(PermissionsCenter, ReadsWhatTheSystemAllowsNow) {
    struct Case {
        const char* name;
        std::function<void(Fixture&)> setUp;
        PermissionKind kind;
        PermissionStatus expected;
    };
    const Case cases[] = {
        {"server answers", [](Fixture&) {}, PermissionKind::notifications, PermissionStatus::granted()},
        {"no server", [](Fixture& f) { f.notifier.answers = false; }, PermissionKind::notifications,
         PermissionStatus::restricted()},
        {"no session", [](Fixture& f) { f.notifier.available = false; }, PermissionKind::notifications,
         PermissionStatus::restricted()},
        {"sound server", [](Fixture&) {}, PermissionKind::microphone, PermissionStatus::granted()},
        {"no sound server", [](Fixture& f) { f.audio.setAnswers(false); }, PermissionKind::microphone,
         PermissionStatus::restricted()},
        {"BlueZ", [](Fixture&) {}, PermissionKind::bluetooth, PermissionStatus::granted()},
        {"no BlueZ", [](Fixture& f) { f.devices.bluetoothAvailable = false; }, PermissionKind::bluetooth,
         PermissionStatus::restricted()},
        {"no camera", [](Fixture&) {}, PermissionKind::camera, PermissionStatus::restricted()},
        {"camera closed to us", [](Fixture& f) { f.capture.access = CaptureUse::CameraAccess::denied; },
         PermissionKind::camera, PermissionStatus::denied()},
        {"camera open to us", [](Fixture& f) { f.capture.access = CaptureUse::CameraAccess::granted; },
         PermissionKind::camera, PermissionStatus::granted()},
        {"accessibility bus", [](Fixture&) {}, PermissionKind::accessibility, PermissionStatus::granted()},
        {"screen unreadable", [](Fixture&) {}, PermissionKind::screenRecording, PermissionStatus::notGranted()},
        {"calendar store answers", [](Fixture&) {}, PermissionKind::calendar, PermissionStatus::granted()},
        {"calendar store silent", [](Fixture& f) { f.calendar.setAccess(PermissionStatus::notDetermined()); },
         PermissionKind::calendar, PermissionStatus::notDetermined()},
        {"reminders", [](Fixture&) {}, PermissionKind::reminders, PermissionStatus::granted()},
        {"automation", [](Fixture&) {}, PermissionKind::automation, PermissionStatus::perApp()},
    };
    for (const Case& c : cases) {
        Fixture f;
        c.setUp(f);
        f.center.refresh(c.kind);
        EXPECT_EQ(f.center.status(c.kind), c.expected) << c.name;
    }
}

TEST(PermissionsCenter, RefreshAllStoresEveryKindAndNotifiesEachWrite) {
    Fixture f;
    QSignalSpy changed(&f.center, &PermissionsCenter::statusesChanged);
    f.center.refreshAll();
    EXPECT_EQ(f.center.statuses().size(), 9u);
    EXPECT_EQ(changed.count(), 9);
    f.center.refreshAll();
    EXPECT_EQ(changed.count(), 18);
    EXPECT_TRUE(f.opened.empty());
}

TEST(PermissionsCenter, RequestingReadsAgainAndOpensSettingsOnlyWhereThatIsTheWay) {
    Fixture f;
    test::LogCapture log;
    EXPECT_EQ(f.center.request(PermissionKind::screenRecording), PermissionStatus::notGranted());
    EXPECT_TRUE(log.contains(QStringLiteral("Solicitando permissão: screenRecording")));
    EXPECT_EQ(f.center.request(PermissionKind::automation), PermissionStatus::perApp());
    EXPECT_EQ(f.center.request(PermissionKind::bluetooth), PermissionStatus::granted());
    EXPECT_EQ(f.center.request(PermissionKind::notifications), PermissionStatus::granted());
    const std::vector<QString> expected = {"applications", "applications", "bluetooth"};
    EXPECT_EQ(f.opened, expected);

    // A trusted screen opens nothing.
    f.workspace.settingsOpened.clear();
    f.trust.setReport(TrustReport{true, true, true});
    EXPECT_EQ(f.center.request(PermissionKind::screenRecording), PermissionStatus::granted());
    EXPECT_TRUE(f.opened.empty());
}
