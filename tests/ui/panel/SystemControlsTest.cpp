#include "core/support/Clock.h"
#include "platform/memory/MemoryAudioOutput.h"
#include "platform/memory/MemoryDeviceState.h"
#include "system/audio/AudioService.h"
#include "system/devices/DeviceServices.h"
#include "ui/kit/HoverButton.h"
#include "ui/kit/Text.h"
#include "ui/panel/BatteryBadge.h"
#include "ui/panel/VolumeControl.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace velto;

TEST(BatteryBadge, ThresholdsAndTexts) {
    using Look = BatteryBadge::Look;
    EXPECT_FALSE(BatteryBadge::look(std::nullopt));
    EXPECT_EQ(BatteryBadge::look(BatteryInfo{20, false, false, {}}), (Look{"battery.25percent", true, "20%", "Bateria"}));
    EXPECT_EQ(BatteryBadge::look(BatteryInfo{21, false, false, {}}), (Look{"battery.75percent", false, "21%", "Bateria"}));
    EXPECT_EQ(BatteryBadge::look(BatteryInfo{5, true, true, {}}),
              (Look{"battery.100percent.bolt", false, "5%", "Carregando"}));
    // Plugged in but not charging reads like a discharging battery.
    EXPECT_EQ(BatteryBadge::look(BatteryInfo{15, false, true, {}}), (Look{"battery.25percent", true, "15%", "Bateria"}));
}

TEST(BatteryBadge, WithoutABatteryItTakesNoRoomAndReadsAgainEveryMinute) {
    ManualClock clock;
    MemoryDeviceState device;
    PowerInfo power(device);
    std::optional<BatteryInfo>& reading = device.batteryInfo;
    QWidget header;
    auto* badge = new BatteryBadge(&power, clock, &header);
    header.show();
    EXPECT_TRUE(badge->isHidden());
    reading = BatteryInfo{87, false, false, {}};
    badge->refresh();
    EXPECT_TRUE(badge->isVisible());
    EXPECT_EQ(badge->toolTip(), QStringLiteral("Bateria"));
    reading = BatteryInfo{88, true, true, {}};
    clock.advance(60);
    EXPECT_EQ(badge->current()->text, QStringLiteral("88%"));
    EXPECT_EQ(badge->toolTip(), QStringLiteral("Carregando"));
}

TEST(VolumeControl, SymbolsValuesAndHelp) {
    EXPECT_EQ(VolumeControl::muteSymbol(0.0f, false), QStringLiteral("speaker.slash.fill"));
    EXPECT_EQ(VolumeControl::muteSymbol(0.8f, true), QStringLiteral("speaker.slash.fill"));
    EXPECT_EQ(VolumeControl::muteSymbol(0.49f, false), QStringLiteral("speaker.wave.1.fill"));
    EXPECT_EQ(VolumeControl::muteSymbol(0.5f, false), QStringLiteral("speaker.wave.3.fill"));
    EXPECT_EQ(VolumeControl::sliderValue(0.8f, true), 0.0);
    EXPECT_EQ(VolumeControl::muteHelp(true), QStringLiteral("Ativar som"));
    EXPECT_EQ(VolumeControl::muteHelp(false), QStringLiteral("Silenciar"));
    EXPECT_EQ(ClickOnlySlider::valueAt(300, 200), 1.0);
    EXPECT_EQ(ClickOnlySlider::valueAt(-4, 200), 0.0);
    EXPECT_EQ(ClickOnlySlider::valueAt(50, 200), 0.25);
    EXPECT_EQ(ClickOnlySlider::valueAt(0.5, 0), 0.5);  // no width counts as 1
}

TEST(VolumeControl, ActsOnTheAudioServiceAndFollowsIt) {
    ManualClock clock;
    MemoryAudioOutput output;
    AudioService audio(output, clock);
    VolumeControl control(audio);
    control.resize(220, 20);
    control.show();
    // Before the first read: silent, disabled, "—".
    EXPECT_FALSE(control.slider()->isEnabled());
    EXPECT_EQ(control.outputName()->text(), QStringLiteral("—"));
    EXPECT_EQ(control.toolTip(), QStringLiteral("Esta saída de áudio não permite ajustar o volume pelo computador"));

    output.switchOutput(AudioOutputDevice{3, QStringLiteral("Fones"), 0.8f, true, true});
    audio.start();
    EXPECT_EQ(control.slider()->value(), 0.0);  // muted
    EXPECT_EQ(control.muteButton()->toolTip(), QStringLiteral("Ativar som"));
    QTest::mouseClick(control.muteButton(), Qt::LeftButton);
    EXPECT_FALSE(audio.isMuted());
    EXPECT_NEAR(control.slider()->value(), 0.8, 1e-6);
    EXPECT_EQ(control.toolTip(), QStringLiteral("Volume do sistema"));

    // A press sends exactly one value, where the pointer is; the slider itself does not move.
    ClickOnlySlider* slider = control.slider();
    const int inner = slider->width() - 2 * ClickOnlySlider::kInset;
    QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(ClickOnlySlider::kInset + inner / 4, 7));
    EXPECT_NEAR(audio.volume(), 0.25, 0.01);
    EXPECT_EQ(output.defaultOutput()->volume, audio.volume());

    // An output that cannot be set: presses send nothing, mute still works.
    output.switchOutput(AudioOutputDevice{4, QStringLiteral("HDMI"), 0.0f, false, false});
    const int writes = output.writeCount();
    QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(slider->width() - 2, 7));
    EXPECT_EQ(output.writeCount(), writes);
    QTest::mouseClick(control.muteButton(), Qt::LeftButton);
    EXPECT_TRUE(audio.isMuted());
}
