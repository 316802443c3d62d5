#include "platform/linux/MprisPlayerBridge.h"

#include "platform/linux/DBusCalls.h"
#include "platform/linux/DesktopEntries.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QMetaType>
#include <QScopeGuard>

#include <cstring>

namespace velto {

namespace {

const QString kPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kRootInterface = QStringLiteral("org.mpris.MediaPlayer2");
const QString kPlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kProxy = QStringLiteral("org.mpris.MediaPlayer2.playerctld");
const QString kNoTrack = QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack");

// A week: no track is longer, and a larger value is a player's mistake.
constexpr double kLongestSeconds = 7 * 24 * 3600.0;

QVariantMap toMap(const QVariant& value) {
    if (value.metaType() == QMetaType::fromType<QDBusArgument>()) {
        const auto argument = value.value<QDBusArgument>();
        if (argument.currentType() != QDBusArgument::MapType) return {};
        return qdbus_cast<QVariantMap>(argument);
    }
    if (value.metaType() == QMetaType::fromType<QVariantMap>()) return value.toMap();
    return {};
}

std::optional<QString> textOf(const QVariant& value) {
    if (value.metaType() != QMetaType::fromType<QString>()) return std::nullopt;
    return value.toString();
}

std::optional<QString> artistsOf(const QVariant& value) {
    if (value.metaType() != QMetaType::fromType<QStringList>()) return std::nullopt;
    return value.toStringList().join(QStringLiteral(", "));
}

QString secondsText(std::optional<double> seconds) {
    return seconds ? QString::number(*seconds, 'g', 15) : QString();
}

bool notRunning(const QDBusMessage& reply) {
    const QString error = reply.errorName();
    return error == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown") ||
           error == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner");
}

PlayerAnswer failed() {
    PlayerAnswer answer;
    answer.errorCode = PlayerAnswer::requestFailed;
    return answer;
}

}  // namespace

MprisPlayerBridge::MprisPlayerBridge(QDBusConnection bus, QObject* parent) : PlayerBridge(parent), m_bus(std::move(bus)) {}

MprisPlayerBridge::~MprisPlayerBridge() = default;

bool MprisPlayerBridge::isPlayerName(const QString& name) {
    return name.startsWith(QLatin1String(kPrefix)) && name.size() > qsizetype(std::strlen(kPrefix)) && name != kProxy;
}

std::optional<double> MprisPlayerBridge::seconds(const QVariant& value) {
    double micro = 0;
    const QMetaType type = value.metaType();
    if (type == QMetaType::fromType<qlonglong>()) micro = double(value.toLongLong());
    else if (type == QMetaType::fromType<qulonglong>()) micro = double(value.toULongLong());
    else if (type == QMetaType::fromType<int>()) micro = value.toInt();
    else if (type == QMetaType::fromType<uint>()) micro = value.toUInt();
    else return std::nullopt;
    const double s = micro / 1e6;
    if (s < 0 || s > kLongestSeconds) return std::nullopt;
    return s;
}

PlayerInfo MprisPlayerBridge::infoFrom(const QString& status, const QVariantMap& metadata) {
    PlayerInfo info;
    if (!status.isEmpty()) info.strings[PlayerInfo::state] = status;
    if (auto t = textOf(metadata.value(QStringLiteral("xesam:title")))) info.strings[PlayerInfo::title] = *t;
    if (auto a = artistsOf(metadata.value(QStringLiteral("xesam:artist")))) info.strings[PlayerInfo::artist] = *a;
    if (auto a = textOf(metadata.value(QStringLiteral("xesam:album")))) info.strings[PlayerInfo::album] = *a;
    if (auto s = seconds(metadata.value(QStringLiteral("mpris:length")))) info.numbers[PlayerInfo::totalTime] = *s * 1000;
    return info;
}

PlayerAnswer MprisPlayerBridge::stateAnswer(const QVariantMap& properties) {
    PlayerAnswer answer;
    const QString status = textOf(properties.value(QStringLiteral("PlaybackStatus"))).value_or(QString());
    if (status == QLatin1String("Stopped")) {
        answer.items = {QStringLiteral("stopped")};
        return answer;
    }
    const QVariantMap metadata = toMap(properties.value(QStringLiteral("Metadata")));
    answer.items = {status.toLower(),
                    textOf(metadata.value(QStringLiteral("xesam:title"))).value_or(QString()),
                    artistsOf(metadata.value(QStringLiteral("xesam:artist"))).value_or(QString()),
                    textOf(metadata.value(QStringLiteral("xesam:album"))).value_or(QString()),
                    secondsText(seconds(metadata.value(QStringLiteral("mpris:length")))),
                    secondsText(seconds(properties.value(QStringLiteral("Position"))))};
    return answer;
}

void MprisPlayerBridge::start() {
    if (m_started) return;
    m_started = true;
    const QString dbus = QStringLiteral("org.freedesktop.DBus");
    m_bus.connect(dbus, QStringLiteral("/org/freedesktop/DBus"), dbus, QStringLiteral("NameOwnerChanged"), this,
                  SLOT(nameOwnerChanged(QString, QString, QString)));
    // From any sender: the sender's unique name tells which player spoke.
    m_bus.connect(QString(), kPath, kProperties, QStringLiteral("PropertiesChanged"), this,
                  SLOT(propertiesChanged(QDBusMessage)));
    m_bus.connect(QString(), kPath, kPlayerInterface, QStringLiteral("Seeked"), this, SLOT(seeked(QDBusMessage)));

    QDBusMessage list = QDBusMessage::createMethodCall(dbus, QStringLiteral("/org/freedesktop/DBus"), dbus,
                                                       QStringLiteral("ListNames"));
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(list, kTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, dbus] {
        watcher->deleteLater();
        const QDBusMessage reply = watcher->reply();
        QStringList names;
        if (reply.type() == QDBusMessage::ReplyMessage)
            for (const QString& name : reply.arguments().value(0).toStringList())
                if (isPlayerName(name)) names << name;
        // Listed once every name's owner and first state are known (or failed to be).
        auto pending = std::make_shared<int>(int(names.size()));
        auto settled = [this, pending] {
            if (--*pending == 0) Q_EMIT listed();
        };
        if (names.isEmpty()) {
            Q_EMIT listed();
            return;
        }
        for (const QString& name : names) {
            QDBusMessage owner = QDBusMessage::createMethodCall(dbus, QStringLiteral("/org/freedesktop/DBus"), dbus,
                                                                QStringLiteral("GetNameOwner"));
            owner << name;
            auto* w = new QDBusPendingCallWatcher(m_bus.asyncCall(owner, kTimeoutMs), this);
            connect(w, &QDBusPendingCallWatcher::finished, this, [this, w, name, settled] {
                w->deleteLater();
                const QDBusMessage r = w->reply();
                if (r.type() == QDBusMessage::ReplyMessage) appeared(name, r.arguments().value(0).toString(), settled);
                else settled();
            });
        }
    });
}

