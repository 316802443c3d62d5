#pragma once

// The tasks tab: a field that adds a task on Enter, a bell that gives the next task a reminder at
// the time of the picker beside it, the tasks (open first), and "Limpar concluídas" while any is
// done. Its field, bell and picker start afresh each time it is shown: empty, off, and one hour
// from then. Reminders themselves are the store's and the service wiring's business.
//
//   auto* pane = new TasksPane(store, clock);

#include "ui/kit/NotchPalette.h"

#include <QDateTime>
#include <QList>
#include <QWidget>

#include <optional>

class QDateTimeEdit;

namespace velto {

class Clock;
class NotesStore;
class TaskRow;
namespace kit {
class HoverButton;
class KeyedList;
class NotchLinkButton;
class NotchTextField;
class Text;
}  // namespace kit

class TasksPane : public QWidget {
    Q_OBJECT
public:
    TasksPane(NotesStore& store, Clock& clock, std::optional<kit::NotchPalette> palette = std::nullopt,
              QWidget* parent = nullptr);

    // Enter in the field: a task from the text (trimmed by the store), due at the picker's time
    // while the bell is on; then the field empties and the bell goes off. A blank text changes
    // nothing.
    void add();
    void setReminder(bool on);

    const QString& newTitle() const { return m_newTitle; }
    bool withReminder() const { return m_withReminder; }
    const QDateTime& reminderDate() const { return m_reminderDate; }

    kit::NotchTextField* titleField() const { return m_field; }
    kit::HoverButton* bellButton() const { return m_bell; }
    QDateTimeEdit* picker() const { return m_picker; }
    kit::KeyedList* taskList() const { return m_list; }
    QList<TaskRow*> rows() const;
    bool showsEmptyText() const;
    kit::Text* emptyText() const { return m_emptyText; }
    kit::NotchLinkButton* clearButton() const { return m_clear; }

protected:
    bool event(QEvent* e) override;

private:
    void sync();
    void toggle(const QUuid& id);
    void styleReminderPicker();

    NotesStore& m_store;
    Clock& m_clock;
    QString m_newTitle;
    bool m_withReminder = false;
    QDateTime m_reminderDate;
    kit::NotchTextField* m_field;
    kit::HoverButton* m_bell;
    QDateTimeEdit* m_picker;
    kit::KeyedList* m_list;
    kit::Text* m_emptyText;
    kit::NotchLinkButton* m_clear;
};

}  // namespace velto
