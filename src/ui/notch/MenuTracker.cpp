#include "ui/notch/MenuTracker.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMenu>

namespace velto {

MenuTracker& MenuTracker::shared() {
    static MenuTracker* tracker = [] {
        auto* t = new MenuTracker(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(t);
        return t;
    }();
    return *tracker;
}

MenuTracker::MenuTracker(QObject* parent) : QObject(parent) {}

bool MenuTracker::eventFilter(QObject* watched, QEvent* event) {
    const auto type = event->type();
    if (type != QEvent::Show && type != QEvent::Hide) return false;
    auto* menu = qobject_cast<QMenu*>(watched);
    // Submenus belong to their menu's session.
    if (!menu || qobject_cast<QMenu*>(menu->parentWidget())) return false;
    if (type == QEvent::Show)
        Q_EMIT began();
    else
        Q_EMIT ended();
    return false;
}

}  // namespace velto
