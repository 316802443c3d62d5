// Sending files over Bluetooth against stand-ins on the desktop session's buses: python3-dbusmock's
// bluez5 template on the test system bus, and obexd's (bluez5-obex with Object Push, our
// tests/support/obex_push.py) on the session bus.

#include "platform/linux/BluezNearbySend.h"
#include "support/DBusMock.h"
#include "support/TestEnvironment.h"
#include "support/X11Client.h"

#include <QDBusObjectPath>

#include <gtest/gtest.h>

using namespace velto;
using Unavailable = NearbySend::Unavailable;
using Kind = NearbySend::Failure::Kind;

namespace {

const QString kAna = QStringLiteral("AA:BB:CC:DD:EE:01");
const QString kBia = QStringLiteral("AA:BB:CC:DD:EE:02");
const QString kFone = QStringLiteral("AA:BB:CC:DD:EE:03");
constexpr int kPhoneClass = 5898764;

QString devicePath(const QString& address) { return "/org/bluez/hci0/dev_" + QString(address).replace(':', '_'); }

QStringList names(const std::expected<QList<NearbySend::Device>, Unavailable>& found) {
    QStringList out;
    if (found)
        for (const auto& d : *found) out << d.name;
    return out;
}

// A machine with a powered adapter and Ana's paired phone, and obexd's stand-in.
struct Nearby {
    test::ScratchDir dir;
    test::DBusMock bluez{"bluez5"};
    test::DBusMock obex;
    BluezNearbySend nearby;

    Nearby()
        : obex(test::DBusMock::File{"obex_push.py", "org.bluez.obex", false},
               QStringLiteral(R"({"Inbox": "%1"})").arg(dir.path() + "/recebidos")) {
        QDir(dir.path()).mkpath("recebidos");
        bluez.mock("/org/bluez", "AddAdapter", {"hci0", "notebook"});
        bluez.mock("/org/bluez", "AddDevice", {"hci0", kAna, "Celular da Ana"});
        bluez.mock("/org/bluez", "PairDevice", {"hci0", kAna, kPhoneClass});
    }
    NearbySend::Device ana() const { return {devicePath(kAna), kAna, "Celular da Ana"}; }
    void outcome(const QString& address, const QString& what) {
        obex.call("/org/bluez/obex", "org.bluez.obex.PushMock", "SetOutcome", {address, what});
    }
    QString inbox(const QString& name) const { return dir.file("recebidos/" + name); }
};

}  // namespace

TEST(NearbySendX11, OnlyPairedDevicesThatTakeFilesOnAPoweredAdapterAreOffered) {
    BluezNearbySend nearby;
    EXPECT_EQ(nearby.receivers(), std::unexpected(Unavailable::noAdapter));  // no Bluetooth service

    test::DBusMock obex(test::DBusMock::File{"obex_push.py", "org.bluez.obex", false});
    test::DBusMock bluez("bluez5");
    EXPECT_EQ(nearby.receivers(), std::unexpected(Unavailable::noAdapter));
    bluez.mock("/org/bluez", "AddAdapter", {"hci0", "notebook"});
    bluez.set("/org/bluez/hci0", "org.bluez.Adapter1", "Powered", false);
    EXPECT_EQ(nearby.receivers(), std::unexpected(Unavailable::poweredOff));
    bluez.set("/org/bluez/hci0", "org.bluez.Adapter1", "Powered", true);
    EXPECT_EQ(nearby.receivers(), std::unexpected(Unavailable::noReceiver));

    // Headphones, paired but without Object Push; a phone not paired.
    bluez.mock("/org/bluez", "AddDevice", {"hci0", kFone, "Fone"});
    bluez.mock("/org/bluez", "PairDevice", {"hci0", kFone, 2360344});
    bluez.set(devicePath(kFone), "org.bluez.Device1", "UUIDs",
              QStringList{"0000110b-0000-1000-8000-00805f9b34fb", "0000111e-0000-1000-8000-00805f9b34fb"});
    bluez.mock("/org/bluez", "AddDevice", {"hci0", kAna, "Celular da Ana"});
    EXPECT_EQ(nearby.receivers(), std::unexpected(Unavailable::noReceiver));

    bluez.mock("/org/bluez", "PairDevice", {"hci0", kAna, kPhoneClass});
    const auto one = nearby.receivers();
    ASSERT_TRUE(one);
    EXPECT_EQ(*one, (QList<NearbySend::Device>{{devicePath(kAna), kAna, "Celular da Ana"}}));

    // By name; the user's alias wins over the device's own name; a blocked device is left out.
    bluez.mock("/org/bluez", "AddDevice", {"hci0", kBia, "Galaxy Tab"});
    bluez.mock("/org/bluez", "PairDevice", {"hci0", kBia, kPhoneClass});
    bluez.set(devicePath(kBia), "org.bluez.Device1", "Alias", "Bia");
    EXPECT_EQ(names(nearby.receivers()), (QStringList{"Bia", "Celular da Ana"}));
    bluez.set(devicePath(kAna), "org.bluez.Device1", "Blocked", true);
    EXPECT_EQ(names(nearby.receivers()), QStringList{"Bia"});

    // obexd owns its name but answers nothing.
    obex.freeze(true);
    EXPECT_EQ(nearby.receivers(), std::unexpected(Unavailable::noService));
    obex.freeze(false);
}

