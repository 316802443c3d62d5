// The media service over players run by hand: which notices it takes, when it reads a player's
// state and which answers it keeps, the transport and seek requests it makes, and when it
// fetches artwork.

#include "core/support/Clock.h"
#include "platform/memory/MemoryPlayerBridge.h"
#include "system/media/ArtworkFetcher.h"
#include "system/media/MediaService.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace velto;
using Kind = MemoryPlayerBridge::Kind;

namespace {

// Records what would be fetched; the test hands the picture back.
class RecordingFetcher : public ArtworkFetcher {
public:
    void fetch(const QUrl& url, std::function<void(QImage)> done) override {
        urls << url;
        pending.push_back(std::move(done));
    }
    QList<QUrl> urls;
    std::vector<std::function<void(QImage)>> pending;
};

const Player music{"org.mpris.MediaPlayer2.music", "Música"};
const Player spotify{"org.mpris.MediaPlayer2.spotify", "Spotify"};

PlayerInfo notice(const QString& state, const QString& title = {}, std::optional<double> totalMs = std::nullopt,
                  std::optional<double> position = std::nullopt) {
    PlayerInfo info;
    if (!state.isEmpty()) info.strings[PlayerInfo::state] = state;
    if (!title.isEmpty()) {
        info.strings[PlayerInfo::title] = title;
        info.strings[PlayerInfo::artist] = "Artista";
        info.strings[PlayerInfo::album] = "Disco";
    }
    if (totalMs) info.numbers[PlayerInfo::totalTime] = *totalMs;
    if (position) info.numbers[PlayerInfo::position] = *position;
    return info;
}

PlayerAnswer state(const QString& word, const QString& title, const QString& length = "200",
                   const QString& position = "12.5") {
    return MemoryPlayerBridge::items({word, title, "Artista", "Disco", length, position});
}

struct MediaFixture : ::testing::Test {
    ManualClock clock;
    MemoryPlayerBridge bridge;
    RecordingFetcher fetcher;
    MediaService media{bridge, fetcher, clock};

    // Started with nothing running, so that no read is under way when a test begins.
    void SetUp() override {
        media.start();
        bridge.running = {music, spotify};
    }
    // Music current and playing "Canção", its read answered.
    void musicPlaying() {
        bridge.notify(music, notice("Playing", "Canção", 200000));
        ASSERT_TRUE(bridge.answer(Kind::state, state("playing", "Canção")));
    }
};

}  // namespace

TEST_F(MediaFixture, AnotherPlayersPauseIsIgnoredWhileItsPlayStartsFollowingIt) {
    musicPlaying();
    ASSERT_EQ(media.player(), music);
    const int reads = bridge.count(Kind::state);
    QSignalSpy changed(&media, &MediaService::changed);

    bridge.notify(spotify, notice("Paused", "Outra"));
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(bridge.count(Kind::state), reads) << "an ignored notice starts no read";
    EXPECT_EQ(media.track()->title, "Canção");

    bridge.notify(spotify, notice("Playing", "Outra"));
    EXPECT_EQ(media.player(), spotify);
    EXPECT_TRUE(media.isPlaying());
    EXPECT_EQ(media.track()->title, "Outra");
    EXPECT_EQ(bridge.waitingFor(spotify, Kind::state), 1);
}

