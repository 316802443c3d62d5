#include "system/media/MediaService.h"

#include "core/support/Clock.h"
#include "system/media/ArtworkFetcher.h"

#include <QPointer>
#include <QUrl>

#include <charconv>
#include <cmath>
#include <limits>

namespace velto {

namespace {
const QString kStopped = QStringLiteral("Stopped");
const QString kPlaying = QStringLiteral("Playing");
const QString kNoTitle = QStringLiteral("—");
}  // namespace

MediaService::MediaService(PlayerBridge& bridge, ArtworkFetcher& artwork, Clock& clock, QObject* parent)
    : QObject(parent), m_bridge(bridge), m_fetcher(artwork), m_clock(clock), m_positionDate(clock.now()) {}

MediaService::~MediaService() = default;

// --- texts and numbers ---

QString MediaService::cleanText(const QString& text) {
    QString out = text;
    for (QChar& c : out) {
        const auto category = c.category();
        if (category == QChar::Other_Control || category == QChar::Separator_Line ||
            category == QChar::Separator_Paragraph)
            c = QLatin1Char(' ');
    }
    if (out.size() <= kTextLimit) return out;
    qsizetype cut = kTextLimit - 1;
    // Never half a surrogate pair.
    if (out[cut - 1].isHighSurrogate()) --cut;
    return out.left(cut) + QStringLiteral("…");
}

std::optional<double> MediaService::parseNumber(const QString& text) {
    const QByteArray bytes = QString(text).replace(QLatin1Char(','), QLatin1Char('.')).toUtf8();
    if (bytes.isEmpty()) return std::nullopt;
    double value = 0;
    const char* end = bytes.constData() + bytes.size();
    const auto [ptr, ec] = std::from_chars(bytes.constData(), end, value);
    if (ec != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

// --- observable fields ---

void MediaService::setPlayer(std::optional<Player> player) {
    // The same player may come back under another name: that is a change too.
    const bool same = m_player.has_value() == player.has_value() &&
                      (!player || (m_player->busName == player->busName && m_player->name == player->name));
    if (same) return;
    m_player = std::move(player);
    Q_EMIT playerChanged();
    Q_EMIT changed();
}

void MediaService::setTrack(std::optional<Track> track) {
    if (m_track == track) return;
    m_track = std::move(track);
    Q_EMIT trackChanged();
    Q_EMIT changed();
}

void MediaService::setIsPlaying(bool playing) {
    if (m_isPlaying == playing) return;
    m_isPlaying = playing;
    Q_EMIT isPlayingChanged();
    Q_EMIT changed();
}

void MediaService::setArtwork(QImage artwork) {
    if (m_artwork.isNull() && artwork.isNull()) return;
    if (!artwork.isNull() && m_artwork.cacheKey() == artwork.cacheKey()) return;
    m_artwork = std::move(artwork);
    Q_EMIT artworkChanged();
    Q_EMIT changed();
}

void MediaService::setPosition(std::optional<double> position) {
    m_position = position;
    m_positionDate = m_clock.now();
    Q_EMIT positionChanged();
    Q_EMIT changed();
}

void MediaService::setLastError(std::optional<QString> error) {
    if (m_lastError == error) return;
    m_lastError = std::move(error);
    Q_EMIT lastErrorChanged();
    Q_EMIT changed();
}

// --- following the players ---

void MediaService::start() {
    if (m_started) return;
    m_started = true;
    connect(&m_bridge, &PlayerBridge::notified, this,
            [this](const Player& player, const PlayerInfo& info) { receive(info, player); });
    connect(&m_bridge, &PlayerBridge::playerQuit, this, &MediaService::playerQuit);
    connect(&m_bridge, &PlayerBridge::listed, this, [this] { scanAtStart(m_bridge.players()); },
            Qt::SingleShotConnection);
    m_bridge.start();
}

void MediaService::scanAtStart(QList<Player> players) {
    // One player after another, until one plays: a playing player, else the last one whose
    // answer carried a track, is current.
    if (players.isEmpty() || m_isPlaying) return;
    const Player next = players.takeFirst();
    QPointer<MediaService> self(this);
    refreshFromPlayer(next, [self, players] {
        if (self) self->scanAtStart(players);
    });
}

void MediaService::playerQuit(const Player& player) {
    if (m_player && *m_player == player) clear();
}

void MediaService::receive(const PlayerInfo& info, const Player& sender) {
    const std::optional<QString> state = info.text(PlayerInfo::state);
    if (state == kStopped) {
        if (m_player && *m_player == sender) clear();
        return;
    }
    if (state == kPlaying) {
        setPlayer(sender);
        setIsPlaying(true);
    } else {
        // Another player's pause or other news is not ours to show.
        if (m_player && !(*m_player == sender)) return;
        setPlayer(sender);
        setIsPlaying(false);
    }
    setLastError(std::nullopt);

    std::optional<double> duration;
    if (auto ms = info.number(PlayerInfo::totalTime)) duration = *ms / 1000;
    else if (auto d = info.number(QStringLiteral("Duration"))) duration = *d / 1000;

    QString title = cleanText(info.text(PlayerInfo::title).value_or(QString()));
    if (title.isEmpty()) title = kNoTitle;
    Track next{title, cleanText(info.text(PlayerInfo::artist).value_or(QString())),
               cleanText(info.text(PlayerInfo::album).value_or(QString())), duration};
    const std::optional<double> carried = info.number(PlayerInfo::position);
    if (m_track != next) {
        setTrack(std::move(next));
        setPosition(carried);
    } else if (carried) {
        setPosition(carried);
    }
    refreshFromPlayer(sender);
}

void MediaService::clear() {
    setPlayer(std::nullopt);
    setTrack(std::nullopt);
    setIsPlaying(false);
    setArtwork({});
    if (m_position) {
        m_position.reset();
        Q_EMIT positionChanged();
        Q_EMIT changed();
    }
    m_artworkKey.reset();
}

// --- reading a player's state ---

void MediaService::refreshFromPlayer(const Player& player, std::function<void()> then) {
    Reads& reads = m_reads[player.busName];
    if (then) reads.waiters.push_back(std::move(then));
    if (reads.inFlight) {
        reads.queued = true;
        return;
    }
    startRead(player);
}

void MediaService::startRead(const Player& player) {
    m_reads[player.busName].inFlight = true;
    const quint64 generation = ++m_refreshGeneration;
    QPointer<MediaService> self(this);
    m_bridge.readState(player, [self, player, generation](std::optional<PlayerAnswer> answer) {
        if (self) self->finishRead(player, generation, answer);
    });
}

void MediaService::finishRead(const Player& player, quint64 generation, const std::optional<PlayerAnswer>& answer) {
    m_reads[player.busName].inFlight = false;
    applyRead(player, generation, answer);
    Reads& reads = m_reads[player.busName];
    if (reads.queued) {
        reads.queued = false;
        startRead(player);
        return;
    }
    auto waiters = std::move(reads.waiters);
    reads.waiters.clear();
    for (auto& waiter : waiters) waiter();
}

void MediaService::applyRead(const Player& player, quint64 generation, const std::optional<PlayerAnswer>& answer) {
    // Not running: nothing changes.
    if (!answer) return;
    // Another read began meanwhile; its answer wins.
    if (generation != m_refreshGeneration) return;
    if (!apply(*answer, player)) return;
    const QStringList& items = answer->items;
    if (!items.isEmpty() && items.first() == QLatin1String("stopped")) {
        if (m_player && *m_player == player) clear();
        return;
    }
    if (items.size() < 6) return;
    setPlayer(player);
    setIsPlaying(items[0] == QLatin1String("playing"));
    QString title = cleanText(items[1]);
    if (title.isEmpty()) title = kNoTitle;
    std::optional<double> duration = parseNumber(items[4]);
    if (duration && *duration < 0) duration.reset();
    setTrack(Track{title, cleanText(items[2]), cleanText(items[3]), duration});
    setPosition(parseNumber(items[5]));
    loadArtwork(player);
}

bool MediaService::apply(const PlayerAnswer& answer, const Player&) {
    if (!answer.errorCode) return true;
    // A player that fails a request leaves nothing worth showing.
    setLastError(std::nullopt);
    return false;
}

// --- commands ---

void MediaService::playPause() { send(PlayerCommand::playPause); }
void MediaService::nextTrack() { send(PlayerCommand::nextTrack); }
void MediaService::previousTrack() { send(PlayerCommand::previousTrack); }

void MediaService::send(PlayerCommand command) {
    std::optional<Player> target = m_player;
    if (!target) {
        const QList<Player> running = m_bridge.players();
        if (!running.isEmpty()) target = running.first();
    }
    if (!target) {
        setLastError(QStringLiteral("Nenhum player aberto."));
        return;
    }
    setPlayer(*target);
    QPointer<MediaService> self(this);
    const Player player = *target;
    m_bridge.send(player, command, [self, player](std::optional<PlayerAnswer> answer) {
        if (self && answer) self->apply(*answer, player);
    });
    m_clock.schedule(kReadAfterCommand, [self, player] {
        if (self) self->refreshFromPlayer(player);
    });
}

void MediaService::seek(double seconds) {
    if (!m_player || !std::isfinite(seconds)) return;
    // Whole seconds toward zero, as a player takes them; never before the start.
    const double whole = std::trunc(std::clamp(seconds, 0.0, double(std::numeric_limits<qint32>::max())));
    QPointer<MediaService> self(this);
    const Player player = *m_player;
    m_bridge.seek(player, qint64(whole), [self, player](std::optional<PlayerAnswer> answer) {
        if (self && answer) self->apply(*answer, player);
    });
    setPosition(seconds);
}

void MediaService::openPlayer() { m_bridge.open(m_player); }

void MediaService::openPlayer(const Player& player) { m_bridge.open(player); }

void MediaService::refresh() {
    if (m_player) refreshFromPlayer(*m_player);
}

QList<Player> MediaService::installedPlayers() const { return m_bridge.players(); }

PlayerPermission MediaService::automationStatus(const Player& player) const { return m_bridge.permission(player); }

std::optional<double> MediaService::currentPosition(const QDateTime& at) const {
    if (!m_position) return std::nullopt;
    double value = *m_position;
    if (m_isPlaying) value += double(m_positionDate.msecsTo(at)) / 1000.0;
    if (m_track && m_track->duration && value > *m_track->duration) return m_track->duration;
    return value;
}

// --- artwork ---

void MediaService::loadArtwork(const Player& player) {
    const QString key = player.busName + QLatin1Char('|') + (m_track ? m_track->title : QString()) +
                        QLatin1Char('|') + (m_track ? m_track->album : QString());
    // Shown or on its way; a failed load is not tried again for the same track.
    if (m_artworkKey == key) return;
    m_artworkKey = key;
    setArtwork({});
    QPointer<MediaService> self(this);
    m_bridge.readArtwork(player, [self, player, key](std::optional<PlayerAnswer> answer) {
        if (!self || !answer || !self->apply(*answer, player) || !answer->string) return;
        const QUrl url(*answer->string);
        if (!ArtworkFetcher::isFetchable(url) || self->m_artworkKey != key) return;
        self->m_fetcher.fetch(url, [self, key](QImage image) {
            if (self && self->m_artworkKey == key) self->setArtwork(std::move(image));
        });
    });
}

}  // namespace velto
