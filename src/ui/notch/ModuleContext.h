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
                  AppCommands& commands, std::function<void(bool)> presentingSystemUI = {})
        : m_close(std::move(close)), m_select(std::move(select)), m_commands(&commands),
          m_presenting(std::move(presentingSystemUI)) {}

    // Closes the panel exactly as the `dismiss` event does.
    void close() const {
        if (m_close) m_close();
    }
    // Switches the panel to another module.
    void select(const QString& moduleID) const {
        if (m_select) m_select(moduleID);
    }
    AppCommands& commands() const { return *m_commands; }
    // Keeps the panel open while a window of the system that the module opened (a folder chooser,
    // a prompt) is up: true before it shows, false once it closed.
    void setPresentingSystemUI(bool presenting) const {
        if (m_presenting) m_presenting(presenting);
    }
    const std::function<void(bool)>& presentingSystemUI() const { return m_presenting; }

private:
    std::function<void()> m_close;
    std::function<void(const QString&)> m_select;
    AppCommands* m_commands;
    std::function<void(bool)> m_presenting;
};

}  // namespace velto
