#pragma once

#include "core/notes/Note.h"

#include <QDateTime>
#include <QWidget>

#include <functional>

namespace velto {

namespace kit {
class HoverButton;
class NotchIconButton;
class SymbolView;
class Text;
}  // namespace kit

// One task: the check circle (green and filled when done), the title (struck through and faint
// when done), the due time with its bell (red while overdue) and the delete button.
class TaskRow : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> toggle;
        std::function<void()> remove;
    };
    // `now` decides whether the task shows as overdue and whether its due day is today.
    TaskRow(const TaskItem& task, const QDateTime& now, Actions actions, QWidget* parent = nullptr);

    void setTask(const TaskItem& task, const QDateTime& now);
    const TaskItem& task() const { return m_task; }

    kit::HoverButton* checkButton() const { return m_check; }
    kit::Text* titleText() const { return m_title; }
    // The due label (hidden without a due time), its text and its colour.
    QWidget* dueLabel() const { return m_due; }
    kit::Text* dueText() const { return m_dueText; }
    kit::NotchIconButton* deleteButton() const { return m_delete; }

    static constexpr int kHeight = 28;

private:
    TaskItem m_task;
    kit::HoverButton* m_check;
    kit::Text* m_title;
    QWidget* m_due;
    kit::SymbolView* m_dueSymbol;
    kit::Text* m_dueText;
    kit::NotchIconButton* m_delete;
};

}  // namespace velto
