#pragma once

// The music players of the desktop, as the media service follows and drives them: the players
// that run, a notice each time one changes, and a handful of requests answered asynchronously.
//
//   connect(&bridge, &PlayerBridge::notified, this, [](const Player& p, const PlayerInfo& info) {
//       if (info.text(PlayerInfo::state) == QLatin1String("Playing")) ...
//   });
//   bridge.readState(player, [](std::optional<PlayerAnswer> answer) { ... });
//
// Every request answers exactly once, on the main thread: no answer at all (std::nullopt) when
// the player does not run, an answer with an error code when the player failed it, else the
// player's answer. Requests to one player run one after another in the order they were made.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <optional>

namespace velto {

// One player. The same player while its address is the same; its name is what the user sees.
struct Player {
    QString busName;  // "org.mpris.MediaPlayer2.vlc"
    QString name;     // "VLC media player"
    QString desktopEntry;  // the desktop-file id it declares ("vlc"); empty when it declares none
    bool operator==(const Player& other) const { return busName == other.busName; }
};

// What one change notice says of a player: texts and numbers by key, a key of the other type
// reading as absent.
struct PlayerInfo {
    std::map<QString, QString> strings;
    std::map<QString, double> numbers;

    std::optional<QString> text(const QString& key) const;
    std::optional<double> number(const QString& key) const;

    // The keys a notice carries.
    static const QString state;     // "Playing", "Paused" or "Stopped"
    static const QString title;
    static const QString artist;    // several artists joined by ", "
    static const QString album;
    static const QString totalTime;  // milliseconds
    static const QString position;  // seconds; only when the player moved the position itself
};

// A player's answer to one request: a list of texts, one text, raw bytes, or an error code.
struct PlayerAnswer {
    QStringList items;
    std::optional<QString> string;
    std::optional<QByteArray> data;
    std::optional<int> errorCode;  // set only when the request failed

    // The code of a request the player failed or did not answer in time.
    static constexpr int requestFailed = 1;
};

// Whether the player may be driven: it may while it runs.
enum class PlayerPermission { granted, notDetermined, denied, notRunning };

enum class PlayerCommand { playPause, nextTrack, previousTrack };

class PlayerBridge : public QObject {
    Q_OBJECT
public:
    using Reply = std::function<void(std::optional<PlayerAnswer>)>;

    using QObject::QObject;
    ~PlayerBridge() override;

    // Starts following the players; a second call does nothing. The signals flow from here on,
    // and listed() tells once when the players that were already running are known.
    virtual void start() = 0;
    // The players that run, in the order of their addresses.
    virtual QList<Player> players() const = 0;
    virtual PlayerPermission permission(const Player& player) const = 0;

    // The state: the one item "stopped", or six: "playing" or "paused", title, artist, album,
    // length and position (both in seconds, decimal text; empty when unknown).
    virtual void readState(const Player& player, Reply reply) = 0;
    // The address of the current track's artwork as the answer's text (none when it has none).
    virtual void readArtwork(const Player& player, Reply reply) = 0;
    virtual void send(const Player& player, PlayerCommand command, Reply reply) = 0;
    // Moves the current track to `seconds`.
    virtual void seek(const Player& player, qint64 seconds, Reply reply) = 0;
    // Brings the player's window forward, or starts the player's application when it cannot;
    // with no player, starts the desktop's default player. Never waits.
    virtual void open(const std::optional<Player>& player) = 0;

Q_SIGNALS:
    // The players found running at start() are known (once).
    void listed();
    // A player changed: its whole state as the bridge knows it.
    void notified(const velto::Player& player, const velto::PlayerInfo& info);
    // A player quit.
    void playerQuit(const velto::Player& player);
};

}  // namespace velto
