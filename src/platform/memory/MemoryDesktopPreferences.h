#pragma once

#include "platform/DesktopPreferences.h"

namespace velto {

// Preferences the test sets; each change is announced like the desktop's.
class MemoryDesktopPreferences final : public DesktopPreferences {
    Q_OBJECT
public:
    explicit MemoryDesktopPreferences(ColorScheme scheme = ColorScheme::dark, bool reducedMotion = false,
                                      QObject* parent = nullptr)
        : DesktopPreferences(parent), m_scheme(scheme), m_reducedMotion(reducedMotion) {}

    ColorScheme colorScheme() const override { return m_scheme; }
    bool prefersReducedMotion() const override { return m_reducedMotion; }
    std::optional<QString> desktopPicture() const override { return m_picture; }

    void setColorScheme(ColorScheme scheme) {
        if (scheme == m_scheme) return;
        m_scheme = scheme;
        Q_EMIT changed();
    }
    void setReducedMotion(bool reduced) {
        if (reduced == m_reducedMotion) return;
        m_reducedMotion = reduced;
        Q_EMIT changed();
    }

    void setDesktopPicture(std::optional<QString> picture) { m_picture = std::move(picture); }

private:
    std::optional<QString> m_picture;
    ColorScheme m_scheme;
    bool m_reducedMotion;
};

}  // namespace velto
