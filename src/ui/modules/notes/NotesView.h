#pragma once

// The Notes module's view (NotesRootView): the "Notas" / "Tarefas · N" switch over the notes tab
// or the tasks tab, only one of them alive at a time (the other's state starts afresh when it
// comes back).
// A compose request to the store brings the notes tab up, whichever tab is showing.
//
//   auto* view = new NotesRootView(store, clock, workspace);   // the palette of its parent

#include "ui/kit/NotchPalette.h"
#include "ui/kit/NotchSegmented.h"

#include <QWidget>

#include <optional>

namespace velto {

class Clock;
class NotesPane;
class NotesStore;
class TasksPane;
class Workspace;

enum class NotesTab { notes, tasks };

class NotesRootView : public QWidget {
    Q_OBJECT
public:
    NotesRootView(NotesStore& store, Clock& clock, Workspace& workspace,
                  std::optional<kit::NotchPalette> palette = std::nullopt, QWidget* parent = nullptr);

    NotesTab tab() const { return m_tab; }
    void setTab(NotesTab tab);

    kit::NotchSegmented<NotesTab>* tabs() const { return m_tabs; }
    // The pane of the tab shown; the other is none.
    NotesPane* notesPane() const { return m_notes; }
    TasksPane* tasksPane() const { return m_tasks; }

private:
    void showPane();

    NotesStore& m_store;
    Clock& m_clock;
    Workspace& m_workspace;
    NotesTab m_tab = NotesTab::notes;
    kit::NotchSegmented<NotesTab>* m_tabs;
    NotesPane* m_notes = nullptr;
    TasksPane* m_tasks = nullptr;
};

}  // namespace velto
