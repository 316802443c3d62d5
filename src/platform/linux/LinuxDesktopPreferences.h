#pragma once

#include "platform/DesktopPreferences.h"

class QDBusMessage;

namespace velto {

// The desktop's preferences as a Linux desktop states them: read once when made (Qt's style
// hints where this Qt has them, the settings portal, then GNOME's settings tool; each
// time-boxed), then kept current by the portal's SettingChanged announcements of the colour
// scheme (org.freedesktop.appearance color-scheme) and of animations
// (org.gnome.desktop.interface enable-animations).
class LinuxDesktopPreferences final : public DesktopPreferences {
    Q_OBJECT
public:
    explicit LinuxDesktopPreferences(QObject* parent = nullptr);

    ColorScheme colorScheme() const override { return m_scheme; }
    bool prefersReducedMotion() const override { return m_reducedMotion; }

private Q_SLOTS:
    void portalSettingChanged(const QDBusMessage& message);

private:
    void set(ColorScheme scheme, bool reducedMotion);

    ColorScheme m_scheme = ColorScheme::dark;
    bool m_reducedMotion = false;
};

}  // namespace velto