TEST(MediaService, StoppedFromTheCurrentPlayerClearsAllButTheLastError) {
    ManualClock clock;
    MemoryPlayerBridge bridge;
    RecordingFetcher fetcher;
    MediaService media(bridge, fetcher, clock);
    // The error of a command with nothing running, then a player found running at start.
    media.playPause();
    ASSERT_EQ(media.lastError(), QStringLiteral("Nenhum player aberto."));
    EXPECT_EQ(bridge.count(Kind::command), 0) << "nothing is sent without a player";
    bridge.running = {music, spotify};
    media.start();
    ASSERT_TRUE(bridge.answer(Kind::state, state("playing", "Canção")));
    ASSERT_TRUE(bridge.answer(Kind::artwork, MemoryPlayerBridge::text("file:///capa.png")));
    ASSERT_EQ(fetcher.pending.size(), 1u);
    QImage cover(4, 4, QImage::Format_RGB32);
    cover.fill(Qt::red);
    fetcher.pending.front()(cover);
    ASSERT_EQ(media.player(), music);
    ASSERT_FALSE(media.artwork().isNull());
    ASSERT_EQ(media.position(), 12.5);

    // Another player's stop changes nothing.
    bridge.notify(spotify, notice("Stopped"));
    EXPECT_EQ(media.player(), music);

    bridge.notify(music, notice("Stopped"));
    EXPECT_EQ(media.player(), std::nullopt);
    EXPECT_EQ(media.track(), std::nullopt);
    EXPECT_FALSE(media.isPlaying());
    EXPECT_TRUE(media.artwork().isNull());
    EXPECT_EQ(media.position(), std::nullopt);
    EXPECT_EQ(media.lastError(), QStringLiteral("Nenhum player aberto."));
}

TEST_F(MediaFixture, NoticesMakeTheTrack) {
    struct Case {
        PlayerInfo info;
        QString title, artist, album;
        std::optional<double> duration;
    };
    PlayerInfo durationOnly;
    durationOnly.strings[PlayerInfo::state] = "Playing";
    durationOnly.numbers["Duration"] = 61000;
    const std::vector<Case> cases = {
        {notice("Playing"), "—", "", "", std::nullopt},
        {notice("Playing", "Canção", 215000), "Canção", "Artista", "Disco", 215.0},
        {durationOnly, "—", "", "", 61.0},
    };
    for (const Case& c : cases) {
        bridge.notify(music, c.info);
        ASSERT_TRUE(media.track());
        EXPECT_EQ(media.track()->title, c.title);
        EXPECT_EQ(media.track()->artist, c.artist);
        EXPECT_EQ(media.track()->album, c.album);
        EXPECT_EQ(media.track()->duration, c.duration);
    }
}

TEST_F(MediaFixture, APositionComesOnlyWithTheNoticeThatCarriesIt) {
    bridge.notify(music, notice("Playing", "Canção", 200000));
    EXPECT_EQ(media.position(), std::nullopt) << "a new track without a position has none";
    clock.advance(3);
    // The same track again keeps the position; a carried one replaces it and its date.
    bridge.notify(music, notice("Playing", "Canção", 200000, 42.5));
    EXPECT_EQ(media.position(), 42.5);
    EXPECT_EQ(media.positionDate(), clock.now());
    clock.advance(1);
    bridge.notify(music, notice("Paused", "Canção", 200000));
    EXPECT_EQ(media.position(), 42.5);
}

TEST_F(MediaFixture, TheAnswerOfAnOverriddenReadIsDropped) {
    bridge.notify(music, notice("Playing", "Canção"));
    bridge.notify(spotify, notice("Playing", "Outra"));
    ASSERT_EQ(bridge.waiting(Kind::state), 2);
    // The older read answers first: it is dropped, whatever it says.
    ASSERT_TRUE(bridge.answer(Kind::state, state("playing", "Velha")));
    EXPECT_EQ(media.player(), spotify);
    EXPECT_EQ(media.track()->title, "Outra");
    ASSERT_TRUE(bridge.answer(Kind::state, state("paused", "Outra")));
    EXPECT_EQ(media.player(), spotify);
    EXPECT_FALSE(media.isPlaying());
}

TEST_F(MediaFixture, AFloodOfNoticesReadsAPlayerAtMostOnceMoreThanTheReadUnderWay) {
    for (int i = 0; i < 50; ++i) bridge.notify(music, notice(i % 2 ? "Playing" : "Paused", "Canção"));
    EXPECT_EQ(bridge.count(Kind::state), 1);
    ASSERT_TRUE(bridge.answer(Kind::state, state("playing", "Canção")));
    EXPECT_EQ(bridge.count(Kind::state), 2) << "the queued read follows";
    ASSERT_TRUE(bridge.answer(Kind::state, state("playing", "Canção")));
    EXPECT_EQ(bridge.count(Kind::state), 2);
    EXPECT_EQ(bridge.waiting(Kind::state), 0);
}

