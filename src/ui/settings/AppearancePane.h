#pragma once

// "Aparência": the panel's theme and accent colour, its size with a look at it in the notch, and
// whether and how fast it animates.

#include "ui/settings/SettingsForm.h"

#include <vector>

class QToolButton;

namespace velto {

class AppCommands;
class DesktopPreferences;

class AppearancePane : public SettingsForm {
    Q_OBJECT
public:
    AppearancePane(SettingsStore& settings, AppCommands& commands, DesktopPreferences* desktop,
                   QWidget* parent = nullptr);

    // One per accent choice, in their order; the checked one is the stored accent.
    const std::vector<QToolButton*>& swatches() const { return m_swatches; }

private:
    AppCommands& m_commands;
    DesktopPreferences* m_desktop;  // none: motion is never reduced
    std::vector<QToolButton*> m_swatches;
};

}  // namespace velto
