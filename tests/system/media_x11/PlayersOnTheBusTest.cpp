// The MPRIS bridge and the media service against players on the session's bus (python3-dbusmock
// serving the MPRIS interfaces): what the players announce reaches the service, requests reach
// the players, and artwork comes from files or a loopback https server the test trusts; the
// failures give no picture and hold nothing up.

#include "core/support/Clock.h"
#include "platform/linux/MprisPlayerBridge.h"
#include "support/LoopbackHttps.h"
#include "support/MprisPlayerMock.h"
#include "support/TestEnvironment.h"
#include "system/media/ArtworkFetcher.h"
#include "system/media/MediaService.h"

#include <QBuffer>
#include <QSignalSpy>
#include <QTest>

#include <sys/stat.h>

#include <gtest/gtest.h>

using namespace velto;
using test::MprisPlayerMock;

namespace {

bool waitFor(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, 10000); }

std::optional<PlayerAnswer> ask(const std::function<void(PlayerBridge::Reply)>& request) {
    bool done = false;
    std::optional<PlayerAnswer> result;
    request([&](std::optional<PlayerAnswer> answer) {
        done = true;
        result = std::move(answer);
    });
    EXPECT_TRUE(waitFor([&] { return done; }));
    return result;
}

PlayerInfo lastNotice(const QSignalSpy& spy) { return spy.last().at(1).value<PlayerInfo>(); }

// The real fetcher, counting the fetches that have answered.
class CountingFetcher : public ArtworkFetcher {
public:
    void fetch(const QUrl& url, std::function<void(QImage)> done) override {
        ArtworkFetcher::fetch(url, [this, done](QImage image) {
            ++answered;
            done(std::move(image));
        });
    }
    int answered = 0;
};

}  // namespace

Q_DECLARE_METATYPE(velto::Player)
Q_DECLARE_METATYPE(velto::PlayerInfo)

