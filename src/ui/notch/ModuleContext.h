#pragma once

#include "ui/notch/PanelSelection.h"

#include <QObject>
#include <QString>

#include <functional>

namespace velto {

class AppCommands;

// What the panel gives a module when it builds its view: switching to another module, its page
// requests, and the application's commands as that panel gives them (closePanel() and
// holdOpenForSystemWindow() act on the panel the view lies in). Whatever else a module reads (its
// stores and services) it received in its constructor.
class ModuleContext {
public:
    // `panel` is the panel the view lies in (none: a view shown on its own, as in tests; it
    // selects nothing and hears no page request).
    ModuleContext(PanelSelection* panel, AppCommands& commands) : m_panel(panel), m_commands(&commands) {}

    // Switches the panel to another module.
    void select(const QString& moduleID) const {
        if (m_panel) m_panel->selectModule(moduleID);
    }
    AppCommands& commands() const { return *m_commands; }

    // Ctrl+←/→ in the panel ask the view to page its row: −1 towards the start, +1 towards the
    // end. `handler` hears each request for as long as `owner` lives.
    void watchPageRequests(QObject* owner, std::function<void(int direction)> handler) const {
        if (m_panel) QObject::connect(m_panel, &PanelSelection::homePageRequested, owner, std::move(handler));
    }

private:
    PanelSelection* m_panel;
    AppCommands* m_commands;
};

}  // namespace velto
