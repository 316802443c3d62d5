#include "ui/modules/activity/ActivityModule.h"

#include "ui/modules/activity/ActivityListing.h"
#include "ui/modules/activity/ActivityView.h"

namespace velto {

const QString ActivityModule::moduleID = QStringLiteral("activity");

ActivityModule::ActivityModule(ActivityCenter& activity, Clock& clock, Workspace& workspace)
    : m_activity(activity), m_clock(clock), m_workspace(workspace) {}

QString ActivityModule::title() const { return activity_texts::title; }
QString ActivityModule::symbol() const { return activity_texts::symbol; }

QWidget* ActivityModule::makeView(const ModuleContext&) {
    return new ActivityView(m_activity, m_clock, m_workspace);
}

}  // namespace velto