TEST_F(MediaFixture, StateAnswersAreReadAsTheyCome) {
    struct Case {
        PlayerAnswer answer;
        bool playing;
        QString title;
        std::optional<double> duration, position;
    };
    const std::vector<Case> cases = {
        {state("playing", "A", "215,5", "3"), true, "A", 215.5, 3.0},
        {state("paused", "B", "abc", " 4"), false, "B", std::nullopt, std::nullopt},
        {state("paused", "", "", ""), false, "—", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        bridge.notify(music, notice("Paused", "X"));
        ASSERT_TRUE(bridge.answer(Kind::state, c.answer));
        EXPECT_EQ(media.isPlaying(), c.playing);
        EXPECT_EQ(media.track()->title, c.title);
        EXPECT_EQ(media.track()->duration, c.duration);
        EXPECT_EQ(media.position(), c.position);
    }
    // Too short an answer, or a failed request, changes nothing.
    media.refresh();
    ASSERT_TRUE(bridge.answer(Kind::state, MemoryPlayerBridge::items({"playing", "Z"})));
    EXPECT_EQ(media.track()->title, "—");
    PlayerAnswer failed;
    failed.errorCode = PlayerAnswer::requestFailed;
    media.refresh();
    ASSERT_TRUE(bridge.answer(Kind::state, failed));
    EXPECT_EQ(media.track()->title, "—");
}

TEST_F(MediaFixture, ArtworkIsFetchedOncePerTrackAndOnlyFromHttpsOrFiles) {
    musicPlaying();
    ASSERT_TRUE(bridge.answer(Kind::artwork, MemoryPlayerBridge::text("https://art.example/a.jpg")));
    ASSERT_EQ(fetcher.urls.size(), 1);
    // The same track read again asks for nothing.
    media.refresh();
    ASSERT_TRUE(bridge.answer(Kind::state, state("playing", "Canção")));
    EXPECT_EQ(bridge.count(Kind::artwork), 1);
    // A late picture of an earlier track is not shown.
    bridge.notify(music, notice("Playing", "Outra"));
    ASSERT_TRUE(bridge.answer(Kind::state, state("playing", "Outra")));
    ASSERT_TRUE(bridge.answer(Kind::artwork, MemoryPlayerBridge::text("http://art.example/b.jpg")));
    EXPECT_EQ(fetcher.urls.size(), 1) << "plain http is never fetched";
    QImage cover(4, 4, QImage::Format_RGB32);
    fetcher.pending.front()(cover);
    EXPECT_TRUE(media.artwork().isNull());
}

TEST_F(MediaFixture, SeekSendsWholeSecondsAndShowsTheTargetAtOnce) {
    media.seek(62.9);
    EXPECT_EQ(bridge.count(Kind::seek), 0) << "no player, no seek";
    musicPlaying();
    clock.advance(1);
    media.seek(62.9);
    ASSERT_EQ(bridge.count(Kind::seek), 1);
    EXPECT_EQ(bridge.requests.back().seconds, 62);
    EXPECT_EQ(bridge.requests.back().player, music);
    EXPECT_EQ(media.position(), 62.9);
    EXPECT_EQ(media.positionDate(), clock.now());
    EXPECT_EQ(bridge.waiting(Kind::state), 0) << "no read follows a seek";
    media.seek(std::numeric_limits<double>::infinity());
    EXPECT_EQ(bridge.count(Kind::seek), 1);
}

TEST_F(MediaFixture, TransportGoesToTheFirstRunningPlayerAndIsReadBack) {
    bridge.running = {spotify};
    media.playPause();
    EXPECT_EQ(media.player(), spotify);
    ASSERT_EQ(bridge.count(Kind::command), 1);
    EXPECT_EQ(bridge.requests.back().command, PlayerCommand::playPause);
    EXPECT_EQ(bridge.waiting(Kind::state), 0);
    clock.advance(MediaService::kReadAfterCommand);
    EXPECT_EQ(bridge.waitingFor(spotify, Kind::state), 1);
    media.nextTrack();
    media.previousTrack();
    EXPECT_EQ(bridge.requests[bridge.requests.size() - 2].command, PlayerCommand::nextTrack);
    EXPECT_EQ(bridge.requests.back().command, PlayerCommand::previousTrack);
}

TEST_F(MediaFixture, TheCurrentPlayerQuittingClearsTheState) {
    musicPlaying();
    bridge.quit(spotify);
    EXPECT_EQ(media.player(), music);
    bridge.quit(music);
    EXPECT_EQ(media.player(), std::nullopt);
    EXPECT_EQ(media.track(), std::nullopt);
}

TEST(MediaService, AtStartPlayersAreReadUntilOnePlays) {
    ManualClock clock;
    MemoryPlayerBridge bridge;
    RecordingFetcher fetcher;
    MediaService media(bridge, fetcher, clock);
    bridge.running = {music, spotify, Player{"org.mpris.MediaPlayer2.vlc", "VLC"}};
    media.start();
    ASSERT_EQ(bridge.waiting(Kind::state), 1);
    ASSERT_TRUE(bridge.answer(Kind::state, state("paused", "Pausada")));
    EXPECT_EQ(media.player(), music);
    ASSERT_TRUE(bridge.answer(Kind::state, state("playing", "Tocando")));
    EXPECT_EQ(media.player(), spotify);
    EXPECT_EQ(bridge.waiting(Kind::state), 0) << "the third player is not read";
    EXPECT_EQ(bridge.count(Kind::state), 2);
    media.start();
    EXPECT_EQ(bridge.starts, 1) << "a second start does nothing";
}

TEST_F(MediaFixture, ThePositionMovesOnWhilePlayingUpToTheLength) {
    bridge.notify(music, notice("Playing", "Canção", 12000, 10));
    clock.advance(5);
    EXPECT_EQ(media.currentPosition(clock.now()), 12.0);
    bridge.notify(music, notice("Playing", "Canção", 60000, 10));
    EXPECT_EQ(media.currentPosition(clock.now().addSecs(5)), 15.0);
    bridge.notify(music, notice("Paused", "Canção", 60000, 10));
    EXPECT_EQ(media.currentPosition(clock.now().addSecs(5)), 10.0);
}

TEST_F(MediaFixture, PlayersTextsAreMadeSafeToShow) {
    const QString longTitle(600, QLatin1Char('a'));
    PlayerInfo info = notice("Playing");
    info.strings[PlayerInfo::title] = longTitle;
    info.strings[PlayerInfo::artist] = QString::fromUtf8("Linha\num\tdois\x1b[31m\u2028fim");
    bridge.notify(music, info);
    EXPECT_EQ(media.track()->title.size(), MediaService::kTextLimit);
    EXPECT_TRUE(media.track()->title.endsWith(QStringLiteral("…")));
    EXPECT_EQ(media.track()->artist, QStringLiteral("Linha um dois [31m fim"));
}

TEST(MediaText, NumbersAreTheWholeText) {
    const std::vector<std::pair<QString, std::optional<double>>> cases = {
        {"215,5", 215.5}, {"215.5", 215.5}, {"62", 62.0}, {"", std::nullopt}, {" 1", std::nullopt},
        {"1 ", std::nullopt}, {"1x", std::nullopt}, {"inf", std::nullopt}, {"nan", std::nullopt},
    };
    for (const auto& [text, value] : cases) EXPECT_EQ(MediaService::parseNumber(text), value) << text.toStdString();
}

TEST_F(MediaFixture, OpeningAsksForTheCurrentPlayerOrTheDesktopsOwn) {
    media.openPlayer();
    musicPlaying();
    media.openPlayer();
    ASSERT_EQ(bridge.opened.size(), 2u);
    EXPECT_EQ(bridge.opened[0], std::nullopt);
    EXPECT_EQ(bridge.opened[1], music);
}
