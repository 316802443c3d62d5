#include "ui/modules/ActivityModule.h"

#include "ui/modules/ActivityView.h"

namespace velto {

const QString ActivityModule::moduleID = QStringLiteral("activity");

ActivityModule::ActivityModule(ActivityCenter& center, Clock& clock) : m_center(center), m_clock(clock) {}

QString ActivityModule::title() const { return QStringLiteral("Atividade"); }
QString ActivityModule::symbol() const { return QStringLiteral("waveform.path.ecg"); }

// The view takes the palette the panel installs above it.
QWidget* ActivityModule::makeView(const ModuleContext&) { return new ActivityView(m_center, m_clock); }

}  // namespace velto