void MprisPlayerBridge::nameOwnerChanged(const QString& name, const QString&, const QString& newOwner) {
    if (!isPlayerName(name)) return;
    if (!newOwner.isEmpty()) {
        appeared(name, newOwner);
        return;
    }
    auto it = m_players.find(name);
    if (it == m_players.end() || it->second.owner.isEmpty()) return;
    Entry& entry = it->second;
    const Player gone = playerOf(name, entry);
    // The queue stays: its requests answer "not running" as they come up.
    entry.owner.clear();
    entry.status.clear();
    entry.metadata.clear();
    Q_EMIT playerQuit(gone);
}

void MprisPlayerBridge::appeared(const QString& name, const QString& owner, std::function<void()> known) {
    Entry& entry = m_players[name];
    if (entry.owner == owner) {
        if (known) known();
        return;
    }
    entry.owner = owner;
    entry.identity.clear();
    entry.canRaise = false;
    entry.desktopEntry.clear();
    entry.status.clear();
    entry.metadata.clear();
    const quint64 changesBefore = entry.changes;

    call(name, kProperties, QStringLiteral("GetAll"), {kRootInterface}, [this, name, owner](const QDBusMessage& reply) {
        auto it = m_players.find(name);
        if (it == m_players.end() || it->second.owner != owner || reply.type() != QDBusMessage::ReplyMessage) return;
        const QVariantMap root = dbus::propertiesOf(reply.arguments()).value_or(QVariantMap());
        it->second.identity = dbus::stringOf(root, QStringLiteral("Identity"));
        it->second.canRaise = dbus::boolOf(root, QStringLiteral("CanRaise"));
        it->second.desktopEntry = dbus::stringOf(root, QStringLiteral("DesktopEntry"));
    });
    call(name, kProperties, QStringLiteral("GetAll"), {kPlayerInterface},
         [this, name, owner, changesBefore, known = std::move(known)](const QDBusMessage& reply) {
             auto finally = qScopeGuard([&known] {
                 if (known) known();
             });
             auto it = m_players.find(name);
             if (it == m_players.end() || it->second.owner != owner || reply.type() != QDBusMessage::ReplyMessage)
                 return;
             Entry& e = it->second;
             const QVariantMap properties = dbus::propertiesOf(reply.arguments()).value_or(QVariantMap());
             // A notice merged since the question was asked is newer than this answer.
             const bool newer = e.changes != changesBefore;
             if (!newer || e.status.isEmpty())
                 e.status = textOf(properties.value(QStringLiteral("PlaybackStatus"))).value_or(QString());
             if (!newer || e.metadata.isEmpty()) e.metadata = toMap(properties.value(QStringLiteral("Metadata")));
         });
}

