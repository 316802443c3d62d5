#include "ui/capture/RecordingBar.h"

#include "core/activity/ActivityCenter.h"
#include "core/files/CaptureStore.h"
#include "core/settings/SettingsStore.h"
#include "core/support/Clock.h"
#include "platform/memory/MemoryDesktopPreferences.h"
#include "platform/memory/MemoryScreenList.h"
#include "support/CaptureParts.h"
#include "support/TestEnvironment.h"
#include "system/capture/CaptureActions.h"

#include <QAbstractButton>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

using namespace velto;

TEST(RecordingBarLayout, SitsCentredSixtyPointsAboveTheUsableBottom) {
    // A 1920 × 1080 screen with a 40-point panel at its bottom.
    EXPECT_EQ(recording_bar::panelGeometry(QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1040)),
              QRect(580, 1040 - 60 - 76, 760, 76));
    // A second screen to the right and lower.
    EXPECT_EQ(recording_bar::panelGeometry(QRect(1920, 200, 1280, 1024), QRect(1920, 200, 1280, 1024)),
              QRect(1920 + 640 - 380, 1224 - 60 - 76, 760, 76));
    EXPECT_EQ(recording_bar::windowTitle({7, "", "XTerm"}), "XTerm — sem título");
    EXPECT_EQ(recording_bar::windowTitle({7, "bash", "XTerm"}), "XTerm — bash");
    EXPECT_EQ(recording_bar::modeTitle(true), "Zoom");
    EXPECT_EQ(recording_bar::modeSymbol(false), "rectangle");
}

TEST(RecordingBar, SwitchesAreSettingsAndOneBarAtATime) {
    ManualClock clock;
    test::ScratchDir dir;
    SettingsStore settings(dir.file("settings.json"), 0.3, clock);
    MemoryScreenList screens;
    ScreenInfo screen;
    screen.id = 5;
    screen.nativeGeometry = QRect(0, 0, 800, 600);
    screen.frame = QRectF(0, 0, 800, 600);
    screens.setScreens({screen});
    CaptureStore store{std::nullopt, std::nullopt, clock};
    ActivityCenter activity{std::nullopt, 7, clock};
    test::CaptureParts parts;
    CaptureActions captures(store, activity, settings, parts.permissions, parts.pasteboard, parts.screens, parts.grabber,
                            nullptr, clock, parts.modules, nullptr, parts.tracking);
    MemoryDesktopPreferences desktop;
    RecordingBar bar(settings, screens, captures, clock, desktop);

    bar.show();
    QPointer<QWidget> first = bar.panel();
    ASSERT_TRUE(first);
    bar.show();
    ASSERT_TRUE(bar.panel());
    EXPECT_NE(bar.panel(), first.data());
    EXPECT_FALSE(first && first->isVisible());

    auto find = [&](const QString& name) -> QAbstractButton* {
        for (QAbstractButton* b : bar.panel()->findChildren<QAbstractButton*>())
            if (b->accessibleName() == name) return b;
        return nullptr;
    };
    for (const char* name : {"Fechar", "Tela", "Janela", "Área", "Sistema", "Microfone", "Atalhos", "Zoom"})
        EXPECT_NE(find(name), nullptr) << name;
    EXPECT_EQ(find("Atalhos")->toolTip(),
              "Mostrar no vídeo os atalhos com Super, Alt e Ctrl (nada do que você digita)");

    find("Sistema")->click();
    EXPECT_TRUE(settings.settings().recordSystemAudio);
    find("Sistema")->click();
    EXPECT_FALSE(settings.settings().recordSystemAudio);
    find("Microfone")->click();
    EXPECT_TRUE(settings.settings().recordMicrophone);
    find("Zoom")->click();
    EXPECT_FALSE(settings.settings().studioMode);
    EXPECT_NE(find("Simples"), nullptr);  // the title follows at once

    // No window to record: the menu says so.
    QMenu* menu = bar.panel()->findChild<QMenu*>();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions().front()->text(), "Nenhuma janela disponível");
    EXPECT_FALSE(menu->actions().front()->isEnabled());

    find("Fechar")->click();
    EXPECT_FALSE(bar.panel());
    // The switches stay as they were left.
    EXPECT_TRUE(settings.settings().recordMicrophone);
}
