#pragma once

#include "platform/DesktopControl.h"

namespace velto {

// The settings through GSettings (GIO): org.gnome.desktop.interface color-scheme, the dock's
// dock-fixed (false = hiding) of org.gnome.shell.extensions.dash-to-dock, and the desktop's
// show-desktop-icons where a desktop installs such a key. A schema is looked up before use, since
// GSettings aborts the process on a schema it lacks; a missing or read-only key leaves the setting
// without a state.
class GSettingsDesktopControl final : public DesktopControl {
public:
    std::optional<bool> state(DesktopSetting setting) const override;
    std::expected<void, QString> set(DesktopSetting setting, bool on) override;
};

}  // namespace velto
