#pragma once

// Shortcut texts the test fixes, whatever this machine registers: a rendering shows the same
// key caps everywhere, and a test changes a text to see the views follow it.
//
//   test::FixedHotKeyTexts keys;
//   keys.toggle = QStringLiteral("Alt+Super+N");

#include "system/hotkeys/HotKeyTexts.h"

namespace velto::test {

struct FixedHotKeyTexts : HotKeyTexts {
    std::optional<QString> toggle;
    std::optional<QString> search;

    std::optional<QString> displayString(HotKeyAction action) const override {
        switch (action) {
        case HotKeyAction::toggle: return toggle;
        case HotKeyAction::search: return search;
        case HotKeyAction::newNote:
        case HotKeyAction::clipboard: return std::nullopt;
        }
        return std::nullopt;
    }
};

}  // namespace velto::test
