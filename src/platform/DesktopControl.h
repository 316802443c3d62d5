#pragma once

#include <QString>

#include <expected>
#include <optional>

namespace velto {

// A desktop setting the radial menu's toggles read and flip.
enum class DesktopSetting {
    darkMode,      // the desktop prefers a dark scheme
    dockHiding,    // the dock hides itself
    desktopIcons,  // the desktop shows its icons
};

// The desktop's own settings, changed for the user. Reading is immediate; a change may take a
// moment, so callers run it off the main thread. Safe to call from any one thread at a time.
class DesktopControl {
public:
    virtual ~DesktopControl() = default;

    // The setting's state; none when this desktop has no such setting or it cannot be changed.
    virtual std::optional<bool> state(DesktopSetting setting) const = 0;
    // Changes the setting; why it failed otherwise.
    virtual std::expected<void, QString> set(DesktopSetting setting, bool on) = 0;
};

}  // namespace velto
