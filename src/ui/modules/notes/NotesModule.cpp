#include "ui/modules/notes/NotesModule.h"

#include "ui/modules/notes/NotesListing.h"
#include "ui/modules/notes/NotesView.h"

namespace velto {

const QString NotesModule::moduleID = QStringLiteral("notes");

NotesModule::NotesModule(NotesStore& notes, Clock& clock, Workspace& workspace)
    : m_notes(notes), m_clock(clock), m_workspace(workspace) {}

QString NotesModule::title() const { return notes_texts::title; }
QString NotesModule::symbol() const { return notes_texts::symbol; }

QWidget* NotesModule::makeView(const ModuleContext&) { return new NotesRootView(m_notes, m_clock, m_workspace); }

}  // namespace velto
