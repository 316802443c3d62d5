#include "ui/modules/timers/TimersView.h"

#include "ui/kit/Stack.h"
#include "ui/modules/timers/PomodoroCard.h"
#include "ui/modules/timers/TimerList.h"

namespace velto {

TimersView::TimersView(TimerCenter& center, SettingsStore& settings, Clock& clock,
                       std::optional<kit::NotchPalette> palette, QWidget* parent)
    : QWidget(parent) {
    if (palette) kit::installPalette(this, *palette);
    m_card = new PomodoroCard(center, settings, clock);
    m_list = new TimerList(center, clock);
    kit::Stack::horizontal(14)
        .crossAlignment(Qt::AlignTop)
        .add(m_card)
        .add(m_list, Qt::Alignment())
        .stretch(m_list)
        .install(this);
}

}  // namespace velto
