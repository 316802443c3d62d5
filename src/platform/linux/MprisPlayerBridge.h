#pragma once

#include "platform/PlayerBridge.h"

#include <QDBusConnection>
#include <QVariantMap>

#include <deque>
#include <functional>
#include <map>

class QDBusMessage;
class QDBusPendingCall;

namespace velto {

// The desktop's music players over MPRIS on the session bus. A player is one
// "org.mpris.MediaPlayer2.*" name (not playerctld's proxy of the others), named by its Identity.
//
// A notice is a change of the playback status or the track announced by PropertiesChanged,
// merged into what the bridge knows of that player so that every notice carries its whole state;
// a Seeked signal is a notice that also carries the new position. A player quits when its name
// loses its owner. Requests are D-Bus calls with a 2-second time-out, one player's made one after
// another; a call the player fails or leaves unanswered answers with an error code.
class MprisPlayerBridge final : public PlayerBridge {
    Q_OBJECT
public:
    explicit MprisPlayerBridge(QDBusConnection bus = QDBusConnection::sessionBus(), QObject* parent = nullptr);
    ~MprisPlayerBridge() override;

    static constexpr int kTimeoutMs = 2000;
    static constexpr const char* kPrefix = "org.mpris.MediaPlayer2.";

    void start() override;
    QList<Player> players() const override;
    PlayerPermission permission(const Player& player) const override;
    void readState(const Player& player, Reply reply) override;
    void readArtwork(const Player& player, Reply reply) override;
    void send(const Player& player, PlayerCommand command, Reply reply) override;
    void seek(const Player& player, qint64 seconds, Reply reply) override;
    void open(const std::optional<Player>& player) override;

    // A notice made from what is known of a player: its status and its track's metadata
    // (wrongly typed values read as absent; a negative or absurd length as none).
    static PlayerInfo infoFrom(const QString& status, const QVariantMap& metadata);
    // The answer to a state read from the player's properties.
    static PlayerAnswer stateAnswer(const QVariantMap& playerProperties);
    // A length or position in microseconds, in seconds; none when it is no whole number, is
    // negative or beyond a week.
    static std::optional<double> seconds(const QVariant& microseconds);

private Q_SLOTS:
    void nameOwnerChanged(const QString& name, const QString& oldOwner, const QString& newOwner);
    void propertiesChanged(const QDBusMessage& message);
    void seeked(const QDBusMessage& message);

private:
    struct Entry {
        QString owner;
        QString identity;
        bool canRaise = false;
        QString desktopEntry;
        QString status;
        QVariantMap metadata;
        quint64 changes = 0;  // notices merged, so that a late first read does not undo them
        std::deque<std::function<void(std::function<void()> done)>> queue;
        bool busy = false;
    };

    static bool isPlayerName(const QString& name);
    // A name got an owner; `known` runs once its first state was asked (answered or not).
    void appeared(const QString& name, const QString& owner, std::function<void()> known = {});
    Entry* entryForSender(const QString& sender, QString* name);
    Player playerOf(const QString& name, const Entry& entry) const;
    void notify(const QString& name, const Entry& entry, std::optional<double> position = std::nullopt);
    // Runs `op` after the player's earlier requests; `op` calls `done` once when it has answered.
    void enqueue(const QString& name, std::function<void(std::function<void()> done)> op);
    void runNext(const QString& name);
    // One call to a player with the time-out; `handle` gets the reply message.
    void call(const QString& name, const QString& interface, const QString& method, const QVariantList& args,
              std::function<void(const QDBusMessage&)> handle);
    void request(const Player& player, Reply reply,
                 std::function<void(const QString& name, std::function<void(std::optional<PlayerAnswer>)> answer)> op);

    QDBusConnection m_bus;
    bool m_started = false;
    std::map<QString, Entry> m_players;  // by name: the order of players()
};

}  // namespace velto
