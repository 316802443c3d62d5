#include "system/notifications/TaskReminders.h"

#include "core/notes/Note.h"
#include "core/support/Clock.h"
#include "system/notifications/SystemNotifier.h"

namespace velto {

TaskReminders::TaskReminders(SystemNotifier& notifier, Clock& clock, QObject* parent)
    : QObject(parent), m_notifier(notifier), m_clock(clock) {}

QString TaskReminders::identifier(const QUuid& taskID) {
    return QStringLiteral("task.") + taskID.toString(QUuid::WithoutBraces).toUpper();
}

void TaskReminders::changed(const TaskItem& task) {
    const QString id = identifier(task.id);
    m_notifier.cancel({id});
    if (!task.due || task.isDone || !(*task.due > m_clock.now())) return;
    // Refused or failed requests change nothing the user could act on here.
    m_notifier.schedule(id, QStringLiteral("Lembrete"), task.title, *task.due);
}

}  // namespace velto
