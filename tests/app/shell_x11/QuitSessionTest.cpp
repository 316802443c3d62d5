// The real `velto` asked to quit while a worker of its own is stuck on a network share that went
// away: a music player on the session's bus points its track's artwork at a file on a FUSE mount
// that never answers, and the program's read of it blocks in the kernel for good. Whether asked by
// a signal or from the notch's menu, the program ends within three seconds with its normal status,
// and the next start runs instead of taking the old one for a running one that does not answer.

#include "support/DeadMount.h"
#include "support/MprisPlayerMock.h"
#include "support/TestEnvironment.h"
#include "support/VeltoMachine.h"
#include "support/X11Client.h"

#include <QUrl>

#include <csignal>
#include <cstdlib>

#include <gtest/gtest.h>

using namespace velto;

namespace {

// Whether another client holds the pointer, as an open menu does.
bool pointerHeld() {
    test::XClient x;
    auto* reply = xcb_grab_pointer_reply(
        x.c,
        xcb_grab_pointer(x.c, 0, x.root(), 0, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE,
                         XCB_CURRENT_TIME),
        nullptr);
    const bool held = reply && reply->status == XCB_GRAB_STATUS_ALREADY_GRABBED;
    if (reply && reply->status == XCB_GRAB_STATUS_SUCCESS) xcb_ungrab_pointer(x.c, XCB_CURRENT_TIME);
    std::free(reply);
    xcb_flush(x.c);
    return held;
}

QVariantMap trackWithArtOn(const QString& title, const test::DeadMount& share) {
    return test::MprisPlayerMock::metadata(title, {"Banda da Rede"}, "Disco", 215000000,
                                           QUrl::fromLocalFile(share.folder() + "/capa.png").toString());
}

}  // namespace

TEST(QuitSession, AnArtworkReadStuckOnADeadMountHoldsUpNeitherTheQuitNorTheNextStart) {
    if (const auto why = test::DeadMount::unavailable()) GTEST_SKIP() << why->toStdString();
    test::Machine machine;
    test::writeAll(machine.support() + "/settings.json", R"({"hasCompletedOnboarding": true})");
    // One share per run: the file system answers nothing, and records only the first question.
    test::DeadMount music(machine.path("/home/Musicas da rede"));
    test::DeadMount records(machine.path("/home/Discos da rede"));
    ASSERT_TRUE(music.mounted());
    ASSERT_TRUE(records.mounted());
    test::MprisPlayerMock player("veltorede", "Tocador da Rede");
    player.play(trackWithArtOn("Primeira", music));

    {
        SCOPED_TRACE("a signal");
        test::VeltoRun velto(machine, {});
        ASSERT_TRUE(velto.waitForLog("Velto Deck iniciado")) << velto.log().toStdString();
        ASSERT_TRUE(test::waitFor([&] { return music.asked() == "/capa.png"; })) << music.asked().toStdString();
        velto.signal(SIGTERM);
        EXPECT_TRUE(velto.finished(3000)) << velto.log().toStdString();
    }

    player.play(trackWithArtOn("Segunda", records));
    {
        SCOPED_TRACE("the notch's menu");
        test::VeltoRun velto(machine, {});
        ASSERT_TRUE(velto.waitForLog("Velto Deck iniciado")) << velto.log().toStdString();
        ASSERT_TRUE(test::waitFor([&] { return records.asked() == "/capa.png"; })) << records.asked().toStdString();
        // "Sair do Velto Deck", the menu's last entry.
        ASSERT_EQ(test::run("xdotool", {"mousemove", "960", "4"}), 0);
        QTest::qWait(300);
        ASSERT_EQ(test::run("xdotool", {"click", "3"}), 0);
        ASSERT_TRUE(test::waitFor(pointerHeld, 10000)) << velto.log().toStdString();
        ASSERT_EQ(test::run("xdotool", {"key", "Up", "Return"}), 0);
        EXPECT_TRUE(velto.finished(3000)) << velto.log().toStdString();
        ASSERT_EQ(test::run("xdotool", {"mousemove", "300", "600"}), 0);
    }

    // The same lock and socket folder: a start after the quits runs, its read stuck again.
    test::VeltoRun velto(machine, {});
    ASSERT_TRUE(velto.waitForLog("Velto Deck iniciado")) << velto.log().toStdString();
    EXPECT_TRUE(velto.terminate()) << velto.log().toStdString();
}
