#pragma once

#include <QString>

#include <optional>

namespace velto::desktop {

// Whether the desktop asks applications to keep motion to a minimum (its animations switched
// off). Only returns what loadMotionPreference() read: false until then and when the desktop
// states nothing, so that nothing blocks while an animation is being chosen.
bool prefersReducedMotion();
// Reads the desktop's setting (the settings portal, then GNOME's settings tool), each time-boxed.
// Called once at start-up.
void loadMotionPreference();
// For tests and for a later change notification.
void setPrefersReducedMotion(bool reduced);

// The output of `gsettings get org.gnome.desktop.interface enable-animations`: reduced motion
// when animations are off; none when the output is not a boolean.
std::optional<bool> reducedMotionFromGnomeAnimations(const QString& output);

}  // namespace velto::desktop
