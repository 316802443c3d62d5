#pragma once

#include "platform/DeviceState.h"
#include "platform/NetworkPath.h"

namespace velto {

class MemoryDeviceState final : public DeviceState {
    Q_OBJECT
public:
    using DeviceState::DeviceState;

    std::optional<BatteryInfo> battery() override { return batteryInfo; }
    std::vector<AccessoryInfo> accessories() override { return accessoryList; }
    std::optional<bool> isWiFiPoweredOn() override { return wifiPower; }
    bool isBluetoothAvailable() override { return bluetoothAvailable; }
    void watchBluetooth() override {
        if (m_watched) return;
        m_watched = true;
        ++watches;
        m_state = adapter;
        Q_EMIT bluetoothStateChanged(*m_state);
    }
    std::optional<BluetoothState> bluetoothState() const override { return m_state; }
    // The adapter changes while watched.
    void setAdapter(BluetoothState state) {
        adapter = state;
        if (!m_watched) return;
        m_state = state;
        Q_EMIT bluetoothStateChanged(state);
    }

    std::optional<BatteryInfo> batteryInfo;
    std::vector<AccessoryInfo> accessoryList;
    std::optional<bool> wifiPower;
    bool bluetoothAvailable = true;
    BluetoothState adapter = BluetoothState::poweredOn;
    int watches = 0;

private:
    bool m_watched = false;
    std::optional<BluetoothState> m_state;
};

class MemoryNetworkPath final : public NetworkPath {
    Q_OBJECT
public:
    using NetworkPath::NetworkPath;
    void start() override {
        if (m_started) return;
        m_started = true;
        Q_EMIT linkChanged(m_link);
    }
    NetworkLink link() const override { return m_started ? m_link : NetworkLink::offline; }
    void setLink(NetworkLink link) {
        m_link = link;
        if (m_started) Q_EMIT linkChanged(link);
    }
    bool isStarted() const { return m_started; }

private:
    bool m_started = false;
    NetworkLink m_link = NetworkLink::offline;
};

}  // namespace velto
