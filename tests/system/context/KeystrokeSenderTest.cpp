// A toolbar key's shortcut typed into the application in front: the key sequence on a US layout
// (Ctrl for ⌘, Shift added for a shifted character, the pauses), the failures, a layout switch, and
// the guard that nothing goes down once another window took the focus.

#include "system/context/KeystrokeSender.h"

#include "core/support/Clock.h"
#include "platform/memory/MemoryAccessibility.h"
#include "platform/memory/MemoryKeyMap.h"
#include "platform/memory/MemorySyntheticInput.h"
#include "platform/memory/MemoryWindowList.h"

#include "TestWindows.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

using namespace velto;

namespace {

using M = KeyCombo::Modifiers;
using Event = MemorySyntheticInput::Event;
using Failure = KeystrokeSender::Failure;

// The evdev key codes of the US layout.
constexpr quint32 kCtrl = 37, kShift = 50, kAlt = 64, kS = 39, kA = 38, kOne = 10, kF12 = 96, kSpace = 65,
                  kF5 = 71, kF13 = 191, kGrave = 49, kF = 41, kZ = 52, kY = 29;
constexpr qint64 kEditor = 100, kOther = 200;

struct Fixture {
    ManualClock clock;
    MemoryAccessibility a11y;
    MemorySyntheticInput input{&clock};
    MemoryKeyMap keys;
    MemoryWindowList windows;
    KeystrokeSender sender{a11y, input, keys, windows, clock};

    Fixture() {
        windows.setWindows({test::window(1, kEditor, "Editor"), test::window(2, kOther, "Outro")});
        windows.activate(1);
    }

    // Sends and lets every pause pass; the outcome, or none when `done` was never called.
    std::optional<std::expected<void, Failure>> send(const Shortcut& shortcut, qint64 pid = kEditor) {
        std::optional<std::expected<void, Failure>> result;
        sender.send(shortcut, pid, [&](std::expected<void, Failure> r) { result = r; });
        clock.advance(2);
        return result;
    }
    std::vector<std::pair<quint32, bool>> keyEvents() const {
        std::vector<std::pair<quint32, bool>> out;
        for (const Event& e : input.events)
            if (e.kind == Event::Kind::key) out.emplace_back(e.code, e.down);
        return out;
    }
};

}  // namespace

TEST(KeystrokeSender, CommandSGoesOutAsCtrlSWithItsPauses) {
    Fixture f;
    const auto sent = f.send(Shortcut("s", M::command));
    ASSERT_TRUE(sent && *sent);
    const std::vector<Event> expected{{Event::Kind::key, kCtrl, true, {}, 0},
                                      {Event::Kind::key, kS, true, {}, 0.008},
                                      {Event::Kind::key, kS, false, {}, 0.038},
                                      {Event::Kind::key, kCtrl, false, {}, 0.046}};
    ASSERT_EQ(f.input.events.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(f.input.events[i].code, expected[i].code) << i;
        EXPECT_EQ(f.input.events[i].down, expected[i].down) << i;
        EXPECT_NEAR(f.input.events[i].time, expected[i].time, 1e-9) << i;
    }
    EXPECT_TRUE(f.windows.requests.empty());  // already in front: no activation, no wait
}

TEST(KeystrokeSender, KeySequences) {
    struct Case {
        const char* key;
        M modifiers;
        std::vector<std::pair<quint32, bool>> events;
    };
    const std::vector<Case> cases{
        // "!" is typed with Shift on this layout: Shift is added and released before Ctrl.
        {"!", M::command, {{kCtrl, true}, {kShift, true}, {kOne, true}, {kOne, false}, {kShift, false}, {kCtrl, false}}},
        {"!", {}, {{kShift, true}, {kOne, true}, {kOne, false}, {kShift, false}}},
        // Upper case resolves through lower case and is sent without Shift.
        {"A", M::command, {{kCtrl, true}, {kA, true}, {kA, false}, {kCtrl, false}}},
        {"f12", {}, {{kF12, true}, {kF12, false}}},
        {"f05", {}, {{kF5, true}, {kF5, false}}},
        {"f13", {}, {{kF13, true}, {kF13, false}}},
        {" ", {}, {{kSpace, true}, {kSpace, false}}},
        {"space", {}, {{kSpace, true}, {kSpace, false}}},
        // ⌃⌘ is Ctrl+Alt (Meet's raise hand); ⌃ alone is Ctrl (VS Code's terminal); never Super.
        {"f", M(M::control) | M::command, {{kCtrl, true}, {kAlt, true}, {kF, true}, {kF, false}, {kAlt, false}, {kCtrl, false}}},
        {"`", M::control, {{kCtrl, true}, {kGrave, true}, {kGrave, false}, {kCtrl, false}}},
        {"s", M(M::option) | M::shift | M::command,
         {{kCtrl, true}, {kAlt, true}, {kShift, true}, {kS, true}, {kS, false}, {kShift, false}, {kAlt, false}, {kCtrl, false}}},
    };
    for (const Case& c : cases) {
        Fixture f;
        const auto sent = f.send(Shortcut(c.key, c.modifiers));
        ASSERT_TRUE(sent && *sent) << c.key;
        EXPECT_EQ(f.keyEvents(), c.events) << c.key;
    }
}

