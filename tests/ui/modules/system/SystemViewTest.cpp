#include "core/support/Clock.h"
#include "platform/memory/MemoryAudioOutput.h"
#include "platform/memory/MemoryCaptureUse.h"
#include "platform/memory/MemoryDeviceState.h"
#include "system/audio/AudioService.h"
#include "system/devices/ConnectivityService.h"
#include "system/devices/DeviceServices.h"
#include "ui/kit/Text.h"
#include "ui/modules/system/SystemModule.h"
#include "ui/modules/system/SystemView.h"
#include "ui/notch/ModuleContext.h"
#include "ui/panel/VolumeControl.h"
#include "ui/support/AppCommands.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace velto;

namespace {
struct Machine {
    ManualClock clock;
    MemoryAudioOutput output;
    MemoryDeviceState devices;
    MemoryNetworkPath network;
    MemoryCaptureUse capture;
    AudioService audio{output, clock};
    ConnectivityService connectivity{network, devices};
    PowerInfo power{devices};
    Accessories accessories{devices};
    CaptureDeviceActivity captureActivity{capture};
    SystemModule module{audio, connectivity, power, accessories, captureActivity, clock};

    Machine() {
        output.switchOutput(AudioOutputDevice{1, QStringLiteral("Alto-falantes"), 0.5f, false, true});
        devices.batteryInfo = BatteryInfo{15, false, false, 40};
        devices.accessoryList = {{"Internal Keyboard", std::nullopt}, {"Fones", 80}};
        devices.bluetoothAvailable = false;
        network.setLink(NetworkLink::ethernet);
    }
    std::unique_ptr<SystemView> show() {
        std::unique_ptr<SystemView> view(
            static_cast<SystemView*>(module.makeView(ModuleContext({}, noAppCommands()))));
        view->resize(760, 220);
        view->show();
        return view;
    }
};
}  // namespace

TEST(SystemView, TheFirstPassRunsWhenShownAndStartsTheServices) {
    Machine m;
    EXPECT_EQ(m.module.id(), QStringLiteral("system"));
    EXPECT_EQ(m.module.title(), QStringLiteral("Sistema"));
    EXPECT_TRUE(m.module.permissions().empty());
    auto view = m.show();
    EXPECT_TRUE(m.audio.isStarted());
    EXPECT_TRUE(m.network.isStarted());
    EXPECT_EQ(view->batteryTile()->tile().title, QStringLiteral("15%"));
    EXPECT_EQ(view->batteryTile()->tile().subtitle, QStringLiteral("Na bateria · resta 40 min"));
    EXPECT_EQ(view->networkTile()->tile().title, QStringLiteral("Ethernet"));
    ASSERT_EQ(view->accessoryRows().size(), 1u);  // the built-in keyboard without a level is left out
    EXPECT_EQ(view->accessoryRows()[0]->battery()->text(), QStringLiteral("80%"));
    EXPECT_TRUE(view->noAccessoriesText()->isHidden());
    EXPECT_EQ(view->volumeControl()->outputName()->text(), QStringLiteral("Alto-falantes"));
}

TEST(SystemView, BatteryAccessoriesAndCameraEveryThreeSecondsTheRestAsItChanges) {
    Machine m;
    auto view = m.show();
    m.devices.batteryInfo.reset();
    m.devices.accessoryList.clear();
    m.capture.cameraInUse = true;
    EXPECT_EQ(view->batteryTile()->tile().title, QStringLiteral("15%"));
    m.clock.advance(SystemView::kRefreshPeriod);
    EXPECT_EQ(view->batteryTile()->tile().title, QStringLiteral("Sem bateria"));
    EXPECT_EQ(view->cameraTile()->tile().subtitle, QStringLiteral("Em uso"));
    EXPECT_FALSE(view->noAccessoriesText()->isHidden());

    m.network.setLink(NetworkLink::offline);
    EXPECT_EQ(view->networkTile()->tile().title, QStringLiteral("Sem rede"));
    m.output.setInputRunning(true);
    m.clock.advance(SystemView::kRefreshPeriod);
    EXPECT_EQ(view->microphoneTile()->tile().subtitle, QStringLiteral("Em uso"));

    // Hidden, the view reads nothing.
    view->hide();
    m.devices.batteryInfo = BatteryInfo{90, true, true, {}};
    m.clock.advance(10 * SystemView::kRefreshPeriod);
    EXPECT_EQ(view->batteryTile()->tile().title, QStringLiteral("Sem bateria"));
}

TEST(SystemView, BluetoothIsAButtonUntilLookedAt) {
    Machine m;
    auto view = m.show();
    EXPECT_TRUE(view->bluetoothTile()->isButton());
    EXPECT_EQ(view->bluetoothTile()->tile().subtitle, QStringLiteral("Verificar"));
    EXPECT_EQ(m.devices.watches, 0);  // showing the module asks nothing
    QTest::mouseClick(view->bluetoothTile(), Qt::LeftButton);
    EXPECT_EQ(m.devices.watches, 1);
    EXPECT_FALSE(view->bluetoothTile()->isButton());
    EXPECT_EQ(view->bluetoothTile()->tile().subtitle, QStringLiteral("Ligado"));
    EXPECT_EQ(view->bluetoothTile()->tile().tint, system_colors::blue());
}
