#include "ui/modules/notes/NotesView.h"

#include "core/notes/NotesStore.h"
#include "ui/kit/Stack.h"
#include "ui/modules/notes/NotesListing.h"
#include "ui/modules/notes/NotesPane.h"
#include "ui/modules/notes/TasksPane.h"

#include <QBoxLayout>

namespace velto {

namespace {
constexpr int kTasksSegment = 1;
}

NotesRootView::NotesRootView(NotesStore& store, Clock& clock, Workspace& workspace,
                             std::optional<kit::NotchPalette> palette, QWidget* parent)
    : QWidget(parent), m_store(store), m_clock(clock), m_workspace(workspace) {
    if (palette) kit::installPalette(this, *palette);
    m_tabs = new kit::NotchSegmented<NotesTab>(
        {{NotesTab::notes, notes_texts::title, notes_texts::symbol},
         {NotesTab::tasks, tasksTabTitle(store.openTaskCount()), notes_texts::tasksSymbol}},
        kit::Binding<NotesTab>([this] { return m_tab; }, [this](const NotesTab& t) { setTab(t); }));
    auto column = kit::Stack::vertical(8).crossAlignment(Qt::Alignment());
    column.add(m_tabs, Qt::AlignLeft);
    column.install(this);

    connect(&m_store, &NotesStore::tasksChanged, this,
            [this] { m_tabs->setTitle(kTasksSegment, tasksTabTitle(m_store.openTaskCount())); });
    // A compose request shows the notes tab; its pane takes the request.
    connect(&m_store, &NotesStore::pendingComposeChanged, this, [this] {
        if (m_store.pendingCompose()) setTab(NotesTab::notes);
    });
    showPane();
}

void NotesRootView::setTab(NotesTab tab) {
    if (tab == m_tab) return;
    m_tab = tab;
    m_tabs->refresh();
    showPane();
}

void NotesRootView::showPane() {
    // The pane that leaves goes at once, so that it has discarded its blank notes before the
    // other one is built.
    delete m_notes;
    delete m_tasks;
    m_notes = nullptr;
    m_tasks = nullptr;
    QWidget* pane = nullptr;
    if (m_tab == NotesTab::notes) pane = m_notes = new NotesPane(m_store, m_clock, m_workspace);
    else pane = m_tasks = new TasksPane(m_store, m_clock);
    auto* column = static_cast<QBoxLayout*>(layout());
    column->addWidget(pane, 1);
    pane->show();
}

}  // namespace velto
