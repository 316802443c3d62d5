#include "ui/modules/timers/PomodoroCard.h"

#include "core/settings/SettingsStore.h"
#include "core/support/Clock.h"
#include "core/timers/TimerCenter.h"
#include "ui/kit/Ink.h"
#include "ui/kit/NotchActionButton.h"
#include "ui/kit/NotchCard.h"
#include "ui/kit/NotchIconButton.h"
#include "ui/kit/NotchPalette.h"
#include "ui/kit/ProgressRing.h"
#include "ui/kit/RepeatingClock.h"
#include "ui/kit/Shapes.h"
#include "ui/kit/Stack.h"
#include "ui/kit/SymbolView.h"
#include "ui/kit/Text.h"
#include "ui/kit/TimelineClock.h"
#include "ui/modules/timers/TimersListing.h"
#include "ui/panel/NumericText.h"

namespace velto {

namespace {
constexpr int kDialSide = 48;
constexpr double kDialLine = 4;
constexpr double kPhaseButtonSize = 28;

// The digits roll down as they count, quickly enough to settle well within the second.
const kit::Animation kRoll = kit::Animation::spring(0.35, 0.9);
}  // namespace

PomodoroCard::PomodoroCard(TimerCenter& center, SettingsStore& settings, Clock& clock, QWidget* parent)
    : QWidget(parent), m_center(center), m_settings(settings), m_clock(clock) {
    // Header.
    auto* symbol = new kit::SymbolView(QStringLiteral("brain.head.profile"), 11);
    symbol->setRole(kit::PaletteRole::secondary);
    auto* name = new kit::Text(timers_texts::pomodoro, 11, kit::Weight::semibold);
    name->setRole(kit::PaletteRole::secondary);
    m_today = new kit::Text(QString(), 10.5, kit::Weight::medium);
    m_today->setRole(kit::PaletteRole::tertiary);
    QWidget* header = kit::container(kit::Stack::horizontal(6).add(symbol).add(name).spring().add(m_today));

    // Idle.
    m_rhythm = new kit::Text(QString(), 12, kit::Weight::medium);
    m_longBreak = new kit::Text(QString(), 10.5);
    m_longBreak->setRole(kit::PaletteRole::secondary);
    m_start = new kit::NotchActionButton(timers_texts::startFocus, QStringLiteral("play.fill"), true, false,
                                         [this] { m_center.startPomodoro(); });
    m_idle = kit::container(kit::Stack::vertical(8)
                                .crossAlignment(Qt::AlignLeft)
                                .add(m_rhythm)
                                .add(m_longBreak)
                                .space(4)
                                .add(m_start));

    // Running.
    m_ring = new kit::ProgressRing(0.0, kDialLine, timers_colors::focusCoral());
    m_phaseSymbol = new kit::SymbolView(QString(), 14);
    m_phaseSymbol->setRole(kit::PaletteRole::secondary);
    auto* dial = new QWidget;
    kit::frame(dial, kDialSide, kDialSide);
    m_ring->setParent(dial);
    m_ring->setGeometry(0, 0, kDialSide, kDialSide);
    kit::Stack::vertical().add(m_phaseSymbol).install(dial);
    m_phaseTitle = new kit::Text(QString(), 12, kit::Weight::semibold);
    m_phaseTitle->setRole(kit::PaletteRole::secondary);
    m_time = new NumericText(kit::systemFont(26, kit::Weight::semibold, kit::Design::rounded),
                             kit::paletteOf(this).primary, Qt::AlignLeft);
    m_cycle = new kit::Text(QString(), 10.5);
    m_cycle->setRole(kit::PaletteRole::tertiary);
    QWidget* texts = kit::container(
        kit::Stack::vertical(1).crossAlignment(Qt::AlignLeft).add(m_phaseTitle).add(m_time).add(m_cycle));
    QWidget* live = kit::container(kit::Stack::horizontal(12).add(dial).add(texts).spring());
    m_toggle = new kit::NotchActionButton(timers_texts::pause, QStringLiteral("pause.fill"), true, false,
                                          [this] { m_center.togglePomodoroPause(); });
    m_skip = new kit::NotchIconButton(QStringLiteral("forward.end.fill"), timers_texts::skip, kPhaseButtonSize,
                                      [this] { m_center.skipPomodoroPhase(); });
    m_stop = new kit::NotchIconButton(QStringLiteral("stop.fill"), timers_texts::stop, kPhaseButtonSize,
                                      [this] { m_center.stopPomodoro(); });
    QWidget* buttons = kit::container(kit::Stack::horizontal(6).add(m_toggle).add(m_skip).add(m_stop).spring());
    m_running = kit::container(kit::Stack::vertical(8).crossAlignment({}).add(live).add(buttons));

    QWidget* content = kit::container(
        kit::Stack::vertical(8).crossAlignment({}).add(header).add(m_running).add(m_idle));
    kit::Stack::vertical().crossAlignment({}).add(new kit::NotchCard(12, content)).install(this);
    setFixedWidth(kWidth);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Maximum);

    connect(&m_center, &TimerCenter::pomodoroChanged, this, &PomodoroCard::sync);
    connect(&m_center, &TimerCenter::historyChanged, this, &PomodoroCard::sync);
    connect(&m_settings, &SettingsStore::settingsChanged, this, &PomodoroCard::sync);
    // Runs only while the running section is on screen.
    m_timeline = new kit::TimelineClock(m_running, 1.0, [this] { tick(); }, m_clock);
    sync();
}

bool PomodoroCard::isTicking() const { return m_timeline->isRunning(); }

void PomodoroCard::sync() {
    m_today->setText(timers_texts::today(m_center.focusSessionsToday()));
    const PomodoroConfig& config = m_settings.settings().pomodoro;
    const auto& session = m_center.pomodoro();
    m_idle->setVisible(!session);
    m_running->setVisible(session.has_value());
    if (!session) {
        m_rhythm->setText(rhythmLine(config));
        m_longBreak->setText(longBreakLine(config));
        return;
    }
    m_phaseSymbol->setName(phaseSymbol(session->phase));
    m_ring->setTint(phaseTint(session->phase));
    m_phaseTitle->setText(pomodoroPhase::title(session->phase));
    m_cycle->setText(cycleLine(session->completedFocus, config.cyclesBeforeLongBreak));
    const PomodoroButtonLook button = pomodoroButtonLook(*session);
    m_toggle->setTitle(button.title);
    m_toggle->setSymbol(button.symbol);
    tick();
}

void PomodoroCard::tick() {
    const auto& session = m_center.pomodoro();
    if (!session) return;
    const QDateTime now = m_clock.now();
    m_ring->setProgress(session->timer.progress(now), false);
    const double left = session->timer.remaining(now);
    m_time->setText(TimerCenter::format(left), left, isVisible() ? kRoll : kit::Animation::none());
}

bool PomodoroCard::event(QEvent* e) {
    if (e->type() == kit::paletteChangeEvent() || e->type() == QEvent::Show)
        m_time->setColor(kit::paletteOf(this).primary);
    return QWidget::event(e);
}

}  // namespace velto
