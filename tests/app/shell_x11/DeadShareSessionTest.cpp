// The real `velto` beside a network share whose server went away (a FUSE mount that stops
// answering): the shelf with an entry on it opens and closes with the hot key at once, and the
// program ends on SIGTERM within three seconds; a file dropped from such a share keeps no quit
// from ending; a failure the feed hears of while the quit waits for the workers is in its file.
// After each, the next start runs.

#include "support/DeadMount.h"
#include "support/RunningApp.h"
#include "support/TestEnvironment.h"
#include "support/VeltoMachine.h"
#include "support/X11Client.h"
#include "support/X11Drag.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QUrl>

#include <csignal>
#include <memory>

#include <gtest/gtest.h>

using namespace velto;

namespace {

const QRect kSource(300, 500, 200, 200);

// A machine without a keyring, so that its files stay plain JSON a test can read and write.
QProcessEnvironment plainRun(const test::Machine& machine) {
    QProcessEnvironment env = machine.withoutSecretService();
    env.insert("VELTO_DEBUG", "1");
    return env;
}

// Pinned, so that no cleaning of old entries takes it off, whatever the date.
QByteArray shelfEntry(const QString& path, const char* id) {
    return QStringLiteral(R"({"added":"2026-01-01T10:00:00Z","content":{"file":{"path":"%1","storage":"reference"}},)"
                          R"("id":"%2","isPinned":true,"name":"%3"})")
        .arg(path, QString::fromLatin1(id), QFileInfo(path).fileName())
        .toUtf8();
}

// The next start on the same lock and socket folder runs, and ends when asked.
void nextStartRuns(const test::Machine& machine) {
    test::VeltoRun next(machine, {}, plainRun(machine));
    ASSERT_TRUE(next.waitForLog("Velto Deck iniciado")) << next.log().toStdString();
    EXPECT_TRUE(next.terminate()) << next.log().toStdString();
}

// Another application drags `file` onto the notch's "No notch" zone of the running program; the
// test goes on at once, and lets the other application end later.
std::unique_ptr<QProcess> dropOnTheNotchZone(test::VeltoRun& velto, QPoint zone, const QString& file) {
    auto source = test::startHelper("Helper.DragSource", {{"VELTO_DRAG_URLS", QUrl::fromLocalFile(file).toString()}});
    QByteArray said;
    EXPECT_TRUE(test::waitForLine(*source, "ready", said));
    test::Hand hand;
    hand.pressAndWalkToNotch(kSource);
    EXPECT_TRUE(velto.waitForLog("contextual(dropTarget)")) << velto.log().toStdString();
    hand.step(zone + QPoint(0, 5), 300);
    hand.step(zone, 300);
    hand.release();
    return source;
}

// The screen once it has held still for half a second (within ten), for the record.
void shootWhenStill(const QString& name) {
    QImage last;
    QElapsedTimer still;
    QTest::qWaitFor(
        [&] {
            const QImage now = test::screenshot("shell_x11", name);
            if (now != last) still.start();
            last = now;
            return still.elapsed() >= 500;
        },
        10000);
}

// Where "No notch" lies for a notch on this screen, learnt from one built here.
QPoint notchZone() {
    QPoint zone;
    {
        test::RunningApp probe;
        EXPECT_TRUE(test::waitFor([&] { return probe.window().panel().isVisible(); }));
        zone = test::zoneCentre(probe.window(), NotchViewModel::DropZone::notch);
    }
    QTest::qWait(300);
    return zone;
}

}  // namespace

TEST(Helper, DragSource) {
    if (!test::isHelper("Helper.DragSource")) GTEST_SKIP() << "another application for the drop tests";
    test::serveDragSource(kSource);
}

