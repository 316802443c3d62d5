#include "core/activity/ActivityCenter.h"
#include "core/support/Clock.h"
#include "platform/memory/MemoryDesktopControl.h"
#include "ui/radial/SystemToggles.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace velto;

namespace {
struct Fixture {
    ManualClock clock{QDateTime::fromString(QStringLiteral("2026-03-01T10:00:00Z"), Qt::ISODate)};
    ActivityCenter activity{std::nullopt, 7, clock};
    MemoryDesktopControl control;
    SystemToggles toggles{control, activity, clock};

    bool change(DesktopSetting setting, bool on) {
        QSignalSpy done(&toggles, &SystemToggles::finished);
        toggles.set(setting, on);
        if (!done.wait(5000)) return false;
        return done.at(0).at(1).toBool();
    }
};
}  // namespace

TEST(SystemToggles, AChangeThatWorksPostsNothing) {
    Fixture f;
    f.control.states = {{DesktopSetting::darkMode, false}, {DesktopSetting::dockHiding, true}};
    EXPECT_TRUE(f.change(DesktopSetting::darkMode, true));
    EXPECT_EQ(f.toggles.state(DesktopSetting::darkMode), true);
    EXPECT_EQ(f.toggles.state(DesktopSetting::desktopIcons), std::nullopt);
    EXPECT_TRUE(f.activity.history().isEmpty());
}

TEST(SystemToggles, EveryFailedChangePostsItsErrorWithTheReason) {
    struct Case {
        DesktopSetting setting;
        bool available;
        const char* title;
        const char* detail;
    };
    const Case cases[] = {
        {DesktopSetting::darkMode, true, "Não foi possível mudar a aparência", "O ajuste não pôde ser gravado."},
        {DesktopSetting::dockHiding, true, "Não foi possível mudar o Dock", "O ajuste não pôde ser gravado."},
        {DesktopSetting::desktopIcons, false, "Não foi possível mudar os ícones da Mesa", "Indisponível neste ambiente"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        Fixture f;
        if (c.available) f.control.states[c.setting] = false;
        f.control.refusal = QStringLiteral("O ajuste não pôde ser gravado.");
        EXPECT_FALSE(f.change(c.setting, true));
        ASSERT_EQ(f.activity.history().size(), 1);
        const ActivityEvent& e = f.activity.history().front();
        EXPECT_EQ(e.title, c.title);
        EXPECT_EQ(e.detail, c.detail);
        EXPECT_EQ(e.style, FeedbackStyle::error);
        EXPECT_EQ(e.source, "radial");
        EXPECT_EQ(f.control.state(c.setting), c.available ? std::optional<bool>(false) : std::nullopt);
    }
}
