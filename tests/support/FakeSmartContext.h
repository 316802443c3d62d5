#pragma once

// A smart context set by the test: `current` gives the context (none: no context), `perform`
// records what a pressed key runs. No icons.

#include "ui/notch/SmartContextSource.h"

#include <functional>

namespace velto::test {

struct FakeSmartContext : SmartContextSource {
    std::function<std::optional<SmartContext>()> current;
    std::function<void(const ProfileItem& item, NotchViewModel* model)> perform;

    std::optional<SmartContext> context() const override { return current ? current() : std::nullopt; }
    QIcon iconFor(const QString&) const override { return {}; }
    void run(const ProfileItem& item, NotchViewModel* model) const override {
        if (perform) perform(item, model);
    }
};

}  // namespace velto::test
