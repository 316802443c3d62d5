#include "ui/modules/timers/TimerRow.h"

#include "core/support/Clock.h"
#include "core/timers/TimerCenter.h"
#include "ui/kit/Ink.h"
#include "ui/kit/NotchActionButton.h"
#include "ui/kit/NotchIconButton.h"
#include "ui/kit/RepeatingClock.h"
#include "ui/kit/TimelineClock.h"
#include "ui/kit/NotchPalette.h"
#include "ui/kit/ProgressRing.h"
#include "ui/kit/Stack.h"
#include "ui/kit/NotchCard.h"
#include "ui/kit/Shapes.h"
#include "ui/kit/Text.h"
#include "ui/modules/timers/TimersListing.h"

#include <QPainter>

namespace velto {

namespace {
constexpr int kRingSide = 18;
constexpr double kRingLine = 2.5;
constexpr double kButtonSize = 24;
constexpr double kCornerRadius = 10;
}  // namespace

TimerRow::TimerRow(const CountdownTimer& timer, TimerCenter& center, Clock& clock, QWidget* parent)
    : QWidget(parent), m_timer(timer), m_clock(clock) {
    setAttribute(Qt::WA_TranslucentBackground);
    m_ring = new kit::ProgressRing(0.0, kRingLine, timers_colors::countdownBlue());
    kit::frame(m_ring, kRingSide, kRingSide);
    m_label = new kit::Text(timer.label, 11, kit::Weight::medium);
    m_label->setRole(kit::PaletteRole::secondary);
    m_label->setLineLimit(1);
    m_time = new kit::Text(QString(), 15, kit::Weight::semibold);
    m_time->setFont(kit::systemFont(15, kit::Weight::semibold, kit::Design::rounded));
    // The buttons act on the center by id, whatever copy of the timer the row holds by then.
    m_pause = new kit::NotchIconButton(QStringLiteral("pause.fill"), timers_texts::pause, kButtonSize, [this, &center] {
        if (m_timer.isRunning()) center.pause(m_timer.id);
        else center.resume(m_timer.id);
    });
    m_restart = new kit::NotchIconButton(QStringLiteral("arrow.counterclockwise"), timers_texts::restart, kButtonSize,
                                         [this, &center] { center.restart(m_timer.id); });
    m_remove = new kit::NotchIconButton(QStringLiteral("xmark"), timers_texts::remove, kButtonSize,
                                        [this, &center] { center.remove(m_timer.id); });

    QWidget* texts = kit::container(kit::Stack::vertical(0).crossAlignment(Qt::AlignLeft).add(m_label).add(m_time));
    kit::Stack::horizontal(10)
        .padding(10, 0)
        .add(m_ring)
        .add(texts)
        .stretch(texts)
        .add(m_pause)
        .add(m_restart)
        .add(m_remove)
        .install(this);
    setFixedHeight(kHeight);
    m_timeline = new kit::TimelineClock(this, 1.0, [this] { refresh(true); }, m_clock);
    refresh();
}

void TimerRow::setTimer(const CountdownTimer& timer) {
    if (timer == m_timer) return;
    m_timer = timer;
    m_label->setText(timer.label);
    refresh();
}

kit::NotchIconButton* TimerRow::pauseButton() const { return m_pause->isHidden() ? nullptr : m_pause; }

void TimerRow::refresh(bool tick) {
    const TimerRowLook look = timerRowLook(m_timer, m_clock.now());
    m_ring->setProgress(look.progress, !tick);
    m_ring->setTint(look.ringTint);
    m_time->setText(look.time);
    if (look.timeColor) m_time->setColor(*look.timeColor);
    else m_time->setRole(kit::PaletteRole::primary);
    m_pause->setVisible(look.showsPauseButton);
    if (look.showsPauseButton) {
        m_pause->setSymbol(look.pauseSymbol);
        m_pause->setToolTip(look.pauseHelp);
        m_pause->setAccessibleName(look.pauseHelp);
    }
}

void TimerRow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(kit::roundedRect(QRectF(rect()), kCornerRadius), kit::paletteOf(this).surface);
}

}  // namespace velto
