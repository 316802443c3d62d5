// The new-mail banner's timing on a manual clock: which message a batch shows, the 20 s and 8 s
// hides, the hold under the pointer and the 3 s after it leaves.

#include "core/mail/MailBannerState.h"

#include "support/QtPrinters.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace velto {
namespace {

const QUuid account("{0b8f6e2a-1c3d-4e5f-8a9b-0c1d2e3f4a5b}");

MailMessage message(quint32 uid, std::optional<QString> code = std::nullopt, std::optional<QUrl> link = std::nullopt) {
    MailMessage m;
    m.accountID = account;
    m.uid = uid;
    m.subject = QStringLiteral("Assunto %1").arg(uid);
    m.code = std::move(code);
    m.signInLink = std::move(link);
    return m;
}

struct Banner {
    ManualClock clock;
    MailBannerState state{clock};
    bool shows(quint32 uid) const { return state.current() && state.current()->uid == uid; }
};

TEST(MailBannerState, ChoosesTheFirstSignInMessageAndCountsTheOthers) {
    struct Case {
        QList<MailMessage> batch;
        quint32 shown;
        qint64 extra;
        double hideAfter;
    } cases[] = {
        {{message(1), message(2), message(3, "918273")}, 3, 2, 20},
        {{message(1)}, 1, 0, 8},
        {{message(1), message(2, std::nullopt, QUrl("https://x.example/login")), message(3, "1234")}, 2, 2, 20},
        {{message(4), message(5)}, 4, 1, 8},
    };
    for (const auto& c : cases) {
        Banner b;
        b.state.show(c.batch);
        EXPECT_TRUE(b.shows(c.shown));
        EXPECT_EQ(b.state.extra(), c.extra);
        b.clock.advance(c.hideAfter - 0.01);
        EXPECT_TRUE(b.shows(c.shown)) << c.hideAfter;
        b.clock.advance(0.02);
        EXPECT_FALSE(b.state.current());
        EXPECT_EQ(b.state.extra(), 0);
    }
}

TEST(MailBannerState, AnEmptyBatchChangesNothing) {
    Banner b;
    b.state.show({message(1), message(2)});
    b.clock.advance(5);
    b.state.show({});
    EXPECT_TRUE(b.shows(1));
    EXPECT_EQ(b.state.extra(), 1);
    b.clock.advance(3.01);  // the first hide still runs out at 8 s
    EXPECT_FALSE(b.state.current());
}

TEST(MailBannerState, ASecondBatchReplacesTheMessageAndRestartsTheHide) {
    Banner b;
    b.state.show({message(1)});
    b.clock.advance(5);
    b.state.show({message(2, "4455")});
    b.clock.advance(10);  // past the first hide's 8 s
    EXPECT_TRUE(b.shows(2));
    b.clock.advance(10.01);
    EXPECT_FALSE(b.state.current());
}

TEST(MailBannerState, TheSameBatchAgainNotifiesNobodyButRestartsTheHide) {
    Banner b;
    b.state.show({message(1), message(2)});
    QSignalSpy current(&b.state, &MailBannerState::currentChanged);
    QSignalSpy extra(&b.state, &MailBannerState::extraChanged);
    b.clock.advance(6);
    b.state.show({message(1), message(2)});
    EXPECT_EQ(current.count(), 0);
    EXPECT_EQ(extra.count(), 0);
    b.clock.advance(6);
    EXPECT_TRUE(b.shows(1));
    b.clock.advance(2.01);
    EXPECT_FALSE(b.state.current());
    EXPECT_EQ(current.count(), 1);
}

TEST(MailBannerState, ThePointerHoldsTheBannerAndLeavingHidesItThreeSecondsLater) {
    Banner b;
    b.state.show({message(1)});
    b.clock.advance(2);
    b.state.setHovering(true);
    b.clock.advance(60);
    EXPECT_TRUE(b.shows(1));
    b.state.setHovering(false);
    b.clock.advance(2.9);
    EXPECT_TRUE(b.shows(1));
    // Back over it before the 3 s ran out, and away again: a new 3 s.
    b.state.setHovering(true);
    b.clock.advance(1);
    b.state.setHovering(false);
    b.clock.advance(2.9);
    EXPECT_TRUE(b.shows(1));
    b.clock.advance(0.2);
    EXPECT_FALSE(b.state.current());
    // With nothing shown, leaving starts no hide.
    b.state.setHovering(false);
    EXPECT_FALSE(b.state.isHidePending());
}

TEST(MailBannerState, AHideThatRunsOutUnderThePointerDoesNothing) {
    Banner b;
    b.state.setHovering(true);
    b.state.show({message(1)});  // a batch while the pointer rests there starts its hide anyway
    EXPECT_TRUE(b.state.isHidePending());
    b.clock.advance(30);
    EXPECT_TRUE(b.shows(1));
    b.state.setHovering(false);
    b.clock.advance(3.01);
    EXPECT_FALSE(b.state.current());
}

TEST(MailBannerState, DismissIfShowingLeavesANewerMessageUp) {
    Banner b;
    b.state.show({message(1, "1111"), message(9)});
    b.state.show({message(2)});
    b.state.dismiss(message(1));
    EXPECT_TRUE(b.shows(2));
    b.state.show({message(3), message(4), message(5)});
    b.state.dismiss(message(3));
    EXPECT_FALSE(b.state.current());
    EXPECT_EQ(b.state.extra(), 0);
    EXPECT_FALSE(b.state.isHidePending());
}

TEST(MailBannerState, APendingHideOutlivesNoState) {
    ManualClock clock;
    {
        MailBannerState state(clock);
        state.show({message(1)});
    }
    EXPECT_EQ(clock.pendingCount(), 0);
    clock.advance(10);
}

}  // namespace
}  // namespace velto