TEST(NearbySendX11, FilesGoOneAfterAnotherInOneSession) {
    Nearby n;
    test::writeAll(n.dir.file("relatório.pdf"), QByteArray(3000, 'r'));
    test::writeAll(n.dir.file("foto.jpg"), QByteArray(500, 'f'));
    std::vector<std::tuple<int, qint64, qint64>> steps;
    const auto sent = n.nearby.send(n.ana(), {n.dir.file("relatório.pdf"), n.dir.file("foto.jpg")},
                                    [&](int i, qint64 done, qint64 size) { steps.emplace_back(i, done, size); },
                                    [] { return false; });
    ASSERT_TRUE(sent) << sent.error().message.toStdString();
    EXPECT_EQ(test::readAll(n.inbox("relatório.pdf")), QByteArray(3000, 'r'));
    EXPECT_EQ(test::readAll(n.inbox("foto.jpg")), QByteArray(500, 'f'));
    // Half of each as the stand-in reports it, then the whole.
    for (auto step : {std::tuple<int, qint64, qint64>{0, 1500, 3000}, {0, 3000, 3000}, {1, 250, 500}, {1, 500, 500}})
        EXPECT_NE(std::find(steps.begin(), steps.end(), step), steps.end()) << std::get<0>(step) << " " << std::get<1>(step);
    const auto sessions = n.obex.methodCalls("/org/bluez/obex", "CreateSession");
    ASSERT_EQ(sessions.size(), 1);
    EXPECT_EQ(sessions[0].value(0).toString(), kAna);
    EXPECT_EQ(n.obex.methodCalls("/org/bluez/obex", "RemoveSession").size(), 1);
}

TEST(NearbySendX11, AFailureSaysWhereAndWhyAndClosesTheSession) {
    Nearby n;
    const QString file = n.dir.file("contrato.pdf");
    test::writeAll(file, QByteArray(2000, 'c'));
    const auto never = [] { return false; };

    // Declined on the phone, or the link lost, halfway through the first file.
    n.outcome(kAna, "error");
    auto failed = n.nearby.send(n.ana(), {file, file}, {}, never);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().kind, Kind::interrupted);
    EXPECT_EQ(failed.error().file, file);
    EXPECT_FALSE(QFile::exists(n.inbox("contrato.pdf")));

    // The phone out of reach: no session.
    n.outcome(kAna, "unreachable");
    failed = n.nearby.send(n.ana(), {file}, {}, never);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().kind, Kind::unreachable);
    EXPECT_TRUE(failed.error().message.contains("Host is down")) << failed.error().message.toStdString();

    // A file the service cannot take.
    n.outcome(kAna, "complete");
    failed = n.nearby.send(n.ana(), {n.dir.file("sumiu.pdf")}, {}, never);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().kind, Kind::refused);
    EXPECT_EQ(failed.error().file, n.dir.file("sumiu.pdf"));

    // Every session that was opened was closed.
    EXPECT_EQ(n.obex.methodCalls("/org/bluez/obex", "RemoveSession").size(), 2);
    EXPECT_EQ(test::readAll(file), QByteArray(2000, 'c'));
}

TEST(NearbySendX11, CancellingStopsTheTransferUnderWay) {
    Nearby n;
    const QString file = n.dir.file("vídeo.mp4");
    test::writeAll(file, QByteArray(4000, 'v'));
    n.outcome(kAna, "hold");
    bool halfway = false;
    const auto stopped = n.nearby.send(n.ana(), {file}, [&](int, qint64 done, qint64) { halfway = halfway || done == 2000; },
                                       [&] { return halfway; });
    ASSERT_FALSE(stopped);
    EXPECT_EQ(stopped.error().kind, Kind::cancelled);
    const QVariantList cancelled = n.obex.call("/org/bluez/obex", "org.bluez.obex.PushMock", "Cancelled");
    ASSERT_EQ(cancelled.size(), 1);
    EXPECT_EQ(cancelled[0].toStringList().size(), 1);
    EXPECT_EQ(n.obex.methodCalls("/org/bluez/obex", "RemoveSession").size(), 1);
    EXPECT_FALSE(QFile::exists(n.inbox("vídeo.mp4")));
}
