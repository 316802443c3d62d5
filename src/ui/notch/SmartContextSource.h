#pragma once

// The front application's toolbar as the notch windows read it: its smart context (none when the
// toolbar is off, nothing is in front, or the application is ignored), the application's icon, and
// what pressing one of its keys runs. It signals every change of what the context is made of. The
// application's is ToolbarContext (ui/context).

#include "core/context/ProfileItem.h"
#include "core/context/SmartContext.h"

#include <QIcon>
#include <QObject>

#include <optional>

namespace velto {

class NotchViewModel;

class SmartContextSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual std::optional<SmartContext> context() const = 0;
    // A null icon when the application has none.
    virtual QIcon iconFor(const QString& bundleID) const = 0;
    // Runs the key for the notch it was pressed in (none: from elsewhere).
    virtual void run(const ProfileItem& item, NotchViewModel* model) const = 0;

Q_SIGNALS:
    // The front application, its profile, its menu uses or the toolbar's settings changed.
    void changed();
};

}  // namespace velto
