#include "core/settings/SettingsStore.h"
#include "core/timers/TimerCenter.h"
#include "support/TestEnvironment.h"
#include "ui/kit/Ink.h"
#include "ui/kit/KeyedList.h"
#include "ui/kit/NotchActionButton.h"
#include "ui/kit/NotchIconButton.h"
#include "ui/kit/NotchTextField.h"
#include "ui/kit/ProgressRing.h"
#include "ui/kit/SymbolView.h"
#include "ui/kit/Text.h"
#include "ui/modules/timers/PomodoroCard.h"
#include "ui/modules/timers/TimerList.h"
#include "ui/modules/timers/TimerRow.h"
#include "ui/modules/timers/TimersListing.h"
#include "ui/modules/timers/TimersModule.h"
#include "ui/modules/timers/TimersView.h"
#include "ui/notch/ModuleContext.h"
#include "ui/panel/NumericText.h"
#include "ui/support/AppCommands.h"

#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

using namespace velto;

namespace {

struct TimersViewTest : ::testing::Test {
    test::ScratchDir dir;
    ManualClock clock{QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC)};
    SettingsStore settings{dir.file("settings.json"), 0.3, clock};
    TimerCenter center{std::nullopt, nullptr, clock};
    std::unique_ptr<TimersView> view;
    Qt::KeyboardModifiers held = Qt::NoModifier;

    TimersViewTest() {
        center.setConfig(settings.settings().pomodoro);
        QObject::connect(&settings, &SettingsStore::settingsChanged, &center,
                         [this] { center.setConfig(settings.settings().pomodoro); });
        view = std::make_unique<TimersView>(center, settings, clock, kit::NotchPalette::dark());
        view->list()->setModifierSource([this] { return held; });
        view->resize(640, 320);
        view->show();
        QCoreApplication::processEvents();
    }

    PomodoroCard& card() { return *view->card(); }
    TimerList& list() { return *view->list(); }
    QStringList chipLabels() {
        QStringList labels;
        for (PresetChip* chip : list().chips()) labels << chip->label();
        return labels;
    }
    QStringList rowLabels() {
        QStringList labels;
        for (TimerRow* row : list().rows()) labels << row->labelText()->text();
        return labels;
    }
    void type(const QString& text) {
        list().field()->editor()->setFocus();
        list().field()->editor()->clear();
        QTest::keyClicks(list().field()->editor(), text);
    }
    void pressReturn() { QTest::keyClick(list().field()->editor(), Qt::Key_Return); }
    void click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center()); }
    void menuItem(QMenu* menu, const QString& text) {
        const auto actions = menu->actions();
        ASSERT_EQ(actions.size(), 1);
        EXPECT_EQ(actions[0]->text(), text);
        actions[0]->trigger();
    }
};

}  // namespace

TEST_F(TimersViewTest, TheIdleCardReadsTheSettingsAndStartsAFocusPhase) {
    EXPECT_EQ(card().width(), PomodoroCard::kWidth);
    EXPECT_EQ(card().todayText()->text(), "0 hoje");
    EXPECT_TRUE(card().idleSection()->isVisible());
    EXPECT_FALSE(card().runningSection()->isVisible());
    EXPECT_EQ(card().rhythmText()->text(), "25 min de foco · 5 min de pausa");
    EXPECT_EQ(card().longBreakText()->text(), "Pausa longa de 15 min a cada 4 ciclos");
    EXPECT_FALSE(card().isTicking());

    // A change of the settings shows at once.
    settings.update([](AppSettings& s) { s.pomodoro.cyclesBeforeLongBreak = 3; });
    EXPECT_EQ(card().longBreakText()->text(), "Pausa longa de 15 min a cada 3 ciclos");
    settings.update([](AppSettings& s) { s.pomodoro.cyclesBeforeLongBreak = 4; });

    click(card().startButton());
    ASSERT_TRUE(center.pomodoro());
    EXPECT_FALSE(card().idleSection()->isVisible());
    EXPECT_TRUE(card().runningSection()->isVisible());
    EXPECT_EQ(card().phaseTitle()->text(), "Foco");
    EXPECT_EQ(card().timeText()->text(), "25:00");
    EXPECT_EQ(card().cycleText()->text(), "Ciclo 1 de 4");
    EXPECT_EQ(card().phaseSymbolView()->name(), "brain.head.profile");
    EXPECT_EQ(*card().ring()->progress(), 0);
    EXPECT_EQ(card().ring()->tint(), timers_colors::focusCoral());
    EXPECT_EQ(card().toggleButton()->title(), "Pausar");
    EXPECT_EQ(card().toggleButton()->symbol(), "pause.fill");
    EXPECT_TRUE(card().isTicking());
    EXPECT_EQ(card().timeText()->color(), kit::NotchPalette::dark().primary);

    clock.advance(1);
    EXPECT_EQ(card().timeText()->text(), "24:59");

    // Paused, the time and the ring stand still and the button offers to resume.
    click(card().toggleButton());
    EXPECT_TRUE(center.pomodoro()->timer.isPaused());
    EXPECT_EQ(card().toggleButton()->title(), "Retomar");
    const double ring = *card().ring()->progress();
    clock.advance(30);
    EXPECT_EQ(card().timeText()->text(), "24:59");
    EXPECT_EQ(*card().ring()->progress(), ring);

    click(card().stopButton());
    EXPECT_FALSE(center.pomodoro());
    EXPECT_TRUE(card().idleSection()->isVisible());
    EXPECT_FALSE(card().isTicking());
}

