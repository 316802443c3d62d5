#include "core/input/KeyCombo.h"
#include "core/input/KeyNames.h"

#include <gtest/gtest.h>

using namespace velto;
using M = KeyCombo::Modifiers;

// Keys are shown as desktops here write them: modifiers in the order Ctrl, Alt, Shift, Super,
// joined by "+"; the stored command flag is Super for global hot keys and Ctrl in the panel.
TEST(KeyNames, ShortcutsAreWrittenTheLinuxWay) {
    using C = KeyNames::Command;
    struct Case {
        M modifiers;
        const char* key;
        C command;
        const char* shown;
    };
    const Case cases[] = {
        {M{}, "F5", C::super, "F5"},
        {M{}, "", C::super, ""},
        {M{M::command, M::shift, M::option, M::control}, "N", C::super, "Ctrl+Alt+Shift+Super+N"},
        {M{M::shift, M::command}, "Espaço", C::super, "Shift+Super+Espaço"},
        {M{M::option, M::control}, "M", C::super, "Ctrl+Alt+M"},
        {M{M::command}, "1", C::ctrl, "Ctrl+1"},
        {M{M::command}, ",", C::ctrl, "Ctrl+,"},
        {M{M::command}, "+", C::ctrl, "Ctrl++"},
        {M{M::command, M::shift}, "Tab", C::ctrl, "Ctrl+Shift+Tab"},
        // Command and control held together are one Ctrl where command is Ctrl.
        {M{M::command, M::control, M::option}, "K", C::ctrl, "Ctrl+Alt+K"},
        {M{M::option}, "Enter", C::super, "Alt+Enter"},
        // Bits outside the four flags are never shown.
        {M(0x1800 | 0x1 | 0x400), "V", C::super, "Ctrl+Alt+V"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KeyNames::shortcut(c.modifiers, QString::fromUtf8(c.key), c.command), QString::fromUtf8(c.shown))
            << c.modifiers.rawValue() << " " << c.key;
}

TEST(KeyCombo, OnlyControlOptionCommandOrAFunctionKeyMakeAGlobalShortcut) {
    struct Case {
        std::uint32_t keyCode;
        M modifiers;
        bool acceptable;
    };
    const Case cases[] = {
        {96, M{}, true},               // F5 alone
        {0, M{}, false},               // A alone
        {0, M{M::shift}, false},       // shift never suffices
        {96, M{M::shift}, true},       // shift with F5
        {0, M{M::option}, true},
        {0, M{M::control}, true},
        {0, M{M::command}, true},
        {111, M{}, true},              // F12
        {105, M{}, false},             // F13 is not in the set
        {0, M(0x200 | 0x400 | 0x1), false},  // unknown bits do not count
    };
    for (const auto& c : cases)
        EXPECT_EQ(KeyCombo(c.keyCode, c.modifiers).isAcceptableGlobalShortcut(), c.acceptable)
            << c.keyCode << " / " << c.modifiers.rawValue();
}

TEST(KeyCombo, StoredFormIsTheKeyCodeAndTheRawWord) {
    EXPECT_EQ(json::decode<KeyCombo>(json::parse(R"({"keyCode": 45, "modifiers": 6144})")), KeyCombo::defaultToggle);
    EXPECT_EQ(json::dumpCompact(json::encode(KeyCombo::defaultToggle)), R"({"keyCode":45,"modifiers":6144})");

    // Unknown bits survive coding and take part in equality.
    const KeyCombo odd{9, M(0x1800 | 0x4)};
    EXPECT_EQ(json::decode<KeyCombo>(json::encode(odd)), odd);
    EXPECT_NE(odd, (KeyCombo{9, M(0x1800)}));

    for (const char* bad : {R"({"keyCode": 45})", R"({"modifiers": 6144})", R"({"keyCode": "45", "modifiers": 6144})",
                            R"({"keyCode": -1, "modifiers": 6144})", R"({"keyCode": 45.5, "modifiers": 6144})",
                            R"({"keyCode": 45, "modifiers": 4294967296})", "[45, 6144]"})
        EXPECT_THROW(json::decode<KeyCombo>(json::parse(bad)), json::CodingError) << bad;
}

TEST(KeyCombo, ModifierSetOperations) {
    const M both{M::control, M::option};
    EXPECT_EQ(both.rawValue(), 0x1800u);
    EXPECT_TRUE(both.contains(M::option));
    EXPECT_FALSE(both.contains(M{M::option, M::shift}));
    EXPECT_TRUE(M{M::option}.isSubset(both));
    EXPECT_TRUE(both.isDisjoint(M{M::shift, M::command}));
    EXPECT_EQ(both - M::control, M::option);
    EXPECT_EQ(both ^ (M{M::option, M::shift}), (M{M::control, M::shift}));
    EXPECT_EQ(both & M::control, M::control);
    const std::hash<KeyCombo> hash;
    EXPECT_EQ(hash(KeyCombo::defaultToggle), hash(KeyCombo{45, both}));
}

TEST(KeyNames, SpecialKeysLayoutTextAndFallback) {
    const struct {
        std::uint32_t code;
        const char* name;
    } special[] = {{49, "Espaço"}, {36, "Enter"}, {48, "Tab"}, {51, "Backspace"}, {117, "Delete"}, {53, "Esc"},
                   {123, "←"},     {124, "→"}, {126, "↑"}, {125, "↓"}, {115, "Home"}, {119, "End"},
                   {116, "PgUp"},  {121, "PgDown"}, {122, "F1"}, {120, "F2"}, {99, "F3"}, {118, "F4"},
                   {96, "F5"},     {97, "F6"}, {98, "F7"}, {100, "F8"}, {101, "F9"}, {109, "F10"},
                   {103, "F11"},   {111, "F12"}};
    for (const auto& s : special) EXPECT_EQ(KeyNames::name(s.code), QString::fromUtf8(s.name)) << s.code;
    // Every function key of the acceptability rule has its fixed name.
    for (auto code : KeyCombo::functionKeyCodes) EXPECT_TRUE(KeyNames::special(code)) << code;

    const KeyNames::LayoutText layout = [](std::uint32_t code) -> QString {
        switch (code) {
        case 45: return QStringLiteral("n");
        case 41: return QStringLiteral("ç");
        case 27: return QStringLiteral("ß");
        case 49: return QStringLiteral(" ");
        default: return {};
        }
    };
    EXPECT_EQ(KeyNames::name(45, layout), "N");
    EXPECT_EQ(KeyNames::name(41, layout), "Ç");
    EXPECT_EQ(KeyNames::name(27, layout), "SS");  // full upper-casing
    EXPECT_EQ(KeyNames::name(49, layout), "Espaço");  // the table wins over the layout
    EXPECT_EQ(KeyNames::name(10, layout), "#10");
    EXPECT_EQ(KeyNames::name(10), "#10");

    EXPECT_EQ(KeyNames::display(KeyCombo::defaultToggle, layout), "Ctrl+Alt+N");
    EXPECT_EQ(KeyNames::display(KeyCombo{96, M{}}), "F5");
    EXPECT_EQ(KeyNames::display(KeyCombo{49, M{M::command, M::shift}}), "Shift+Super+Espaço");
    EXPECT_EQ(KeyNames::display(KeyCombo{36, M{M::option}}), "Alt+Enter");
}
