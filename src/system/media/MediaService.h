#pragma once

#include "platform/PlayerBridge.h"

#include <QDateTime>
#include <QImage>
#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace velto {

class ArtworkFetcher;
class Clock;

// The application's one view of what plays: the current player, its track, whether it plays,
// the track's artwork and position, and the last problem worth showing; with play/pause, next,
// previous, seek, opening the player and a re-read. It learns of changes from the players'
// notices and confirms them by reading the player's state; nothing polls: between two readings
// the position is extrapolated (currentPosition). Every field notifies only when its value
// changes; readers change it only through the operations. Main thread.
class MediaService : public QObject {
    Q_OBJECT
public:
    struct Track {
        QString title;
        QString artist;
        QString album;
        std::optional<double> duration;  // seconds
        bool operator==(const Track&) const = default;
    };

    // Texts longer than this are cut, ending in "…".
    static constexpr int kTextLimit = 500;
    // The state is read again this long after a transport command.
    static constexpr double kReadAfterCommand = 0.35;

    MediaService(PlayerBridge& bridge, ArtworkFetcher& artwork, Clock& clock, QObject* parent = nullptr);
    ~MediaService() override;

    const std::optional<Player>& player() const { return m_player; }
    const std::optional<Track>& track() const { return m_track; }
    bool isPlaying() const { return m_isPlaying; }
    // Null when there is none.
    const QImage& artwork() const { return m_artwork; }
    std::optional<double> position() const { return m_position; }
    const QDateTime& positionDate() const { return m_positionDate; }
    const std::optional<QString>& lastError() const { return m_lastError; }

    // Begins following the players; a second call does nothing.
    void start();
    // To the current player, else the first one running; "Nenhum player aberto." when none runs.
    void playPause();
    void nextTrack();
    void previousTrack();
    // Moves the current player to `seconds` (whole seconds are sent; the position shows the
    // target at once). Nothing without a current player or for a target that is not finite.
    void seek(double seconds);
    // Brings the current player forward or starts it; with none current, the desktop's player.
    void openPlayer();
    // Brings this player forward or starts it.
    void openPlayer(const Player& player);
    // Reads the current player's state again.
    void refresh();
    // The players that run, in the order of their addresses.
    QList<Player> installedPlayers() const;
    // The position at a moment: the last one known, moved on while playing, at most the length.
    std::optional<double> currentPosition(const QDateTime& at) const;
    PlayerPermission automationStatus(const Player& player) const;

    // A player's text made safe to show: control characters and line breaks become spaces and a
    // text longer than kTextLimit is cut to it, ending in "…".
    static QString cleanText(const QString& text);
    // A decimal number as the whole text, a comma taken for the point; none otherwise.
    static std::optional<double> parseNumber(const QString& text);

Q_SIGNALS:
    void playerChanged();
    void trackChanged();
    void isPlayingChanged();
    void artworkChanged();
    void positionChanged();
    void lastErrorChanged();
    // After any of the above.
    void changed();

private:
    struct Reads {
        bool inFlight = false;
        bool queued = false;
        std::vector<std::function<void()>> waiters;
    };

    void receive(const PlayerInfo& info, const Player& sender);
    void playerQuit(const Player& player);
    void clear();
    // Reads a player's state; while a read of it is under way, one more is queued and further
    // requests join that one. `then` runs once the read (or the one it joined) is done.
    void refreshFromPlayer(const Player& player, std::function<void()> then = {});
    void startRead(const Player& player);
    void finishRead(const Player& player, quint64 generation, const std::optional<PlayerAnswer>& answer);
    void applyRead(const Player& player, quint64 generation, const std::optional<PlayerAnswer>& answer);
    void scanAtStart(QList<Player> players);
    void send(PlayerCommand command);
    bool apply(const PlayerAnswer& answer, const Player& player);
    void loadArtwork(const Player& player);

    void setPlayer(std::optional<Player> player);
    void setTrack(std::optional<Track> track);
    void setIsPlaying(bool playing);
    void setArtwork(QImage artwork);
    void setPosition(std::optional<double> position);
    void setLastError(std::optional<QString> error);

    PlayerBridge& m_bridge;
    ArtworkFetcher& m_fetcher;
    Clock& m_clock;
    bool m_started = false;

    std::optional<Player> m_player;
    std::optional<Track> m_track;
    bool m_isPlaying = false;
    QImage m_artwork;
    std::optional<double> m_position;
    QDateTime m_positionDate;
    std::optional<QString> m_lastError;
    std::optional<QString> m_artworkKey;
    quint64 m_refreshGeneration = 0;
    std::map<QString, Reads> m_reads;  // by player address
};

}  // namespace velto