TEST(DeadShareSession, MesaWithAnEntryOnADeadShareAnswersTheHotKeyAndTheQuit) {
    if (const auto why = test::DeadMount::unavailable()) GTEST_SKIP() << why->toStdString();
    test::Machine machine;
    test::DeadMount share(machine.path("/home/Rede"));
    ASSERT_TRUE(share.mounted());
    // Mesa opens first; one entry on the share, one beside it.
    test::writeAll(machine.support() + "/settings.json", R"({"hasCompletedOnboarding": true, "moduleOrder": ["shelf"]})");
    test::writeAll(machine.path("/home/carta.txt"), "olá");
    test::writeAll(machine.support() + "/Shelf/shelf.json",
                   "{\"items\":[" + shelfEntry(share.folder() + "/relatório.pdf", "6F9619FF-8B86-D011-B42D-00C04FC964FF") +
                       "," + shelfEntry(machine.path("/home/carta.txt"), "6F9619FF-8B86-D011-B42D-00C04FC964FE") + "]}");

    {
        test::VeltoRun velto(machine, {}, plainRun(machine));
        ASSERT_TRUE(velto.waitForLog("Velto Deck iniciado")) << velto.log().toStdString();
        // Open, closed, open again: each press answered within a second, Mesa built in between.
        ASSERT_TRUE(velto.hotKeyOpensClosesAndOpens(1000));
        // Somebody asked the share, and waits: not the program's main thread.
        ASSERT_TRUE(test::waitFor([&] { return !share.asked().isEmpty(); })) << velto.log().toStdString();
        ASSERT_TRUE(velto.waitForLog("não responderam")) << velto.log().toStdString();
        shootWhenStill("dead-share-mesa");
        velto.signal(SIGTERM);
        EXPECT_TRUE(velto.finished(3000)) << velto.log().toStdString();
    }
    nextStartRuns(machine);
}

TEST(DeadShareSession, AFileDroppedFromAShareThatStopsAnsweringKeepsNoQuitFromEnding) {
    if (const auto why = test::DeadMount::unavailable()) GTEST_SKIP() << why->toStdString();
    const QPoint zone = notchZone();
    test::Machine machine;
    test::writeAll(machine.support() + "/settings.json", R"({"hasCompletedOnboarding": true})");
    // Its server answers the first read of the picture, then nothing more.
    test::DeadMount share(machine.path("/home/Rede"), test::DeadMount::Served{"foto.png", 8 << 20});
    ASSERT_TRUE(share.mounted());
    {
        test::VeltoRun velto(machine, {}, plainRun(machine));
        ASSERT_TRUE(velto.waitForLog("Velto Deck iniciado")) << velto.log().toStdString();
        const auto source = dropOnTheNotchZone(velto, zone, share.folder() + "/foto.png");
        // Its move (or its thumbnail's read) waits on the share for good.
        ASSERT_TRUE(test::waitFor([&] { return !share.asked().isEmpty(); })) << velto.log().toStdString();
        velto.signal(SIGTERM);
        EXPECT_TRUE(velto.finished(3000)) << velto.log().toStdString();
        source->waitForFinished(8000);
    }
    nextStartRuns(machine);
}

TEST(DeadShareSession, AFailureTheFeedHearsOfWhileTheQuitWaitsForTheWorkersIsWritten) {
    if (const auto why = test::DeadMount::unavailable()) GTEST_SKIP() << why->toStdString();
    const QPoint zone = notchZone();
    test::Machine machine;
    test::writeAll(machine.support() + "/settings.json", R"({"hasCompletedOnboarding": true})");
    // A slow share: each read fails after 0.4 s. The move gives up after its second read, well
    // inside the quit's 1.5 s wait for the workers.
    test::DeadMount share(machine.path("/home/Rede"),
                          test::DeadMount::Served{"lento.pdf", 1 << 20, test::DeadMount::Then::failReads, 400});
    ASSERT_TRUE(share.mounted());
    {
        test::VeltoRun velto(machine, {}, plainRun(machine));
        ASSERT_TRUE(velto.waitForLog("Velto Deck iniciado")) << velto.log().toStdString();
        const auto source = dropOnTheNotchZone(velto, zone, share.folder() + "/lento.pdf");
        // The move reads: quit now, while the read waits.
        ASSERT_TRUE(test::waitFor([&] { return share.asked().contains("/lento.pdf"); })) << velto.log().toStdString();
        velto.signal(SIGTERM);
        EXPECT_TRUE(velto.finished(3000)) << velto.log().toStdString();
        source->waitForFinished(8000);
    }
    const QByteArray feed = test::readAll(machine.support() + "/activity-history.json");
    EXPECT_TRUE(feed.contains("Não foi possível mover") && feed.contains("lento.pdf")) << feed.toStdString();
    nextStartRuns(machine);
}
