#include "ui/modules/timers/TimersModule.h"

#include "ui/modules/timers/TimersListing.h"
#include "ui/modules/timers/TimersView.h"

namespace velto {

const QString TimersModule::moduleID = QStringLiteral("timers");

TimersModule::TimersModule(TimerCenter& center, SettingsStore& settings, Clock& clock)
    : m_center(center), m_settings(settings), m_clock(clock) {}

QString TimersModule::title() const { return timers_texts::title; }
QString TimersModule::symbol() const { return timers_texts::symbol; }

QWidget* TimersModule::makeView(const ModuleContext&) { return new TimersView(m_center, m_settings, m_clock); }

}  // namespace velto