TEST(MprisBridge, FollowsThePlayersOnTheBusAndDrivesThem) {
    MprisPlayerMock second("veltob", "Tocador B");
    MprisPlayerMock first("veltoa", "Tocador A");
    MprisPlayerMock proxy("playerctld", "playerctld");
    MprisPlayerBridge bridge;
    QSignalSpy listed(&bridge, &PlayerBridge::listed);
    QSignalSpy notices(&bridge, &PlayerBridge::notified);
    QSignalSpy quits(&bridge, &PlayerBridge::playerQuit);
    bridge.start();
    ASSERT_TRUE(waitFor([&] { return listed.count() == 1; }));
    const QList<Player> players = bridge.players();
    ASSERT_EQ(players.size(), 2) << "playerctld's proxy is not a player";
    EXPECT_EQ(players[0].busName, first.busName());
    EXPECT_EQ(players[0].name, "Tocador A");
    EXPECT_EQ(players[1].name, "Tocador B");
    const Player a = players[0];

    // A change of status and track: the whole state, the length in milliseconds.
    first.play(MprisPlayerMock::metadata("Canção", {"Um", "Dois"}, "Disco", 215000000));
    ASSERT_TRUE(waitFor([&] { return notices.count() == 1; }));
    PlayerInfo info = lastNotice(notices);
    EXPECT_EQ(notices.last().at(0).value<Player>(), a);
    EXPECT_EQ(info.text(PlayerInfo::state), "Playing");
    EXPECT_EQ(info.text(PlayerInfo::title), "Canção");
    EXPECT_EQ(info.text(PlayerInfo::artist), "Um, Dois");
    EXPECT_EQ(info.text(PlayerInfo::album), "Disco");
    EXPECT_EQ(info.number(PlayerInfo::totalTime), 215000.0);
    EXPECT_EQ(info.number(PlayerInfo::position), std::nullopt);

    // The status alone keeps the track; the volume announces nothing; a seek carries its position.
    first.pause();
    ASSERT_TRUE(waitFor([&] { return notices.count() == 2; }));
    EXPECT_EQ(lastNotice(notices).text(PlayerInfo::state), "Paused");
    EXPECT_EQ(lastNotice(notices).text(PlayerInfo::title), "Canção");
    first.setVolume(0.4);
    first.seeked(42000000);
    ASSERT_TRUE(waitFor([&] { return notices.count() >= 3; }));
    EXPECT_EQ(notices.count(), 3);
    EXPECT_EQ(lastNotice(notices).number(PlayerInfo::position), 42.0);
    EXPECT_EQ(lastNotice(notices).text(PlayerInfo::title), "Canção");

    // Wrongly typed values read as absent, a negative length as none.
    first.play(QVariantMap{{"xesam:title", 42}, {"xesam:artist", "não é lista"}, {"mpris:length", qlonglong(-5)}});
    ASSERT_TRUE(waitFor([&] { return notices.count() == 4; }));
    info = lastNotice(notices);
    EXPECT_EQ(info.text(PlayerInfo::title), std::nullopt);
    EXPECT_EQ(info.text(PlayerInfo::artist), std::nullopt);
    EXPECT_EQ(info.number(PlayerInfo::totalTime), std::nullopt);

    // The state read, in seconds.
    first.play(MprisPlayerMock::metadata("Canção", {"Um", "Dois"}, "Disco", 215000000, "file:///capa.png"));
    first.setPosition(12500000);
    auto state = ask([&](auto reply) { bridge.readState(a, reply); });
    ASSERT_TRUE(state);
    EXPECT_EQ(state->items, QStringList({"playing", "Canção", "Um, Dois", "Disco", "215", "12.5"}));
    auto art = ask([&](auto reply) { bridge.readArtwork(a, reply); });
    ASSERT_TRUE(art);
    EXPECT_EQ(art->string, "file:///capa.png");

    // Commands and seeks arrive, in order.
    ASSERT_TRUE(ask([&](auto reply) { bridge.send(a, PlayerCommand::nextTrack, reply); }));
    ASSERT_TRUE(ask([&](auto reply) { bridge.seek(a, 62, reply); }));
    EXPECT_EQ(first.calls("Next").size(), 1);
    const auto setPosition = first.calls("SetPosition");
    ASSERT_EQ(setPosition.size(), 1);
    EXPECT_EQ(qdbus_cast<QDBusObjectPath>(setPosition[0].value(0)).path(), "/org/velto/faixa/1");
    EXPECT_EQ(setPosition[0].value(1).toLongLong(), 62000000);
    // Without a track id the player is moved by the difference from where it is.
    first.play(MprisPlayerMock::metadata("Sem id", {}, {}, 100000000, {}, {}));
    first.setPosition(10000000);
    ASSERT_TRUE(waitFor([&] { return lastNotice(notices).text(PlayerInfo::title) == "Sem id"; }));
    ASSERT_TRUE(ask([&](auto reply) { bridge.seek(a, 62, reply); }));
    const auto seeks = first.calls("Seek");
    ASSERT_EQ(seeks.size(), 1);
    EXPECT_EQ(seeks[0].value(0).toLongLong(), 52000000);
    EXPECT_EQ(bridge.permission(a), PlayerPermission::granted);

    // Quitting.
    first.quit();
    ASSERT_TRUE(waitFor([&] { return quits.count() == 1; }));
    EXPECT_EQ(quits.last().at(0).value<Player>(), a);
    EXPECT_EQ(bridge.permission(a), PlayerPermission::notRunning);
    EXPECT_EQ(ask([&](auto reply) { bridge.readState(a, reply); }), std::nullopt);
    ASSERT_EQ(bridge.players().size(), 1);
    EXPECT_EQ(bridge.players()[0].name, "Tocador B");
}

TEST(MprisBridge, AStoppedPlayerAnswersStopped) {
    MprisPlayerMock player("veltoparado");
    MprisPlayerBridge bridge;
    QSignalSpy listed(&bridge, &PlayerBridge::listed);
    bridge.start();
    ASSERT_TRUE(waitFor([&] { return listed.count() == 1; }));
    ASSERT_EQ(bridge.players().size(), 1);
    auto state = ask([&](auto reply) { bridge.readState(bridge.players()[0], reply); });
    ASSERT_TRUE(state);
    EXPECT_EQ(state->items, QStringList({"stopped"}));
}

