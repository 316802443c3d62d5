#pragma once

#include <QString>

namespace velto {

class AppServices;
class NotchViewModel;

// What a module gets when it builds its view: the service container and the view model of the
// notch window that shows it. Both are shared, never owned.
struct ModuleContext {
    AppServices* services = nullptr;
    NotchViewModel* model = nullptr;

    // Both are defined beside NotchViewModel, whose send() and selectModule() they call.

    // Closes the panel exactly as the `dismiss` event does.
    void close() const;
    // Switches the panel to another module.
    void select(const QString& moduleID) const;
};

}  // namespace velto
