#pragma once

#include <QString>

#include <functional>

namespace velto {

class AppCommands;

// What the panel gives a module when it builds its view: closing the panel, switching to
// another module, and the application's commands. Whatever else a module reads (its stores and
// services) it received in its constructor.
class ModuleContext {
public:
    ModuleContext(std::function<void()> close, std::function<void(const QString& moduleID)> select,
                  AppCommands& commands)
        : m_close(std::move(close)), m_select(std::move(select)), m_commands(&commands) {}

    // Closes the panel exactly as the `dismiss` event does.
    void close() const {
        if (m_close) m_close();
    }
    // Switches the panel to another module.
    void select(const QString& moduleID) const {
        if (m_select) m_select(moduleID);
    }
    AppCommands& commands() const { return *m_commands; }

private:
    std::function<void()> m_close;
    std::function<void(const QString&)> m_select;
    AppCommands* m_commands;
};

}  // namespace velto