TEST(MediaOnTheBus, ArtworkFromFilesAndHttpsAndNoneWhenItFails) {
    test::ScratchDir scratch;
    const test::TestCertificates certs = test::TestCertificates::make(scratch.path());
    ASSERT_TRUE(certs.valid);
    certs.trust();
    test::LoopbackHttps server(certs);
    server.routes["/pesada.png"] = {200, QByteArray(6 * 1024 * 1024, 'x'), "image/png"};
    QImage picture(64, 64, QImage::Format_RGB32);
    picture.fill(QColor(200, 60, 40));
    ASSERT_TRUE(picture.save(scratch.file("capa.png")));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    server.routes["/capa.png"] = {200, png, "image/png"};
    ASSERT_EQ(::mkfifo(QFile::encodeName(scratch.file("fila")).constData(), 0600), 0);

    MprisPlayerBridge bridge;
    CountingFetcher fetcher;
    MediaService media(bridge, fetcher, Clock::system());
    MprisPlayerMock player("veltoarte", "Tocador com Capa");
    media.start();
    ASSERT_TRUE(waitFor([&] { return bridge.players().size() == 1; }));

    auto playWithArt = [&](const QString& title, const QString& art) {
        const int before = fetcher.answered;
        player.play(MprisPlayerMock::metadata(title, {"Artista"}, "Disco", 180000000, art));
        EXPECT_TRUE(waitFor([&] { return fetcher.answered == before + 1; })) << title.toStdString();
        EXPECT_EQ(media.track() ? media.track()->title : QString(), title);
        EXPECT_TRUE(media.isPlaying());
    };
    playWithArt("Do arquivo", QUrl::fromLocalFile(scratch.file("capa.png")).toString());
    EXPECT_EQ(media.artwork().size(), QSize(64, 64));
    playWithArt("Da rede", server.url("/capa.png").toString());
    EXPECT_EQ(media.artwork().size(), QSize(64, 64));
    playWithArt("Ausente", server.url("/nada.png").toString());
    EXPECT_TRUE(media.artwork().isNull());
    playWithArt("Pesada", server.url("/pesada.png").toString());
    EXPECT_TRUE(media.artwork().isNull());
    playWithArt("Fila", QUrl::fromLocalFile(scratch.file("fila")).toString());
    EXPECT_TRUE(media.artwork().isNull());
    // Nothing is held up: the next track's picture still comes.
    playWithArt("Depois", QUrl::fromLocalFile(scratch.file("capa.png")).toString());
    EXPECT_FALSE(media.artwork().isNull());

    player.stop();
    ASSERT_TRUE(waitFor([&] { return !media.player(); }));
    EXPECT_TRUE(media.artwork().isNull());
    EXPECT_FALSE(media.track());
}

TEST(MprisBridge, OpeningRaisesAPlayerThatCanElseStartsItsApplication) {
    test::ScratchDir scratch;
    const QString marker = scratch.file("iniciado");
    test::writeAll(qEnvironmentVariable("XDG_DATA_HOME") + "/applications/velto-tocador.desktop",
                   ("[Desktop Entry]\nType=Application\nName=Tocador\nExec=touch " + marker + "\n").toUtf8());
    MprisPlayerMock raises("veltoraise", "Sobe", true, "velto-tocador");
    MprisPlayerMock starts("veltostart", "Inicia", false, "velto-tocador");
    MprisPlayerBridge bridge;
    QSignalSpy listed(&bridge, &PlayerBridge::listed);
    bridge.start();
    ASSERT_TRUE(waitFor([&] { return listed.count() == 1; }));
    const QList<Player> players = bridge.players();
    ASSERT_EQ(players.size(), 2);
    bridge.open(players[0]);  // veltoraise
    EXPECT_TRUE(waitFor([&] { return raises.calls("Raise").size() == 1; }));
    EXPECT_FALSE(QFile::exists(marker));
    bridge.open(players[1]);  // veltostart
    EXPECT_TRUE(waitFor([&] { return QFile::exists(marker); }));
    EXPECT_EQ(starts.calls("Raise").size(), 0);
}