MprisPlayerBridge::Entry* MprisPlayerBridge::entryForSender(const QString& sender, QString* name) {
    if (sender.isEmpty()) return nullptr;
    for (auto& [n, entry] : m_players) {
        if (entry.owner == sender || n == sender) {
            *name = n;
            return &entry;
        }
    }
    return nullptr;
}

Player MprisPlayerBridge::playerOf(const QString& name, const Entry& entry) const {
    QString shown = entry.identity;
    if (shown.isEmpty()) shown = name.mid(qsizetype(std::strlen(kPrefix)));
    return Player{name, shown, entry.desktopEntry};
}

void MprisPlayerBridge::notify(const QString& name, const Entry& entry, std::optional<double> position) {
    PlayerInfo info = infoFrom(entry.status, entry.metadata);
    if (position) info.numbers[PlayerInfo::position] = *position;
    Q_EMIT notified(playerOf(name, entry), info);
}

void MprisPlayerBridge::propertiesChanged(const QDBusMessage& message) {
    const QVariantList args = message.arguments();
    if (args.value(0).toString() != kPlayerInterface) return;
    QString name;
    Entry* entry = entryForSender(message.service(), &name);
    if (!entry) return;
    const QVariantMap changed = toMap(args.value(1));
    const QStringList invalidated = args.value(2).toStringList();
    const QString statusKey = QStringLiteral("PlaybackStatus"), metadataKey = QStringLiteral("Metadata");

    bool relevant = false;
    if (changed.contains(statusKey)) {
        entry->status = textOf(changed.value(statusKey)).value_or(QString());
        relevant = true;
    }
    if (changed.contains(metadataKey)) {
        entry->metadata = toMap(changed.value(metadataKey));
        relevant = true;
    }
    if (invalidated.contains(statusKey) || invalidated.contains(metadataKey)) {
        // The player only said that they changed: ask for them, then tell.
        const QString owner = entry->owner;
        ++entry->changes;
        call(name, kProperties, QStringLiteral("GetAll"), {kPlayerInterface}, [this, name, owner](const QDBusMessage& r) {
            auto it = m_players.find(name);
            if (it == m_players.end() || it->second.owner != owner || r.type() != QDBusMessage::ReplyMessage) return;
            const QVariantMap properties = dbus::propertiesOf(r.arguments()).value_or(QVariantMap());
            it->second.status = textOf(properties.value(QStringLiteral("PlaybackStatus"))).value_or(QString());
            it->second.metadata = toMap(properties.value(QStringLiteral("Metadata")));
            ++it->second.changes;
            notify(name, it->second);
        });
        return;
    }
    // Volume, rate and the like change nothing the notch shows.
    if (!relevant) return;
    ++entry->changes;
    notify(name, *entry);
}

