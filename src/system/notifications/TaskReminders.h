#pragma once

#include <QObject>
#include <QString>
#include <QUuid>

namespace velto {

class Clock;
class SystemNotifier;
struct TaskItem;

// The tasks' reminders as desktop notifications, told of every task whose reminder may have
// changed: its pending notification is withdrawn, and an open task due later than now gets
// "Lembrete" with its title at its due time. The notifier keeps it across restarts. Main thread.
//
//   connect(&notes, &NotesStore::taskReminderChanged, &reminders, &TaskReminders::changed);
class TaskReminders : public QObject {
    Q_OBJECT
public:
    TaskReminders(SystemNotifier& notifier, Clock& clock, QObject* parent = nullptr);

    void changed(const TaskItem& task);
    // "task." and the task's id: the notification of a task's reminder.
    static QString identifier(const QUuid& taskID);

private:
    SystemNotifier& m_notifier;
    Clock& m_clock;
};

}  // namespace velto