TEST_F(TimersViewTest, TheLongBreakAfterTheFourthFocusPhase) {
    center.startPomodoro();
    for (int i = 0; i < 4; ++i) {
        clock.advance(1500);
        if (i < 3) clock.advance(300);
    }
    ASSERT_EQ(center.pomodoro()->phase, PomodoroPhase::longBreak);
    EXPECT_EQ(card().todayText()->text(), "4 hoje");
    EXPECT_EQ(card().phaseTitle()->text(), "Pausa longa");
    EXPECT_EQ(card().cycleText()->text(), "Ciclo 1 de 4");
    EXPECT_EQ(card().phaseSymbolView()->name(), "cup.and.saucer.fill");
    EXPECT_EQ(card().ring()->tint(), timers_colors::restGreen());
    click(card().skipButton());
    EXPECT_EQ(center.pomodoro()->phase, PomodoroPhase::focus);
    EXPECT_EQ(card().phaseTitle()->text(), "Foco");
}

TEST_F(TimersViewTest, ChipsStartCountdownsNamedByTheirLengthAndLeaveByTheirMenu) {
    EXPECT_EQ(chipLabels(), QStringList({"1 min", "5 min", "10 min", "25 min"}));
    EXPECT_EQ(list().chips()[1]->toolTip(), "Iniciar timer de 5 min");
    EXPECT_EQ(list().chips()[0]->height(), PresetChip::kHeight);
    EXPECT_TRUE(list().hint()->isVisible());
    EXPECT_FALSE(list().rowList()->isVisible());

    click(list().chips()[1]);
    ASSERT_EQ(center.timers().size(), 1u);
    EXPECT_EQ(center.timers().front().label, "5:00");
    QCoreApplication::processEvents();
    EXPECT_EQ(rowLabels(), QStringList({"5:00"}));
    EXPECT_FALSE(list().hint()->isVisible());

    menuItem(list().chips()[2]->menu(), "Remover predefinição");
    QCoreApplication::processEvents();
    EXPECT_EQ(chipLabels(), QStringList({"1 min", "5 min", "25 min"}));
}

TEST_F(TimersViewTest, TheMinutesFieldStartsOnReturnAndAddsAPresetWithOption) {
    EXPECT_EQ(list().field()->width(), 70);
    EXPECT_EQ(list().field()->toolTip(), "Digite os minutos e pressione Enter. Alt+Enter salva como predefinição.");

    type("1,5");
    pressReturn();
    ASSERT_EQ(center.timers().size(), 1u);
    EXPECT_EQ(center.timers().front().label, "1:30");
    EXPECT_TRUE(list().minutesText().isEmpty());
    EXPECT_TRUE(list().field()->editor()->text().isEmpty());

    // Refused entries start nothing and stay in the field.
    for (const char* text : {"0", "-3", "1441", "abc", " 5"}) {
        SCOPED_TRACE(text);
        type(QString::fromUtf8(text));
        pressReturn();
        EXPECT_EQ(center.timers().size(), 1u);
        EXPECT_EQ(list().field()->editor()->text(), QString::fromUtf8(text));
    }

    held = Qt::AltModifier;
    type("7");
    pressReturn();
    EXPECT_EQ(center.timers().front().label, "7:00");
    EXPECT_EQ(chipLabels(), QStringList({"1 min", "5 min", "7 min", "10 min", "25 min"}));
    type("7");
    pressReturn();
    EXPECT_EQ(center.timers().size(), 3u);
    EXPECT_EQ(chipLabels().size(), 5);

    // The context menu's item adds the preset whatever is held.
    held = Qt::NoModifier;
    type("90");
    menuItem(list().fieldMenu(), "Salvar como predefinição");
    EXPECT_EQ(center.timers().front().label, "1:30:00");
    EXPECT_EQ(chipLabels().last(), "1 h 30");

    type("1440");
    pressReturn();
    EXPECT_EQ(center.timers().front().label, "24:00:00");

    // Above zero but less than half a second: a countdown finished at once.
    type("0,001");
    pressReturn();
    EXPECT_TRUE(center.timers().front().isFinished());
    QCoreApplication::processEvents();
    EXPECT_EQ(list().rows().front()->timeText()->text(), "Concluído");
}

