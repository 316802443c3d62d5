// The kit's switch and pop-up picker: they report what the user asks and show what they are told.

#include "support/ManualMotion.h"
#include "support/Pixels.h"
#include "ui/kit/PopUpPicker.h"
#include "ui/kit/ToggleSwitch.h"

#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

using namespace velto;

TEST(ToggleSwitch, AClickAsksForTheOtherValueAndTheSwitchFollowsWhatItIsTold) {
    test::ManualMotion motion;
    std::vector<bool> asked;
    kit::ToggleSwitch toggle("Espelhar prévia", true, [&](bool on) { asked.push_back(on); });
    EXPECT_EQ(toggle.knobPosition(), 1.0);
    toggle.click();
    EXPECT_EQ(asked, std::vector<bool>{false});
    EXPECT_TRUE(toggle.isOn()) << "nothing changes until the owner says so";
    toggle.setChecked(false);
    motion.advance(1);
    EXPECT_FALSE(toggle.isOn());
    EXPECT_NEAR(toggle.knobPosition(), 0.0, 1e-3);
    EXPECT_GT(toggle.sizeHint().width(), kit::ToggleSwitch::kTrackWidth);
    EXPECT_EQ(toggle.accessibleName(), "Espelhar prévia");
}

TEST(PopUpPicker, ListsTheOptionsWithTheChosenOneTickedAndReportsThePick) {
    QStringList picked;
    kit::PopUpPicker picker("Câmera", {{"a", "Integrada"}, {"b", "USB"}}, "b",
                            [&](const QString& value) { picked << value; });
    EXPECT_EQ(picker.shownTitle(), "USB");
    std::unique_ptr<QMenu> menu(picker.makeMenu());
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions()[0]->text(), "Integrada");
    EXPECT_FALSE(menu->actions()[0]->isChecked());
    EXPECT_TRUE(menu->actions()[1]->isChecked());
    menu->actions()[0]->trigger();
    EXPECT_EQ(picked, QStringList{"a"});
    EXPECT_EQ(picker.shownTitle(), "USB") << "shows what it is told";
    picker.setSelected("z");
    EXPECT_EQ(picker.shownTitle(), "") << "a choice that matches no option shows nothing";
    EXPECT_LE(picker.sizeHint().width(), kit::PopUpPicker::kMaxWidth);
}