TEST(KeystrokeSender, FailuresPostNothingAndSayWhy) {
    {
        Fixture f;
        // "Space" is not a key name (they are lower case) nor a character of the layout.
        const auto sent = f.send(Shortcut("Space", {}));
        ASSERT_TRUE(sent && !*sent);
        EXPECT_EQ(sent->error(), (Failure{Failure::Kind::unknownKey, "Space"}));
        EXPECT_EQ(sent->error().description(), "A tecla “Space” não existe no layout de teclado atual.");
        EXPECT_TRUE(f.input.events.empty());
    }
    {
        Fixture f;  // the process has exited: none of its windows is left
        const auto sent = f.send(Shortcut("s", M::command), 4242);
        ASSERT_TRUE(sent && !*sent);
        EXPECT_EQ(sent->error().kind, Failure::Kind::appNotRunning);
        EXPECT_EQ(sent->error().description(), "O app não está mais aberto.");
        EXPECT_TRUE(f.input.events.empty());
        EXPECT_TRUE(f.windows.requests.empty());
    }
    {
        Fixture f;
        f.a11y.trusted = false;
        const auto sent = f.send(Shortcut("s", M::command));
        ASSERT_TRUE(sent && !*sent);
        EXPECT_EQ(sent->error().kind, Failure::Kind::notTrusted);
        EXPECT_TRUE(f.input.events.empty());
    }
}

TEST(KeystrokeSender, AnotherWindowTakingTheFocusMidwayReleasesWhatIsHeldAndTypesNothingMore) {
    Fixture f;
    f.input.onEvent = [&](const Event& e) {
        if (e.kind == Event::Kind::key && e.code == kCtrl && e.down) f.windows.activate(2);
    };
    const auto sent = f.send(Shortcut("a", M::command));
    ASSERT_TRUE(sent && !*sent);
    EXPECT_EQ(sent->error().kind, Failure::Kind::notFrontmost);
    EXPECT_EQ(sent->error().description(), "O app não está em primeiro plano. Nada foi digitado.");
    EXPECT_EQ(f.keyEvents(), (std::vector<std::pair<quint32, bool>>{{kCtrl, true}, {kCtrl, false}}));

    // The queue goes on: the next send to the window now in front is typed.
    f.input.events.clear();
    f.input.onEvent = nullptr;
    const auto next = f.send(Shortcut("s", M::command), kOther);
    ASSERT_TRUE(next && *next);
    EXPECT_EQ(f.keyEvents().size(), 4u);
}

TEST(KeystrokeSender, AWindowBehindIsBroughtForwardFirstAndARefusalTypesNothing) {
    {
        Fixture f;
        f.windows.activate(2);
        const auto sent = f.send(Shortcut("s", M::command));
        ASSERT_TRUE(sent && *sent);
        EXPECT_EQ(f.windows.requests, std::vector<quint32>{1});
        ASSERT_FALSE(f.input.events.empty());
        EXPECT_NEAR(f.input.events.front().time, KeystrokeSender::activationWait, 1e-9);
    }
    {
        Fixture f;
        f.windows.activate(2);
        f.windows.grantsActivation = false;
        const auto sent = f.send(Shortcut("s", M::command));
        ASSERT_TRUE(sent && !*sent);
        EXPECT_EQ(sent->error().kind, Failure::Kind::notFrontmost);
        EXPECT_TRUE(f.input.events.empty());
    }
}

TEST(KeystrokeSender, SendsAreQueuedAndNeverInterleave) {
    Fixture f;
    std::vector<int> finished;
    f.sender.send(Shortcut("a", M::command), kEditor, [&](auto r) { finished.push_back(r ? 1 : -1); });
    f.sender.send(Shortcut("s", {}), kEditor, [&](auto r) { finished.push_back(r ? 2 : -2); });
    f.clock.advance(2);
    EXPECT_EQ(finished, (std::vector<int>{1, 2}));
    EXPECT_EQ(f.keyEvents(), (std::vector<std::pair<quint32, bool>>{
                                 {kCtrl, true}, {kA, true}, {kA, false}, {kCtrl, false}, {kS, true}, {kS, false}}));
}

TEST(KeystrokeSender, TheCharacterTableFollowsTheLayoutAndIsBuiltOncePerLayout) {
    MemoryKeyMap keys;
    KeyboardLayoutMap map(keys);
    EXPECT_EQ(map.keyCode("z"), (KeyboardLayoutMap::Key{kZ, false}));
    const int built = keys.textReads;
    EXPECT_GT(built, 0);
    EXPECT_EQ(map.keyCode("?"), (KeyboardLayoutMap::Key{61, true}));
    EXPECT_EQ(keys.textReads, built);  // the same layout: the table is reused
    // Named keys never need the table.
    EXPECT_EQ(map.keyCode("f12"), (KeyboardLayoutMap::Key{kF12, false}));
    EXPECT_EQ(keys.textReads, built);

    keys.setLayout("German", MemoryKeyMap::german());
    EXPECT_EQ(map.keyCode("z"), (KeyboardLayoutMap::Key{kY, false}));
    EXPECT_GT(keys.textReads, built);
}
