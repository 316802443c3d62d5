#pragma once

#include "platform/DeviceState.h"
#include "platform/NetworkPath.h"

#include <QObject>
#include <QString>

#include <optional>

namespace velto {

// How the machine reaches the network, whether its Wi-Fi radio is on and the Bluetooth state as
// a text for the user. Nothing is watched until start(); Bluetooth is looked at only once the
// user asks (checkBluetooth()) or when the Bluetooth service already answers. Main thread.
class ConnectivityService : public QObject {
    Q_OBJECT
public:
    using Link = NetworkLink;

    ConnectivityService(NetworkPath& path, DeviceState& devices, QObject* parent = nullptr);

    Link link() const { return m_link; }
    // None without a Wi-Fi device, or before the first read.
    std::optional<bool> isWiFiPoweredOn() const { return m_wifi; }
    // "Ligado", "Desligado", "Indisponível", "Sem permissão" or "Verificando…"; none until
    // Bluetooth was looked at.
    std::optional<QString> bluetoothState() const { return m_bluetooth; }

    // Starts following the network link, reads the Wi-Fi radio and, when the Bluetooth service
    // answers, Bluetooth. Later calls do nothing.
    void start();
    void refreshWiFi();
    // The first call begins following the Bluetooth adapter (its state arrives by signal); later
    // calls read the state again.
    void checkBluetooth();
    // The Bluetooth service answers: nothing needs to be asked of the user.
    bool bluetoothAuthorization() const { return m_devices.isBluetoothAvailable(); }

    static QString bluetoothText(BluetoothState state);

Q_SIGNALS:
    void linkChanged(velto::NetworkLink link);
    void isWiFiPoweredOnChanged();
    void bluetoothStateChanged();

private:
    void setLink(Link link);
    void setBluetooth(std::optional<BluetoothState> state);

    NetworkPath& m_path;
    DeviceState& m_devices;
    bool m_started = false;
    bool m_central = false;
    Link m_link = Link::offline;
    std::optional<bool> m_wifi;
    std::optional<QString> m_bluetooth;
};

}  // namespace velto
