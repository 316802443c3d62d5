#include "ui/radial/SystemToggles.h"

#include "core/activity/ActivityCenter.h"
#include "core/activity/ActivityEvent.h"
#include "core/support/WorkerPools.h"
#include "ui/radial/RadialListing.h"

#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

namespace velto {

SystemToggles::SystemToggles(DesktopControl& control, ActivityCenter& activity, const Clock& clock, QObject* parent)
    : QObject(parent), m_control(control), m_activity(activity), m_clock(clock) {}

QString SystemToggles::failureTitle(DesktopSetting setting) {
    switch (setting) {
    case DesktopSetting::darkMode: return radial_texts::darkModeFailed;
    case DesktopSetting::dockHiding: return radial_texts::dockFailed;
    case DesktopSetting::desktopIcons: return radial_texts::desktopIconsFailed;
    }
    return {};
}

void SystemToggles::set(DesktopSetting setting, bool on) {
    DesktopControl* control = &m_control;
    QPointer<SystemToggles> self(this);
    QtConcurrent::run(WorkerPools::files(), [control, setting, on] { return control->set(setting, on); })
        .then(this, [self, setting](std::expected<void, QString> done) {
            if (!self) return;
            if (!done)
                self->m_activity.post(ActivityEvent::make(self->m_clock, QStringLiteral("exclamationmark.triangle.fill"),
                                                          failureTitle(setting), FeedbackStyle::error,
                                                          QStringLiteral("radial"), done.error()),
                                      ActivityCenter::Presentation::standard);
            Q_EMIT self->finished(setting, done.has_value());
        });
}

}  // namespace velto
