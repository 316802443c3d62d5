#pragma once

// The front application's toolbar as the notch windows read it: its smart context (none when the
// toolbar is off, nothing is in front, or the application is ignored), the application's icon, and
// what pressing one of its keys runs. The application sets the hooks and signals every change of
// what the context is made of; tests set their own.

#include "core/context/ProfileItem.h"
#include "core/context/SmartContext.h"

#include <QIcon>
#include <QObject>

#include <functional>
#include <optional>

namespace velto {

class NotchViewModel;

class SmartContextSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    std::function<std::optional<SmartContext>()> current;
    // A null icon when the application has none.
    std::function<QIcon(const QString& bundleID)> icon;
    // Runs the key for the notch it was pressed in (none: from elsewhere).
    std::function<void(const ProfileItem& item, NotchViewModel* model)> perform;

    std::optional<SmartContext> context() const { return current ? current() : std::nullopt; }
    QIcon iconFor(const QString& bundleID) const { return icon ? icon(bundleID) : QIcon(); }
    void run(const ProfileItem& item, NotchViewModel* model) const {
        if (perform) perform(item, model);
    }

Q_SIGNALS:
    // The front application, its profile, its menu uses or the toolbar's settings changed.
    void changed();
};

}  // namespace velto
