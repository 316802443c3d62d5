#include "ui/panel/NearbyDeviceMenu.h"

#include <QCursor>
#include <QMenu>
#include <QTimer>

#include <memory>

namespace velto::NearbyDeviceMenu {

QMenu* show(const QList<NearbySend::Device>& devices, QPoint at, std::function<void(const NearbySend::Device&)> pick,
            std::function<void()> closed) {
    auto* menu = new QMenu;
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // Once, whether the menu hid or went: a choice is triggered just after the menu hides.
    auto report = std::make_shared<std::function<void()>>(std::move(closed));
    const auto close = [report] {
        if (!*report) return;
        const auto run = std::move(*report);
        *report = nullptr;
        run();
    };
    QObject::connect(menu, &QMenu::aboutToHide, menu, [close] { QTimer::singleShot(0, close); });
    QObject::connect(menu, &QObject::destroyed, [close] { close(); });
    for (const NearbySend::Device& device : devices) {
        QAction* action = menu->addAction(device.name);
        action->setToolTip(device.name);
        QObject::connect(action, &QAction::triggered, menu, [pick, device] {
            if (pick) pick(device);
        });
    }
    menu->popup(at);
    return menu;
}

NearbySender::Chooser chooser(AppCommands& commands) {
    return [commands = &commands](const QList<NearbySend::Device>& devices,
                                  std::function<void(const NearbySend::Device&)> pick) {
        auto hold = std::make_shared<SystemWindowHold>(commands->holdOpenForSystemWindow());
        show(devices, QCursor::pos(), std::move(pick), [hold] { hold->release(); });
    };
}

}  // namespace velto::NearbyDeviceMenu