void MprisPlayerBridge::seeked(const QDBusMessage& message) {
    QString name;
    Entry* entry = entryForSender(message.service(), &name);
    if (!entry) return;
    const auto position = seconds(message.arguments().value(0));
    if (!position) return;
    notify(name, *entry, position);
}

QList<Player> MprisPlayerBridge::players() const {
    QList<Player> out;
    for (const auto& [name, entry] : m_players)
        if (!entry.owner.isEmpty()) out << playerOf(name, entry);
    return out;
}

PlayerPermission MprisPlayerBridge::permission(const Player& player) const {
    auto it = m_players.find(player.busName);
    return it != m_players.end() && !it->second.owner.isEmpty() ? PlayerPermission::granted
                                                                  : PlayerPermission::notRunning;
}

void MprisPlayerBridge::call(const QString& name, const QString& interface, const QString& method,
                             const QVariantList& args, std::function<void(const QDBusMessage&)> handle) {
    QDBusMessage message = QDBusMessage::createMethodCall(name, kPath, interface, method);
    message.setArguments(args);
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(message, kTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [watcher, handle = std::move(handle)] {
        watcher->deleteLater();
        handle(watcher->reply());
    });
}

void MprisPlayerBridge::enqueue(const QString& name, std::function<void(std::function<void()> done)> op) {
    Entry& entry = m_players[name];
    entry.queue.push_back(std::move(op));
    if (!entry.busy) runNext(name);
}

void MprisPlayerBridge::runNext(const QString& name) {
    auto it = m_players.find(name);
    if (it == m_players.end() || it->second.queue.empty()) {
        if (it != m_players.end()) it->second.busy = false;
        return;
    }
    Entry& entry = it->second;
    entry.busy = true;
    auto op = std::move(entry.queue.front());
    entry.queue.pop_front();
    auto finished = std::make_shared<bool>(false);
    op([this, name, finished] {
        if (*finished) return;
        *finished = true;
        runNext(name);
    });
}

void MprisPlayerBridge::request(const Player& player, Reply reply,
                                std::function<void(const QString&, std::function<void(std::optional<PlayerAnswer>)>)> op) {
    const QString name = player.busName;
    enqueue(name, [this, name, reply = std::move(reply), op = std::move(op)](std::function<void()> done) {
        auto it = m_players.find(name);
        if (it == m_players.end() || it->second.owner.isEmpty()) {
            // Answered from the event loop like every other request.
            QMetaObject::invokeMethod(
                this,
                [reply, done] {
                    reply(std::nullopt);
                    done();
                },
                Qt::QueuedConnection);
            return;
        }
        op(name, [reply, done](std::optional<PlayerAnswer> answer) {
            reply(std::move(answer));
            done();
        });
    });
}

void MprisPlayerBridge::readState(const Player& player, Reply reply) {
    request(player, std::move(reply), [this](const QString& name, auto answer) {
        call(name, kProperties, QStringLiteral("GetAll"), {kPlayerInterface}, [this, name, answer](const QDBusMessage& r) {
            if (notRunning(r)) return answer(std::nullopt);
            if (r.type() != QDBusMessage::ReplyMessage) return answer(failed());
            const QVariantMap properties = dbus::propertiesOf(r.arguments()).value_or(QVariantMap());
            if (auto it = m_players.find(name); it != m_players.end()) {
                it->second.status = textOf(properties.value(QStringLiteral("PlaybackStatus"))).value_or(QString());
                it->second.metadata = toMap(properties.value(QStringLiteral("Metadata")));
            }
            answer(stateAnswer(properties));
        });
    });
}

