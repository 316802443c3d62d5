#include "ui/modules/ActivityModule.h"

#include "ui/modules/ActivityView.h"
#include "ui/notch/ModuleContext.h"
#include "ui/support/AppServices.h"

namespace velto {

const QString ActivityModule::moduleID = QStringLiteral("activity");

QString ActivityModule::title() const { return QStringLiteral("Atividade"); }
QString ActivityModule::symbol() const { return QStringLiteral("waveform.path.ecg"); }

// The view takes the palette the panel installs above it.
QWidget* ActivityModule::makeView(const ModuleContext& context) {
    Q_ASSERT(context.services);
    return new ActivityView(context.services->activity(), context.services->clock());
}

}  // namespace velto
