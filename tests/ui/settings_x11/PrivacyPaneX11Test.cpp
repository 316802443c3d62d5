// The privacy pane's permission list and test notification over the real notification client, to a
// stand-in notification server (python3-dbusmock) on the desktop session's bus, and without one.

#include "core/clipboard/ClipboardStore.h"
#include "core/settings/SettingsStore.h"
#include "core/support/Clock.h"
#include "platform/linux/FreedesktopNotifier.h"
#include "platform/linux/XdgAppCatalog.h"
#include "support/DBusMock.h"
#include "support/TestEnvironment.h"
#include "support/X11Client.h"
#include "system/notifications/SystemNotifier.h"
#include "system/permissions/PermissionsCenter.h"
#include "ui/kit/AppPicker.h"
#include "ui/settings/PrivacyPane.h"
#include "ui/settings/SettingsChoosers.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

using namespace velto;

namespace {

struct Privacy {
    test::ScratchDir dir;
    ManualClock clock;
    SettingsStore store{dir.file("settings.json"), 0.3, clock};
    FreedesktopNotifier server;
    PermissionsCenter permissions{&server, nullptr, nullptr, nullptr, nullptr, nullptr};
    SystemNotifier notifier{permissions, server, clock, dir.file("notifications.json"), std::nullopt};
    ClipboardStore clipboard{dir.file("Clipboard"), std::nullopt, clock};
    std::unique_ptr<PrivacyPane> pane;
    std::unique_ptr<QSignalSpy> finished;

    XdgAppCatalog apps;
    DialogChoosers choosers{apps};

    Privacy() {
        pane = std::make_unique<PrivacyPane>(store, &permissions, &notifier, nullptr, &clipboard, &apps, &choosers);
        finished = std::make_unique<QSignalSpy>(pane.get(), &PrivacyPane::testFinished);
        pane->show();
    }

    void pressTest() {
        for (QPushButton* b : pane->findChildren<QPushButton*>())
            if (b->text() == "Enviar notificação de teste") b->click();
    }
};

}  // namespace

TEST(PrivacyPaneX11, TwoTestsPostTwoNotificationsToTheServer) {
    test::DBusMock daemon("notification_daemon");
    Privacy p;
    p.pressTest();
    p.pressTest();
    ASSERT_TRUE(test::waitFor([&] { return p.finished->size() == 2; }, 5000));
    EXPECT_EQ(p.pane->testResult()->text(), "Notificação enviada.");
    const auto calls = daemon.methodCalls("/org/freedesktop/Notifications", "Notify");
    ASSERT_EQ(calls.size(), 2);
    for (const QVariantList& call : calls) {
        EXPECT_EQ(call[1].toUInt(), 0u);  // neither replaces the other
        EXPECT_EQ(call[3].toString(), "Velto Deck");
        EXPECT_EQ(call[4].toString(), "As notificações estão funcionando.");
    }
    ASSERT_TRUE(test::waitFor([&] { return p.permissions.statuses().size() == allPermissionKinds.size(); }, 5000));
    QCoreApplication::processEvents();
    EXPECT_EQ(p.pane->permissionRow(PermissionKind::notifications)->badge()->text(), "Permitida");
}

TEST(PrivacyPaneX11, WithoutAServerNotificationsAreRestrictedAndTheTestSaysSo) {
    Privacy p;
    ASSERT_TRUE(test::waitFor([&] { return p.permissions.statuses().size() == allPermissionKinds.size(); }, 5000));
    QCoreApplication::processEvents();
    EXPECT_EQ(p.pane->permissionRow(PermissionKind::notifications)->badge()->text(), "Restrita");
    EXPECT_EQ(p.pane->permissionRow(PermissionKind::notifications)->button(), nullptr);
    p.pressTest();
    ASSERT_TRUE(test::waitFor([&] { return p.finished->size() == 1; }, 5000));
    EXPECT_EQ(p.pane->testResult()->text(), "Notificações não permitidas. Ative-as nas configurações do sistema.");
}

TEST(PrivacyPaneX11, AnApplicationPickedInTheDialogIsIgnoredByItsDesktopId) {
    test::ScratchDir data;
    const QByteArray oldData = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
    test::writeAll(data.file("applications/org.example.Cofre.desktop"),
                   "[Desktop Entry]\nType=Application\nName=Cofre de Senhas\nExec=cofre\n");
    {
        Privacy p;
        QTimer::singleShot(200, [] {
            auto* picker = qobject_cast<kit::AppPicker*>(QApplication::activeModalWidget());
            if (!picker) return;
            QTest::keyClicks(picker->filterField(), "cofre de");
            QTest::keyClick(picker->filterField(), Qt::Key_Return);
        });
        p.pane->addAppButton()->click();
        const auto& ids = p.store.settings().clipboardIgnoredBundleIDs;
        ASSERT_FALSE(ids.empty());
        EXPECT_EQ(ids.back(), "org.example.Cofre");
        EXPECT_EQ(p.pane->ignoredNames().back(), "Cofre de Senhas");
    }
    if (oldData.isNull()) qunsetenv("XDG_DATA_HOME"); else qputenv("XDG_DATA_HOME", oldData);
}
