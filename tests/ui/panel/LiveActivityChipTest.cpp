#include "core/support/Clock.h"
#include "ui/kit/ProgressRing.h"
#include "ui/kit/SymbolView.h"
#include "ui/kit/Text.h"
#include "ui/panel/LiveActivityChip.h"

#include <gtest/gtest.h>

using namespace velto;

namespace {

const QLocale kBrazil(QLocale::Portuguese, QLocale::Brazil);

LiveActivity activity() {
    LiveActivity a;
    a.id = QStringLiteral("timers.1");
    a.source = QStringLiteral("timers");
    a.symbol = QStringLiteral("timer");
    a.title = QStringLiteral("Chá");
    a.priority = 5;
    a.isCancellable = true;
    return a;
}

}  // namespace

TEST(LiveActivityChip, StatusLineByTheFirstRuleThatApplies) {
    const QDateTime t(QDate(2026, 1, 1), QTime(12, 0), Qt::UTC);
    const DateRange tenMinutes{t.addSecs(-60), t.addSecs(540)};
    struct Case {
        const char* name;
        std::optional<QDateTime> startedAt;
        std::optional<DateRange> countdown;
        std::optional<double> progress;
        std::optional<QString> detail;
        std::optional<ChipStatus> status;
    };
    const std::vector<Case> cases{
        {"running time wins over the countdown", t.addSecs(-75), tenMinutes, 0.3, "x", ChipStatus{"1:15", true}},
        {"time left of the countdown", std::nullopt, tenMinutes, 0.3, "x", ChipStatus{"9:00", true}},
        {"a countdown past its end stays at zero", std::nullopt, DateRange{t.addSecs(-90), t.addSecs(-30)},
         std::nullopt, std::nullopt, ChipStatus{"0:00", true}},
        {"progress as a whole percentage", std::nullopt, std::nullopt, 0.42, "página 2", ChipStatus{"42%", true}},
        {"full progress", std::nullopt, std::nullopt, 1.0, std::nullopt, ChipStatus{"100%", true}},
        {"the detail when nothing else", std::nullopt, std::nullopt, std::nullopt, "Preparando",
         ChipStatus{"Preparando", false}},
        {"no status line at all", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        LiveActivity a = activity();
        a.startedAt = c.startedAt;
        a.countdown = c.countdown;
        a.progress = c.progress;
        a.detail = c.detail;
        EXPECT_EQ(chipStatus(a, t, kBrazil), c.status) << c.name;
    }
}

TEST(LiveActivityChip, ACountdownMovesOnWithTheClock) {
    ManualClock clock;
    LiveActivity a = activity();
    a.countdown = DateRange{clock.now(), clock.now().addSecs(100)};
    LiveActivityChip chip(a, clock);
    chip.resize(chip.sizeHint());
    chip.show();

    EXPECT_EQ(chip.statusText()->text(), "1:40");
    EXPECT_DOUBLE_EQ(chip.ring()->progress().value(), 0.0);
    clock.advance(25);
    EXPECT_EQ(chip.statusText()->text(), "1:15");
    EXPECT_DOUBLE_EQ(chip.ring()->progress().value(), 0.25);

    // A job without a known share spins and shows its detail; a report of progress fills the ring.
    LiveActivity job = activity();
    job.detail = QStringLiteral("Lendo arquivos");
    chip.setActivity(job);
    EXPECT_FALSE(chip.ring()->progress().has_value());
    EXPECT_TRUE(chip.ring()->isSpinning());
    EXPECT_EQ(chip.statusText()->text(), "Lendo arquivos");
    job.progress = 0.5;
    job.detail.reset();
    chip.setActivity(job);
    EXPECT_DOUBLE_EQ(chip.ring()->progress().value(), 0.5);
    EXPECT_FALSE(chip.ring()->isSpinning());

    LiveActivity quiet = activity();
    quiet.progress.reset();
    chip.setActivity(quiet);
    EXPECT_TRUE(chip.statusText()->isHidden());
    EXPECT_EQ(chip.titleText()->text(), "Chá");
}
