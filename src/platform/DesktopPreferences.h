#pragma once

#include <QObject>
#include <QString>

#include <optional>

namespace velto {

// Whether the desktop, or a window, shows light or dark.
enum class ColorScheme { light, dark };

// The desktop's appearance wishes that the notch follows: its light or dark scheme (for the
// `system` theme) and whether it asks for reduced motion (animations switched off); and the
// picture it shows, which the studio offers as a background. Reading never
// waits on the desktop: an implementation reads it once when it is made and then follows the
// desktop's announcements. Main thread.
class DesktopPreferences : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Dark when the desktop states no preference.
    virtual ColorScheme colorScheme() const = 0;
    virtual bool prefersReducedMotion() const = 0;
    // The picture file the desktop shows (under a dark scheme its dark picture, when it has one);
    // none when the desktop names no local picture (a slideshow description is none).
    virtual std::optional<QString> desktopPicture() const = 0;

Q_SIGNALS:
    // The scheme or the motion wish changed.
    void changed();
};

}  // namespace velto
