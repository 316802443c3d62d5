#include "platform/memory/MemoryCaptureUse.h"
#include "platform/memory/MemoryDeviceState.h"
#include "system/devices/ConnectivityService.h"
#include "system/devices/DeviceServices.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace velto;

TEST(ConnectivityService, WatchesNothingUntilStartedThenFollowsTheLink) {
    MemoryNetworkPath path;
    MemoryDeviceState devices;
    devices.wifiPower = false;
    path.setLink(NetworkLink::ethernet);
    ConnectivityService service(path, devices);
    EXPECT_EQ(service.link(), NetworkLink::offline);
    EXPECT_FALSE(service.isWiFiPoweredOn());
    EXPECT_FALSE(path.isStarted());

    service.start();
    EXPECT_EQ(service.link(), NetworkLink::ethernet);
    EXPECT_EQ(service.isWiFiPoweredOn(), std::optional<bool>(false));
    QSignalSpy changed(&service, &ConnectivityService::linkChanged);
    path.setLink(NetworkLink::wifi);
    EXPECT_EQ(service.link(), NetworkLink::wifi);
    EXPECT_EQ(changed.count(), 1);

    devices.wifiPower.reset();
    service.refreshWiFi();
    EXPECT_FALSE(service.isWiFiPoweredOn());
}

TEST(ConnectivityService, BluetoothIsLookedAtOnlyWhenItsServiceAnswersOrTheUserAsks) {
    MemoryNetworkPath path;
    MemoryDeviceState devices;
    devices.bluetoothAvailable = false;
    devices.adapter = BluetoothState::unsupported;
    ConnectivityService service(path, devices);
    service.start();
    EXPECT_FALSE(service.bluetoothState());
    EXPECT_EQ(devices.watches, 0);

    service.checkBluetooth();
    EXPECT_EQ(service.bluetoothState(), QStringLiteral("Indisponível"));
    devices.setAdapter(BluetoothState::poweredOn);
    EXPECT_EQ(service.bluetoothState(), QStringLiteral("Ligado"));
    service.checkBluetooth();  // reads again, watches once
    EXPECT_EQ(devices.watches, 1);

    MemoryDeviceState answering;
    answering.adapter = BluetoothState::poweredOff;
    ConnectivityService second(path, answering);
    second.start();
    EXPECT_EQ(second.bluetoothState(), QStringLiteral("Desligado"));
}

TEST(ConnectivityService, BluetoothTexts) {
    EXPECT_EQ(ConnectivityService::bluetoothText(BluetoothState::unsupported), QStringLiteral("Indisponível"));
    EXPECT_EQ(ConnectivityService::bluetoothText(BluetoothState::unauthorized), QStringLiteral("Sem permissão"));
    EXPECT_EQ(ConnectivityService::bluetoothText(BluetoothState::poweredOff), QStringLiteral("Desligado"));
    EXPECT_EQ(ConnectivityService::bluetoothText(BluetoothState::poweredOn), QStringLiteral("Ligado"));
    EXPECT_EQ(ConnectivityService::bluetoothText(BluetoothState::unknown), QStringLiteral("Verificando…"));
}

TEST(CaptureDeviceActivity, APrefixMatchesCaseSensitively) {
    MemoryCaptureUse capture;
    capture.capturing = {QStringLiteral("org.chromium.Chromium.helper"), QStringLiteral("parecord")};
    CaptureDeviceActivity activity(capture);
    EXPECT_TRUE(activity.isCapturingAudio(QStringLiteral("org.chromium.Chromium")));
    EXPECT_FALSE(activity.isCapturingAudio(QStringLiteral("org.Chromium")));
    EXPECT_FALSE(activity.isCapturingAudio(QStringLiteral("firefox")));
}
