// New mail and failed mail actions as the user learns of them: the banner only with notifications
// on and no panel open, "Tink" only with the sound on, a failure as a passing note.

#include "core/activity/ActivityCenter.h"
#include "core/activity/PanelPresence.h"
#include "core/mail/MailBannerState.h"
#include "core/settings/SettingsStore.h"
#include "core/support/Clock.h"
#include "platform/memory/MemorySoundPlayer.h"
#include "support/MailSamples.h"
#include "support/TestEnvironment.h"
#include "system/mail/MailAnnouncer.h"

#include <gtest/gtest.h>

using namespace velto;

namespace {

struct Announcer {
    ManualClock clock;
    test::ScratchDir dir;
    SettingsStore settings{dir.file("settings.json"), 0.3, clock};
    MailBannerState banner{clock};
    MemorySoundPlayer sounds;
    ActivityCenter activity{std::nullopt, 7, clock};
    struct Panel : PanelPresence {
        bool open = false;
        bool isPanelOpen() const override { return open; }
    } panel;
    MailAnnouncer announcer{settings, banner, sounds, activity, clock, panel};

    QList<MailMessage> batch(quint32 uid) const { return {test::newMailFromAna(uid, clock.now())}; }
};

}  // namespace

TEST(MailAnnouncer, ABatchShowsTheBannerOnlyWithNotificationsOnAndNoPanelOpen) {
    struct Case {
        const char* name;
        bool notifications;
        bool sound;
        bool panelOpen;
        bool banner;
        bool tink;
    };
    const Case cases[] = {
        {"notifications on, quiet", true, false, false, true, false},
        {"notifications and sound on", true, true, false, true, true},
        {"a panel open", true, true, true, false, false},
        {"notifications off", false, true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Announcer a;
        a.settings.update([&](AppSettings& s) {
            s.mailNotifications = c.notifications;
            s.mailSound = c.sound;
        });
        a.panel.open = c.panelOpen;
        a.announcer.announce(a.batch(7));
        EXPECT_EQ(a.banner.current().has_value(), c.banner);
        if (c.banner) EXPECT_EQ(a.banner.current()->uid, 7u);
        EXPECT_EQ(a.sounds.played, c.tink ? QStringList{"Tink"} : QStringList{});
        EXPECT_TRUE(a.activity.history().isEmpty());
    }
}

TEST(MailAnnouncer, AFailedActionIsAPassingNoteOnly) {
    Announcer a;
    a.announcer.reportFailure(QStringLiteral("Não achei o Lixo desta conta."));
    ASSERT_TRUE(a.activity.feedback());
    EXPECT_EQ(a.activity.feedback()->title, "E-mail: não deu certo");
    EXPECT_EQ(a.activity.feedback()->detail, "Não achei o Lixo desta conta.");
    EXPECT_EQ(a.activity.feedback()->symbol, "envelope.badge.shield.half.filled");
    EXPECT_EQ(a.activity.feedback()->style, FeedbackStyle::error);
    EXPECT_EQ(a.activity.feedback()->source, "mail");
    EXPECT_TRUE(a.activity.history().isEmpty());
    EXPECT_FALSE(a.banner.current());
}
