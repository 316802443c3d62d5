// The real `velto` started again and again while a music player's artwork lies on a share whose
// server went away: the first start's reader of it is stuck in the kernel for good and outlives
// that start. The later starts look for the picture too, find the note that reader holds in the
// runtime folder, and leave the share alone: one reader at most ever waits on it.

#include "support/DeadMount.h"
#include "support/MprisPlayerMock.h"
#include "support/OpenWatch.h"
#include "support/TestEnvironment.h"
#include "support/VeltoMachine.h"
#include "support/X11Client.h"

#include <QUrl>

#include <unistd.h>

#include <gtest/gtest.h>

using namespace velto;

TEST(ArtworkReadersSession, AReaderStuckOnADeadShareIsJoinedByNoneOfTheNextStarts) {
    if (const auto why = test::DeadMount::unavailable()) GTEST_SKIP() << why->toStdString();
    test::Machine machine;
    test::writeAll(machine.support() + "/settings.json", R"({"hasCompletedOnboarding": true})");
    test::DeadMount music(machine.path("/home/Musicas da rede"));
    ASSERT_TRUE(music.mounted());
    test::MprisPlayerMock player("veltorede", "Tocador da Rede");
    player.play(test::MprisPlayerMock::metadata("Primeira", {"Banda da Rede"}, "Disco", 215000000,
                                                QUrl::fromLocalFile(music.folder() + "/capa.png").toString()));
    const QString reader = QFileInfo(test::veltoBinary()).absolutePath() + "/velto-artwork";
    const QString notes = machine.path(QStringLiteral("/run/velto-deck-%1-artwork").arg(::geteuid()));

    {
        test::VeltoRun velto(machine, {});
        ASSERT_TRUE(velto.waitForLog("Velto Deck iniciado")) << velto.log().toStdString();
        ASSERT_TRUE(test::waitFor([&] { return music.asked() == "/capa.png"; })) << music.asked().toStdString();
        EXPECT_EQ(music.callers(reader), 1);
        EXPECT_TRUE(velto.terminate()) << velto.log().toStdString();
    }
    EXPECT_EQ(music.callers(reader), 1);

    for (const char* start : {"second", "third"}) {
        SCOPED_TRACE(start);
        // Each reader opens the notes before anything else: the later start's reader has come once
        // it opened them, or once it joined the first one on the share.
        test::OpenWatch noteOpens(notes);
        EXPECT_TRUE(noteOpens.watching());
        test::VeltoRun velto(machine, {});
        ASSERT_TRUE(velto.waitForLog("Velto Deck iniciado")) << velto.log().toStdString();
        EXPECT_TRUE(test::waitFor([&] { return noteOpens.wasOpened() || music.callers(reader) > 1; }));
        // It left at once.
        EXPECT_TRUE(test::waitFor([&] { return music.callers(reader) == 1; })) << music.callers(reader);
        EXPECT_TRUE(velto.terminate()) << velto.log().toStdString();
    }
    EXPECT_EQ(music.callers(reader), 1);
}
