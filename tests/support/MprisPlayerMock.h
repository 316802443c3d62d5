#pragma once

// A music player on the test session's bus: python3-dbusmock serving the MPRIS interfaces under
// "org.mpris.MediaPlayer2.<id>", started for one test and ended with it (or by quit(), which is
// the player quitting). Its state changes announce themselves as a player's do.
//
//   test::MprisPlayerMock player("velto1", "Tocador Um");
//   player.play(test::MprisPlayerMock::metadata("Canção", {"A", "B"}, "Disco", 215000000));
//   player.pause();                       // the status alone
//   player.seeked(42000000);
//   player.calls("Next");                 // the calls the player received

#include "support/DBusMock.h"

#include <QDBusObjectPath>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

namespace velto::test {

class MprisPlayerMock {
public:
    static constexpr const char* kPath = "/org/mpris/MediaPlayer2";
    static constexpr const char* kRoot = "org.mpris.MediaPlayer2";
    static constexpr const char* kPlayer = "org.mpris.MediaPlayer2.Player";
    static constexpr const char* kTest = "org.velto.Test";

    explicit MprisPlayerMock(const QString& id, const QString& identity = QStringLiteral("Tocador de Teste"),
                             bool canRaise = false, const QString& desktopEntry = {})
        : m_name(QStringLiteral("org.mpris.MediaPlayer2.") + id),
          m_mock(std::make_unique<DBusMock>(DBusMock::Object{m_name, kPath, kRoot})) {
        QVariantMap root{{"Identity", identity},
                         {"CanRaise", canRaise},
                         {"CanQuit", false},
                         {"HasTrackList", false},
                         {"DesktopEntry", desktopEntry}};
        mock("AddProperties", {QString(kRoot), root});
        mock("AddMethod", {QString(kRoot), "Raise", "", "", ""});
        QVariantMap player{{"PlaybackStatus", "Stopped"},
                           {"Metadata", QVariant::fromValue(QVariantMap())},
                           {"Position", QVariant::fromValue(qlonglong(0))},
                           {"Volume", 1.0},
                           {"CanControl", true}};
        mock("AddProperties", {QString(kPlayer), player});
        for (const char* method : {"PlayPause", "Next", "Previous", "Play", "Pause"})
            mock("AddMethod", {QString(kPlayer), method, "", "", ""});
        mock("AddMethod", {QString(kPlayer), "SetPosition", "ox", "", ""});
        mock("AddMethod", {QString(kPlayer), "Seek", "x", "", ""});
        // Status and track in one PropertiesChanged, as players announce a new track.
        mock("AddMethod", {QString(kTest), "VeltoSetState", "sa{sv}", "",
                           QStringLiteral("p = self.props['%1']\n"
                                          "p['PlaybackStatus'] = args[0]\n"
                                          "p['Metadata'] = args[1]\n"
                                          "self.EmitSignal('org.freedesktop.DBus.Properties', 'PropertiesChanged', "
                                          "'sa{sv}as', ['%1', dbus.Dictionary({'PlaybackStatus': args[0], "
                                          "'Metadata': args[1]}, signature='sv'), dbus.Array([], signature='s')])")
                               .arg(kPlayer)});
        mock("AddMethod", {QString(kTest), "VeltoSetPosition", "x", "",
                           QStringLiteral("self.props['%1']['Position'] = args[0]").arg(kPlayer)});
    }

    const QString& busName() const { return m_name; }

    static QVariantMap metadata(const QString& title, const QStringList& artists, const QString& album,
                                qlonglong lengthMicroseconds, const QString& artUrl = {},
                                const QString& trackID = QStringLiteral("/org/velto/faixa/1")) {
        QVariantMap m{{"xesam:title", title},
                      {"xesam:artist", artists},
                      {"xesam:album", album},
                      {"mpris:length", QVariant::fromValue(lengthMicroseconds)}};
        if (!trackID.isEmpty()) m.insert("mpris:trackid", QVariant::fromValue(QDBusObjectPath(trackID)));
        if (!artUrl.isEmpty()) m.insert("mpris:artUrl", artUrl);
        return m;
    }

    // Status and track in one announced change.
    void setState(const QString& status, const QVariantMap& metadata) {
        call(kTest, "VeltoSetState", {status, metadata});
    }
    void play(const QVariantMap& metadata) { setState(QStringLiteral("Playing"), metadata); }
    // The status alone.
    void setStatus(const QString& status) { m_mock->set(kPath, kPlayer, "PlaybackStatus", status); }
    void pause() { setStatus(QStringLiteral("Paused")); }
    void stop() { setStatus(QStringLiteral("Stopped")); }
    void setVolume(double volume) { m_mock->set(kPath, kPlayer, "Volume", volume); }
    // Where the player is, without announcing it (players do not).
    void setPosition(qlonglong microseconds) { call(kTest, "VeltoSetPosition", {QVariant::fromValue(microseconds)}); }
    void seeked(qlonglong microseconds) {
        mock("EmitSignal", {QString(kPlayer), "Seeked", "x", QVariantList{QVariant::fromValue(microseconds)}});
    }

    // The arguments of each call of a method, oldest first.
    QList<QVariantList> calls(const QString& method) { return m_mock->methodCalls(kPath, method); }
    // The player quits: its name loses its owner.
    void quit() { m_mock->stop(); }

    QVariantList call(const QString& interface, const QString& method, const QVariantList& args = {}) {
        return m_mock->call(kPath, interface, method, args);
    }
    QVariantList mock(const QString& method, const QVariantList& args = {}) { return m_mock->mock(kPath, method, args); }

private:
    QString m_name;
    std::unique_ptr<DBusMock> m_mock;
};

}  // namespace velto::test
