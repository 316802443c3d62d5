// New mail reaching the notch through the service wiring of a started application: the banner
// only with the panel closed and notifications on, "Tink" only with the sound on, a failed action
// as a passing note in the notch, and the Mail module in its place among the tabs.

#include "app/AppDelegate.h"
#include "app/AppServices.h"
#include "core/activity/ActivityCenter.h"
#include "core/geometry/NotchLayout.h"
#include "core/mail/MailBannerState.h"
#include "core/settings/SettingsStore.h"
#include "core/support/Clock.h"
#include "platform/memory/MemorySecretStore.h"
#include "platform/memory/MemoryTrustProbe.h"
#include "support/MailSamples.h"
#include "support/MemoryPlatform.h"
#include "support/TestEnvironment.h"
#include "system/mail/MailService.h"
#include "ui/mail/MailBannerView.h"
#include "ui/notch/ModuleRegistry.h"
#include "ui/notch/NotchContainerView.h"
#include "ui/notch/NotchCoordinator.h"
#include "ui/notch/NotchPanel.h"
#include "ui/notch/NotchWindowController.h"
#include "ui/panel/CollapsedContent.h"
#include "ui/panel/NotchRootView.h"

#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace velto;

namespace {

struct Started {
    ManualClock clock;
    MemorySoundPlayer* sounds = nullptr;
    std::unique_ptr<AppDelegate> delegate;

    Started() {
        test::writeAll(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                           QStringLiteral("/Velto Deck/settings.json"),
                       R"({"hasCompletedOnboarding": true})");
        LaunchEnvironment env;
        env.clock = &clock;
        env.secrets = [] { return std::make_unique<MemorySecretStore>(); };
        env.trustProbe = [] { return std::make_unique<MemoryTrustProbe>(TrustReport{false, true, true}); };
        env.platform = [this](Clock&) {
            test::MemoryPlatform platform;
            PlatformServices made = platform.take();
            sounds = platform.sounds;
            return made;
        };
        env.quit = [] {};
        env.singleInstance = false;
        delegate = std::make_unique<AppDelegate>(env);
        EXPECT_EQ(delegate->applicationDidFinishLaunching({QStringLiteral("/usr/bin/velto")}), std::nullopt);
    }
    AppServices& services() { return *delegate->services(); }
    NotchWindowController& window() { return *delegate->notch()->controllers().front(); }
    void arrive(quint32 uid) { Q_EMIT services().mail().newMail({test::newMailFromAna(uid, clock.now())}); }
};

TEST(MailWiring, NewMailShowsTheBannerOnlyWithThePanelClosedAndNotificationsOn) {
    Started app;
    MailBannerState& banner = app.services().mailBanner();
    app.arrive(1);
    ASSERT_TRUE(banner.current());
    EXPECT_TRUE(app.sounds->played.isEmpty());

    app.services().settings().update([](AppSettings& s) { s.mailSound = true; });
    app.arrive(2);
    EXPECT_EQ(banner.current()->uid, 2u);
    EXPECT_EQ(app.sounds->played, QStringList{"Tink"});

    banner.dismiss();
    app.services().commands().showNotch();
    ASSERT_TRUE(app.services().commands().isPanelOpen());
    app.arrive(3);
    EXPECT_FALSE(banner.current()) << "a batch that finds the panel open is not kept";
    app.window().model().send(NotchEvent::escape);
    ASSERT_FALSE(app.services().commands().isPanelOpen());
    EXPECT_FALSE(banner.current());

    app.services().settings().update([](AppSettings& s) { s.mailNotifications = false; });
    app.arrive(4);
    EXPECT_FALSE(banner.current());
    EXPECT_EQ(app.sounds->played.size(), 1);
}

TEST(MailWiring, TheCollapsedNotchMakesRoomForTheBannerAndOpensOnlyFromItsBand) {
    Started app;
    NotchViewModel& model = app.window().model();
    EXPECT_FALSE(model.layoutContext().hasMailBanner);
    app.arrive(1);
    const NotchLayoutContext c = model.layoutContext();
    ASSERT_TRUE(c.hasMailBanner);
    EXPECT_EQ(NotchLayout::shape(NotchPresentation::collapsed(), c).height(), c.metrics.notchSize.height + 126);
    const Rect trigger = NotchLayout::hoverTriggerZone(NotchPresentation::collapsed(), c);
    EXPECT_EQ(trigger.height, c.metrics.notchSize.height + 6);
    EXPECT_EQ(trigger.width, c.metrics.notchSize.width + 8);

    auto* root = qobject_cast<NotchRootView*>(app.window().container().rootView());
    ASSERT_TRUE(root);
    auto* collapsed = qobject_cast<CollapsedContent*>(root->content());
    ASSERT_TRUE(collapsed);
    auto* view = qobject_cast<MailBannerView*>(collapsed->elementView());
    ASSERT_TRUE(view);
    EXPECT_EQ(view->message().uid, 1u);
    // Hidden after 8 s, and the notch goes back to its size.
    app.clock.advance(8.1);
    EXPECT_FALSE(model.layoutContext().hasMailBanner);
}

TEST(MailWiring, AFailedActionIsAPassingNoteInTheNotch) {
    Started app;
    ActivityCenter& activity = app.services().activity();
    Q_EMIT app.services().mail().failed(QStringLiteral("Não achei o Lixo desta conta."));
    ASSERT_TRUE(activity.feedback());
    EXPECT_EQ(activity.feedback()->title, "E-mail: não deu certo");
    EXPECT_EQ(activity.feedback()->detail, "Não achei o Lixo desta conta.");
    EXPECT_EQ(activity.feedback()->symbol, "envelope.badge.shield.half.filled");
    EXPECT_EQ(activity.feedback()->style, FeedbackStyle::error);
    EXPECT_EQ(activity.feedback()->source, "mail");
    EXPECT_TRUE(activity.history().isEmpty());
}

TEST(MailWiring, TheMailModuleStandsInItsPlace) {
    Started app;
    QStringList ids;
    for (NotchModule* m : app.services().modules().modules()) ids << m->id();
    const qsizetype mail = ids.indexOf("mail");
    ASSERT_GE(mail, 0);
    for (const char* before : {"home", "tools", "shelf", "clipboard", "calendar"})
        if (ids.contains(before)) EXPECT_LT(ids.indexOf(before), mail) << before;
    for (const char* after : {"notes", "timers", "captures", "system", "camera", "activity"})
        if (ids.contains(after)) EXPECT_GT(ids.indexOf(after), mail) << after;
    app.services().commands().openModule("mail");
    EXPECT_EQ(app.window().model().selectedModuleID(), QStringLiteral("mail"));
}

}  // namespace
