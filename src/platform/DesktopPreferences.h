#pragma once

#include <QObject>

namespace velto {

// Whether the desktop, or a window, shows light or dark.
enum class ColorScheme { light, dark };

// The desktop's appearance wishes that the notch follows: its light or dark scheme (for the
// `system` theme) and whether it asks for reduced motion (animations switched off). Reading never
// waits on the desktop: an implementation reads it once when it is made and then follows the
// desktop's announcements. Main thread.
class DesktopPreferences : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Dark when the desktop states no preference.
    virtual ColorScheme colorScheme() const = 0;
    virtual bool prefersReducedMotion() const = 0;

Q_SIGNALS:
    // The scheme or the motion wish changed.
    void changed();
};

}  // namespace velto
