#include "core/activity/ActivityCenter.h"
#include "core/support/Clock.h"
#include "platform/memory/MemoryDesktopControl.h"
#include "platform/memory/MemoryKeyMap.h"
#include "platform/memory/MemoryWindowList.h"
#include "ui/radial/SystemItems.h"
#include "ui/radial/SystemToggles.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace velto;

namespace {
struct Fixture {
    ManualClock clock;
    ActivityCenter activity{std::nullopt, 7, clock};
    MemoryDesktopControl control;
    SystemToggles toggles{control, activity, clock};
    MemoryKeyMap keyMap;
    MemoryWindowList windows;
    SystemItems items{toggles, keyMap, windows, 42};

    RadialItem item(const char* id) {
        const auto found = items.item(QString::fromUtf8(id));
        EXPECT_TRUE(found.has_value()) << id;
        return found.value_or(RadialItem{});
    }
};

WindowInfo window(quint32 id, qint64 pid, WindowInfo::Type type = WindowInfo::Type::normal, bool hidden = false) {
    WindowInfo w;
    w.id = id;
    w.pid = pid;
    w.type = type;
    w.isHidden = hidden;
    return w;
}
}  // namespace

TEST(SystemItems, NextInputSourceWrapsAndMatchesByName) {
    using Names = std::vector<QString>;
    struct Case {
        const char* name;
        Names names;
        std::optional<int> current;
        std::optional<int> next;
    };
    const Case cases[] = {
        {"after B comes C", {"A", "B", "C"}, 1, 2},
        {"after C comes A", {"A", "B", "C"}, 2, 0},
        {"unknown current: the first", {"A", "B", "C"}, std::nullopt, 0},
        {"out of range: the first", {"A", "B", "C"}, 7, 0},
        {"one source: none", {"A"}, 0, std::nullopt},
        {"none: none", {}, std::nullopt, std::nullopt},
        {"a twin name counts as the first", {"A", "B", "A"}, 2, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(nextInputSource(c.names, c.current), c.next) << c.name;
}

TEST(SystemItems, TogglesReadTheDesktopAndFlipIt) {
    Fixture f;
    f.control.states = {{DesktopSetting::darkMode, true}, {DesktopSetting::dockHiding, false}};
    const RadialItem dark = f.item("darkMode");
    EXPECT_EQ(dark.title, "Modo claro");
    EXPECT_EQ(dark.hint, "Desativar modo escuro");
    const RadialItem dock = f.item("dockAutoHide");
    EXPECT_EQ(dock.title, "Ocultar Dock");
    EXPECT_EQ(dock.hint, "Ativar Dock automático");
    // No desktop-icons setting here: disabled with the reason, firing does nothing.
    const RadialItem icons = f.item("desktopIcons");
    EXPECT_FALSE(icons.isEnabled);
    EXPECT_EQ(icons.tooltip(), "Indisponível neste ambiente");
    EXPECT_FALSE(icons.fire());

    QSignalSpy done(&f.toggles, &SystemToggles::finished);
    EXPECT_TRUE(dark.fire());
    EXPECT_TRUE(dock.fire());
    ASSERT_TRUE(done.wait(5000) && (done.count() == 2 || done.wait(5000)));
    EXPECT_EQ(f.control.state(DesktopSetting::darkMode), false);
    EXPECT_EQ(f.control.state(DesktopSetting::dockHiding), true);
    EXPECT_EQ(f.control.changes, 2);
    EXPECT_FALSE(f.items.item("unknown").has_value());
}

TEST(SystemItems, InputSourceHintAndSelection) {
    Fixture f;
    f.keyMap.groups = {"English (US)", "Portuguese (Brazil)"};
    f.keyMap.current = 0;
    const RadialItem source = f.item("inputSource");
    EXPECT_EQ(source.hint, "Teclado: English (US) → Portuguese (Brazil)");
    EXPECT_TRUE(source.fire());
    EXPECT_EQ(f.keyMap.currentLayout(), 1);

    f.keyMap.groups = {"English (US)"};
    f.keyMap.current = 0;
    const RadialItem single = f.item("inputSource");
    EXPECT_FALSE(single.isEnabled);
    EXPECT_EQ(single.tooltip(), "Só há um idioma de teclado ativo");
}

TEST(SystemItems, HideOthersMinimisesEveryoneButTheFrontApplicationAndUs) {
    Fixture f;
    f.windows.setWindows({
        window(1, 100),                                // in front
        window(2, 100),                                // the front application's other window
        window(3, 200),
        window(4, 42),                                 // ours
        window(5, 300, WindowInfo::Type::dock),
        window(6, 400, WindowInfo::Type::normal, true),  // already minimised
        window(7, 500),
    });
    f.windows.activate(1);
    EXPECT_TRUE(f.item("hideOthers").fire());
    EXPECT_EQ(f.windows.iconified, (std::vector<quint32>{3, 7}));

    // Nothing in front: every other application hides.
    f.windows.iconified.clear();
    f.windows.setWindows({window(1, 100), window(3, 200)});
    f.windows.activate(std::nullopt);
    hideOtherApplications(f.windows, 42);
    EXPECT_EQ(f.windows.iconified, (std::vector<quint32>{1, 3}));
}
