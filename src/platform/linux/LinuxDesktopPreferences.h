#pragma once

#include "platform/DesktopPreferences.h"

class QDBusMessage;

namespace velto {

// The desktop's preferences as a Linux desktop states them: read once when made (Qt's style
// hints where this Qt has them, the settings portal, then GNOME's settings tool; each
// time-boxed), then kept current by the portal's SettingChanged announcements of the colour
// scheme (org.freedesktop.appearance color-scheme) and of animations
// (org.gnome.desktop.interface enable-animations). The desktop picture is GNOME's
// org.gnome.desktop.background picture-uri (picture-uri-dark for the dark scheme), read once.
class LinuxDesktopPreferences final : public DesktopPreferences {
    Q_OBJECT
public:
    explicit LinuxDesktopPreferences(QObject* parent = nullptr);

    ColorScheme colorScheme() const override { return m_scheme; }
    bool prefersReducedMotion() const override { return m_reducedMotion; }
    std::optional<QString> desktopPicture() const override;

private Q_SLOTS:
    void portalSettingChanged(const QDBusMessage& message);

private:
    void set(ColorScheme scheme, bool reducedMotion);

    ColorScheme m_scheme = ColorScheme::dark;
    bool m_reducedMotion = false;
    std::optional<QString> m_picture;
    std::optional<QString> m_darkPicture;
};

}  // namespace velto
