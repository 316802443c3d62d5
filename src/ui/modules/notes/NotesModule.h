#pragma once

#include "ui/notch/NotchModule.h"

namespace velto {

class Clock;
class NotesStore;
class Workspace;

// The "notes" tab of the expanded panel: notes with tags and pins, and tasks with reminders, all
// kept by the notes store; links of a note open through the workspace. The new-note shortcut and
// the calendar reach it through the store's requests and this module's id.
class NotesModule final : public NotchModule {
public:
    static const QString moduleID;

    NotesModule(NotesStore& notes, Clock& clock, Workspace& workspace);

    QString id() const override { return moduleID; }
    QString title() const override;
    QString symbol() const override;
    // A NotesRootView on its notes tab, in the palette the panel installs above it.
    QWidget* makeView(const ModuleContext& context) override;

private:
    NotesStore& m_notes;
    Clock& m_clock;
    Workspace& m_workspace;
};

}  // namespace velto