TEST_F(TimersViewTest, RowsRunPauseFinishAndClear) {
    center.startTimer(120, "Chá");
    QCoreApplication::processEvents();
    ASSERT_EQ(list().rows().size(), 1);
    TimerRow* row = list().rows().front();
    EXPECT_EQ(row->height(), TimerRow::kHeight);
    EXPECT_EQ(row->timeText()->text(), "2:00");
    clock.advance(30);
    EXPECT_EQ(row->timeText()->text(), "1:30");
    EXPECT_DOUBLE_EQ(*row->ring()->progress(), 0.25);
    ASSERT_TRUE(row->pauseButton());
    EXPECT_EQ(row->pauseButton()->symbol(), "pause.fill");
    EXPECT_EQ(row->pauseButton()->toolTip(), "Pausar");

    click(row->pauseButton());
    EXPECT_TRUE(center.timers().front().isPaused());
    EXPECT_EQ(row->pauseButton()->symbol(), "play.fill");
    EXPECT_EQ(row->pauseButton()->toolTip(), "Retomar");
    clock.advance(60);
    EXPECT_EQ(row->timeText()->text(), "1:30");
    click(row->pauseButton());
    EXPECT_TRUE(center.timers().front().isRunning());
    EXPECT_FALSE(list().clearButton()->isVisible());

    clock.advance(90);
    EXPECT_TRUE(center.timers().front().isFinished());
    EXPECT_EQ(row->timeText()->text(), "Concluído");
    EXPECT_EQ(row->timeText()->color(), timers_colors::restGreen());
    EXPECT_EQ(row->pauseButton(), nullptr);
    EXPECT_TRUE(list().clearButton()->isVisible());

    // Restarting brings back the blue ring, the pause button and the full length.
    click(row->restartButton());
    EXPECT_EQ(row->timeText()->text(), "2:00");
    EXPECT_TRUE(row->pauseButton());
    EXPECT_FALSE(list().clearButton()->isVisible());

    // Newest first; a row leaves at once when removed.
    center.startTimer(60, "Ovo");
    QCoreApplication::processEvents();
    EXPECT_EQ(rowLabels(), QStringList({"Ovo", "Chá"}));
    click(list().rows().back()->removeButton());
    QCoreApplication::processEvents();
    EXPECT_EQ(rowLabels(), QStringList({"Ovo"}));
    clock.advance(60);
    click(list().clearButton());
    QCoreApplication::processEvents();
    EXPECT_TRUE(center.timers().empty());
    EXPECT_TRUE(list().hint()->isVisible());
}

TEST_F(TimersViewTest, TheRowsAndTheCardTickOnlyWhileShown) {
    center.startTimer(600);
    center.startPomodoro();
    QCoreApplication::processEvents();
    TimerRow* row = list().rows().front();
    EXPECT_TRUE(card().isTicking());
    view->hide();
    EXPECT_FALSE(card().isTicking());
    clock.advance(5);
    EXPECT_EQ(row->timeText()->text(), "10:00");  // nothing moved while hidden
    view->show();
    EXPECT_EQ(row->timeText()->text(), "9:55");
    EXPECT_EQ(card().timeText()->text(), "24:55");
}

TEST(TimersModule, IsTheTimersTabAndBuildsItsView) {
    test::ScratchDir dir;
    ManualClock clock;
    SettingsStore settings(dir.file("settings.json"), 0.3, clock);
    TimerCenter center(std::nullopt, nullptr, clock);
    TimersModule module(center, settings, clock);
    EXPECT_EQ(module.id(), "timers");
    EXPECT_EQ(module.title(), "Timers");
    EXPECT_EQ(module.symbol(), "timer");
    EXPECT_TRUE(module.permissions().empty());
    EXPECT_FALSE(module.contentWidth());
    ModuleContext context({}, noAppCommands());
    std::unique_ptr<QWidget> view(module.makeView(context));
    EXPECT_TRUE(qobject_cast<TimersView*>(view.get()));
}
