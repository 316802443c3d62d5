#include "platform/VirtualKeys.h"
#include "platform/memory/MemoryHotKeyGrabber.h"

#include <QSignalSpy>

#include <X11/keysym.h>

#include <gtest/gtest.h>

using namespace velto;

TEST(VirtualKeys, KeyPositionsOfAUsLayout) {
    const std::pair<quint32, quint32> cases[] = {
        {0, XK_a},  {45, XK_n},     {46, XK_m},      {9, XK_v},        {40, XK_k},       {49, XK_space},
        {36, XK_Return}, {48, XK_Tab}, {51, XK_BackSpace}, {117, XK_Delete}, {53, XK_Escape},
        {123, XK_Left}, {124, XK_Right}, {125, XK_Down}, {126, XK_Up},  {115, XK_Home}, {119, XK_End},
        {116, XK_Prior}, {121, XK_Next}, {18, XK_1},  {29, XK_0},  {50, XK_grave},
    };
    for (auto [code, keysym] : cases) EXPECT_EQ(virtualkeys::keysymFor(code), keysym) << code;

    // The twelve function-key codes, F1 to F12 in order.
    const quint32 functionKeys[] = {122, 120, 99, 118, 96, 97, 98, 100, 101, 109, 103, 111};
    for (int i = 0; i < 12; ++i) EXPECT_EQ(virtualkeys::keysymFor(functionKeys[i]), quint32(XK_F1 + i)) << i;

    EXPECT_EQ(virtualkeys::keysymFor(10), 0u);
    EXPECT_EQ(virtualkeys::keysymFor(70000), 0u);
}

TEST(VirtualKeys, EveryKeysymLeadsBackToItsOneKey) {
    int mapped = 0;
    for (quint32 code = 0; code < 128; ++code) {
        const quint32 keysym = virtualkeys::keysymFor(code);
        if (!keysym) continue;
        ++mapped;
        EXPECT_EQ(virtualkeys::keyCodeFor(keysym), code) << code;
    }
    EXPECT_GE(mapped, 90);
    EXPECT_EQ(virtualkeys::keyCodeFor(XK_N), 45u);  // shifted letters are the same key
    EXPECT_FALSE(virtualkeys::keyCodeFor(XK_Num_Lock));
}

TEST(MemoryHotKeyGrabber, IdsCountUpAndAFailedGrabSpendsOne) {
    MemoryHotKeyGrabber grabber;
    grabber.occupy(46, hotkeys::control | hotkeys::option);
    EXPECT_EQ(grabber.grab(45, hotkeys::control | hotkeys::option), 1u);
    const auto taken = grabber.grab(46, hotkeys::control | hotkeys::option);
    ASSERT_FALSE(taken);
    EXPECT_EQ(taken.error().kind, HotKeyFailure::Kind::alreadyTaken);
    grabber.failWith(-5);
    EXPECT_EQ(grabber.grab(9, hotkeys::control).error(), (HotKeyFailure{HotKeyFailure::Kind::failed, -5}));
    grabber.failWith(std::nullopt);
    EXPECT_EQ(grabber.grab(40, hotkeys::control | hotkeys::option), 4u);
}

TEST(MemoryHotKeyGrabber, APressReachesItsGrabUntilUngrabbedEvenFromItsOwnHandler) {
    MemoryHotKeyGrabber grabber;
    const quint32 id = *grabber.grab(45, hotkeys::control | hotkeys::option);
    QSignalSpy activated(&grabber, &HotKeyGrabber::activated);
    QObject::connect(&grabber, &HotKeyGrabber::activated, &grabber, [&](quint32 fired) { grabber.ungrab(fired); });

    EXPECT_FALSE(grabber.press(45, hotkeys::control));
    EXPECT_TRUE(grabber.press(45, hotkeys::control | hotkeys::option));
    ASSERT_EQ(activated.count(), 1);
    EXPECT_EQ(activated.at(0).at(0).toUInt(), id);
    EXPECT_FALSE(grabber.isGrabbed(45, hotkeys::control | hotkeys::option));
    EXPECT_FALSE(grabber.press(45, hotkeys::control | hotkeys::option));
    EXPECT_EQ(activated.count(), 1);
}

TEST(VirtualKeys, TypedTextOfPrintingKeysOnly) {
    const std::pair<quint32, const char*> cases[] = {
        {45, "n"}, {0, "a"}, {18, "1"}, {41, ";"}, {50, "`"}, {82, "0"}, {67, "*"},  // keypad keys type too
        {49, ""},  {36, ""}, {48, ""},  {51, ""},  {117, ""}, {53, ""},  {123, ""}, {122, ""}, {10, ""},
    };
    for (auto [code, text] : cases) EXPECT_EQ(virtualkeys::typedText(code), QString::fromUtf8(text)) << code;
}

TEST(VirtualKeys, ModifiersOfAnXKeyEventAndModifierKeys) {
    using M = KeyCombo::Modifiers;
    const std::pair<quint32, M> states[] = {
        {0x4 | 0x8, M{M::control, M::option}},   // Ctrl+Alt
        {0x40, M::command},                      // Super
        {0x1, M::shift},
        {0x2 | 0x10, M{}},                       // Caps Lock and Num Lock are not modifiers of a shortcut
        {0x4 | 0x1 | 0x2000, M{M::control, M::shift}},  // the keyboard group bit is dropped
    };
    for (auto [state, expected] : states) EXPECT_EQ(virtualkeys::modifiersFromX(state), expected) << state;
    for (quint32 keysym : {XK_Control_L, XK_Shift_R, XK_Alt_L, XK_Super_L, XK_ISO_Level3_Shift, XK_Caps_Lock})
        EXPECT_TRUE(virtualkeys::isModifier(keysym)) << keysym;
    for (quint32 keysym : {XK_a, XK_Escape, XK_F1, XK_space, XK_Return})
        EXPECT_FALSE(virtualkeys::isModifier(keysym)) << keysym;
}