void MprisPlayerBridge::readArtwork(const Player& player, Reply reply) {
    request(player, std::move(reply), [this](const QString& name, auto answer) {
        call(name, kProperties, QStringLiteral("Get"), {kPlayerInterface, QStringLiteral("Metadata")},
             [answer](const QDBusMessage& r) {
                 if (notRunning(r)) return answer(std::nullopt);
                 if (r.type() != QDBusMessage::ReplyMessage) return answer(failed());
                 const QVariant value = r.arguments().value(0).value<QDBusVariant>().variant();
                 PlayerAnswer a;
                 a.string = textOf(toMap(value).value(QStringLiteral("mpris:artUrl")));
                 answer(a);
             });
    });
}

void MprisPlayerBridge::send(const Player& player, PlayerCommand command, Reply reply) {
    QString method;
    switch (command) {
    case PlayerCommand::playPause: method = QStringLiteral("PlayPause"); break;
    case PlayerCommand::nextTrack: method = QStringLiteral("Next"); break;
    case PlayerCommand::previousTrack: method = QStringLiteral("Previous"); break;
    }
    request(player, std::move(reply), [this, method](const QString& name, auto answer) {
        call(name, kPlayerInterface, method, {}, [answer](const QDBusMessage& r) {
            if (notRunning(r)) return answer(std::nullopt);
            answer(r.type() == QDBusMessage::ReplyMessage ? PlayerAnswer{} : failed());
        });
    });
}

void MprisPlayerBridge::seek(const Player& player, qint64 seconds, Reply reply) {
    request(player, std::move(reply), [this, seconds](const QString& name, auto answer) {
        const qint64 target = seconds * 1000000;
        auto finish = [answer](const QDBusMessage& r) {
            if (notRunning(r)) return answer(std::nullopt);
            answer(r.type() == QDBusMessage::ReplyMessage ? PlayerAnswer{} : failed());
        };
        const QVariant id = m_players[name].metadata.value(QStringLiteral("mpris:trackid"));
        if (id.metaType() == QMetaType::fromType<QDBusObjectPath>() && id.value<QDBusObjectPath>().path() != kNoTrack) {
            call(name, kPlayerInterface, QStringLiteral("SetPosition"), {id, QVariant::fromValue(target)}, finish);
            return;
        }
        // Without a track id the player can only be moved by an offset from where it is.
        call(name, kProperties, QStringLiteral("Get"), {kPlayerInterface, QStringLiteral("Position")},
             [this, name, target, answer, finish](const QDBusMessage& r) {
                 if (notRunning(r)) return answer(std::nullopt);
                 const QVariant value = r.arguments().value(0).value<QDBusVariant>().variant();
                 if (r.type() != QDBusMessage::ReplyMessage || value.metaType() != QMetaType::fromType<qlonglong>())
                     return answer(failed());
                 call(name, kPlayerInterface, QStringLiteral("Seek"), {QVariant::fromValue(target - value.toLongLong())},
                      finish);
             });
    });
}

void MprisPlayerBridge::open(const std::optional<Player>& player) {
    if (!player) {
        if (const auto id = desktopentries::defaultFor(QStringLiteral("audio/mpeg"))) desktopentries::launch(*id);
        return;
    }
    auto it = m_players.find(player->busName);
    if (it == m_players.end()) return;
    if (!it->second.owner.isEmpty() && it->second.canRaise) {
        call(player->busName, kRootInterface, QStringLiteral("Raise"), {}, [](const QDBusMessage&) {});
        return;
    }
    if (!it->second.desktopEntry.isEmpty()) desktopentries::launch(it->second.desktopEntry);
}

}  // namespace velto
