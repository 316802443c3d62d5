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

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QVariant>

#include <gtest/gtest.h>

namespace velto::test {

class MprisPlayerMock {
public:
    static constexpr const char* kPath = "/org/mpris/MediaPlayer2";
    static constexpr const char* kRoot = "org.mpris.MediaPlayer2";
    static constexpr const char* kPlayer = "org.mpris.MediaPlayer2.Player";
    static constexpr const char* kTest = "org.velto.Test";

    explicit MprisPlayerMock(const QString& id, const QString& identity = QStringLiteral("Tocador de Teste"),
                             bool canRaise = false, const QString& desktopEntry = {})
        : m_name(QStringLiteral("org.mpris.MediaPlayer2.") + id) {
        m_process.setProgram(QStringLiteral("/usr/bin/python3"));
        m_process.setArguments({"-m", "dbusmock", "--session", m_name, kPath, kRoot});
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start();
        EXPECT_TRUE(QTest::qWaitFor([&] { return owned(); }, 15000)) << "dbusmock " << id.toStdString();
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
    ~MprisPlayerMock() { quit(); }
    MprisPlayerMock(const MprisPlayerMock&) = delete;
    MprisPlayerMock& operator=(const MprisPlayerMock&) = delete;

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
    void setStatus(const QString& status) { set("PlaybackStatus", status); }
    void pause() { setStatus(QStringLiteral("Paused")); }
    void stop() { setStatus(QStringLiteral("Stopped")); }
    void setVolume(double volume) { set("Volume", volume); }
    // Where the player is, without announcing it (players do not).
    void setPosition(qlonglong microseconds) { call(kTest, "VeltoSetPosition", {QVariant::fromValue(microseconds)}); }
    // One property through the standard interface, which announces it alone.
    void set(const QString& property, const QVariant& value) {
        call(QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"),
             {QString(kPlayer), property, QVariant::fromValue(QDBusVariant(value))});
    }
    void seeked(qlonglong microseconds) {
        mock("EmitSignal", {QString(kPlayer), "Seeked", "x", QVariantList{QVariant::fromValue(microseconds)}});
    }

    // The arguments of each call of a method, oldest first.
    QList<QVariantList> calls(const QString& method) {
        QList<QVariantList> out;
        const QVariantList reply = mock("GetMethodCalls", {method});
        if (reply.isEmpty()) return out;
        const QDBusArgument list = reply.constFirst().value<QDBusArgument>();
        list.beginArray();
        while (!list.atEnd()) {
            qulonglong when = 0;
            QVariantList args;
            list.beginStructure();
            list >> when >> args;
            list.endStructure();
            out.append(args);
        }
        list.endArray();
        return out;
    }

    // The player quits: its name loses its owner.
    void quit() {
        if (m_process.state() == QProcess::NotRunning) return;
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) m_process.kill();
        m_process.waitForFinished(2000);
        QTest::qWaitFor([&] { return !owned(); }, 5000);
    }

    bool owned() const {
        const QDBusMessage reply = QDBusConnection::sessionBus().call(
            QDBusMessage::createMethodCall("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                           "NameHasOwner")
            << m_name);
        return reply.type() == QDBusMessage::ReplyMessage && reply.arguments().value(0).toBool();
    }

    QVariantList call(const QString& interface, const QString& method, const QVariantList& args = {}) {
        QDBusMessage message = QDBusMessage::createMethodCall(m_name, kPath, interface, method);
        message.setArguments(args);
        const QDBusMessage reply = QDBusConnection::sessionBus().call(message, QDBus::Block, 5000);
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage)
            << method.toStdString() << ": " << reply.errorMessage().toStdString();
        return reply.arguments();
    }
    QVariantList mock(const QString& method, const QVariantList& args = {}) {
        return call(QStringLiteral("org.freedesktop.DBus.Mock"), method, args);
    }

private:
    QString m_name;
    QProcess m_process;
};

}  // namespace velto::test
