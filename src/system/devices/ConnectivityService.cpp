#include "system/devices/ConnectivityService.h"

namespace velto {

ConnectivityService::ConnectivityService(NetworkPath& path, DeviceState& devices, QObject* parent)
    : QObject(parent), m_path(path), m_devices(devices) {}

QString ConnectivityService::bluetoothText(BluetoothState state) {
    switch (state) {
    case BluetoothState::unsupported: return QStringLiteral("Indisponível");
    case BluetoothState::unauthorized: return QStringLiteral("Sem permissão");
    case BluetoothState::poweredOff: return QStringLiteral("Desligado");
    case BluetoothState::poweredOn: return QStringLiteral("Ligado");
    case BluetoothState::unknown: break;
    }
    return QStringLiteral("Verificando…");
}

void ConnectivityService::start() {
    if (m_started) return;
    m_started = true;
    connect(&m_path, &NetworkPath::linkChanged, this, &ConnectivityService::setLink);
    m_path.start();
    setLink(m_path.link());
    refreshWiFi();
    if (bluetoothAuthorization()) checkBluetooth();
}

void ConnectivityService::refreshWiFi() {
    const auto power = m_devices.isWiFiPoweredOn();
    if (power == m_wifi) return;
    m_wifi = power;
    Q_EMIT isWiFiPoweredOnChanged();
}

void ConnectivityService::checkBluetooth() {
    if (!m_central) {
        m_central = true;
        connect(&m_devices, &DeviceState::bluetoothStateChanged, this,
                [this](BluetoothState state) { setBluetooth(state); });
        m_devices.watchBluetooth();
        return;
    }
    setBluetooth(m_devices.bluetoothState().value_or(BluetoothState::unknown));
}

void ConnectivityService::setLink(Link link) {
    if (link == m_link) return;
    m_link = link;
    Q_EMIT linkChanged(link);
}

void ConnectivityService::setBluetooth(std::optional<BluetoothState> state) {
    std::optional<QString> text;
    if (state) text = bluetoothText(*state);
    if (text == m_bluetooth) return;
    m_bluetooth = text;
    Q_EMIT bluetoothStateChanged();
}

}  // namespace velto
