#pragma once

// The System module's content. Left: the battery tile, the volume card and the accessories;
// right: network and Bluetooth, microphone and camera. Battery, accessories and camera are read
// when the view is shown and every 3 s while it stays on screen; the other tiles follow their
// services as they change.
//
//   auto* view = new SystemView(audio, connectivity, power, accessories, capture, clock);

#include "ui/kit/HoverButton.h"
#include "ui/kit/NotchPalette.h"
#include "ui/modules/system/SystemListing.h"

#include <QWidget>

#include <optional>
#include <vector>

namespace velto {

class Accessories;
class AudioService;
class CaptureDeviceActivity;
class Clock;
class ConnectivityService;
class PowerInfo;
class VolumeControl;
namespace kit {
class KeyedList;
class SymbolView;
class Text;
class TimelineClock;
}  // namespace kit

// One status tile, 44 high on a rounded surface; a button when given an action.
class SystemTileView : public kit::HoverButton {
    Q_OBJECT
public:
    explicit SystemTileView(QWidget* parent = nullptr);
    void setTile(const SystemTile& tile);
    const SystemTile& tile() const { return m_tile; }
    bool isButton() const { return m_button; }
    // A button says `activated` on a click and lights up under the pointer; a plain tile does neither.
    void setButton(bool button);

    static constexpr int kHeight = 44;

Q_SIGNALS:
    void activated();

protected:
    void paintEvent(QPaintEvent*) override;

private:
    SystemTile m_tile;
    bool m_button = false;
    kit::SymbolView* m_symbol;
    kit::Text* m_title;
    kit::Text* m_subtitle;
};

// One accessory: its name, then its battery (red at 20 % or less, "—" when it reports none).
class AccessoryRow : public QWidget {
    Q_OBJECT
public:
    explicit AccessoryRow(const AccessoryInfo& accessory, QWidget* parent = nullptr);
    void setAccessory(const AccessoryInfo& accessory);
    kit::Text* battery() const { return m_battery; }

private:
    kit::Text* m_name;
    kit::Text* m_battery;
};

class SystemView : public QWidget {
    Q_OBJECT
public:
    static constexpr double kRefreshPeriod = 3;
    static constexpr int kLeftColumnWidth = 220;

    SystemView(AudioService& audio, ConnectivityService& connectivity, PowerInfo& power, Accessories& accessories,
               CaptureDeviceActivity& capture, Clock& clock, std::optional<kit::NotchPalette> palette = std::nullopt,
               QWidget* parent = nullptr);

    // One refresh pass: starts the audio and connectivity services (once), reads battery,
    // accessories and camera, and asks the microphone and Wi-Fi again.
    void refreshPass();

    SystemTileView* batteryTile() const { return m_battery; }
    SystemTileView* networkTile() const { return m_network; }
    SystemTileView* bluetoothTile() const { return m_bluetooth; }
    SystemTileView* microphoneTile() const { return m_microphone; }
    SystemTileView* cameraTile() const { return m_camera; }
    VolumeControl* volumeControl() const { return m_volume; }
    kit::Text* noAccessoriesText() const { return m_noAccessories; }
    std::vector<AccessoryRow*> accessoryRows() const;
    const std::vector<AccessoryInfo>& accessories() const { return m_accessoryList; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refreshBattery();
    void refreshNetwork();
    void refreshBluetooth();
    void refreshMicrophone();
    void refreshCamera();
    void refreshAccessories();
    // The Bluetooth tile's click while it offers "Verificar".
    void checkBluetooth();

    AudioService& m_audio;
    ConnectivityService& m_connectivity;
    PowerInfo& m_power;
    Accessories& m_accessories;
    CaptureDeviceActivity& m_capture;
    Clock& m_clock;
    std::optional<BatteryInfo> m_batteryInfo;
    std::vector<AccessoryInfo> m_accessoryList;
    bool m_cameraInUse = false;

    SystemTileView* m_battery;
    SystemTileView* m_network;
    SystemTileView* m_bluetooth;
    SystemTileView* m_microphone;
    SystemTileView* m_camera;
    VolumeControl* m_volume;
    kit::Text* m_noAccessories;
    kit::KeyedList* m_accessoryView;
    kit::TimelineClock* m_timeline;
};

}  // namespace velto
