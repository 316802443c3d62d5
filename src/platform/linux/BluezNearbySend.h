#pragma once

#include "platform/NearbySend.h"
#include "platform/linux/DBusCalls.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QHash>
#include <QObject>

namespace velto {

// Object Push over BlueZ: the paired devices and the adapters come from bluetoothd on the system
// bus (DBUS_SYSTEM_BUS_ADDRESS when set), the sending from obexd on the session bus, started by
// D-Bus activation (bluez-obexd): Client1.CreateSession with the target "opp", then
// ObjectPush1.SendFile per file, each transfer followed through its Transfer1 object until it
// reports "complete" or "error" (obexd removes the object right after). Every call is time-boxed;
// a session that answers after its send was cancelled is closed when it answers.
class BluezNearbySend final : public NearbySend {
public:
    BluezNearbySend();
    BluezNearbySend(QDBusConnection system, QDBusConnection session);

    std::expected<QList<Device>, Unavailable> receivers() override;
    std::expected<void, Failure> send(const Device& device, const QStringList& files, const Progress& progress,
                                      const Cancelled& cancelled) override;

    // The receivers among BlueZ's objects: paired, not blocked, listing Object Push, on a powered
    // adapter; sorted by name. noAdapter without an adapter, poweredOff when none is powered.
    static std::expected<QList<Device>, Unavailable> receiversIn(const dbus::ManagedObjects& objects);

private:
    QDBusConnection m_system;
    QDBusConnection m_session;
};

// What obexd says of its transfers, collected on the thread of a send from the bus's signals.
// Used by BluezNearbySend::send only.
class ObexTransferWatch : public QObject {
    Q_OBJECT
public:
    struct State {
        QString status;  // "queued", "active", "suspended", "complete", "error"; empty until told
        qint64 transferred = -1;
        bool removed = false;
    };
    QHash<QString, State> transfers;  // by object path

public Q_SLOTS:
    void propertiesChanged(const QDBusMessage& message);
    void interfacesRemoved(const QDBusMessage& message);
};

}  // namespace velto
