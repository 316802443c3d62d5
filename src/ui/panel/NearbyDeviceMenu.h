#pragma once

// The paired devices that take files, by name, for the user to pick the one files go to over
// Bluetooth: a menu at a point of the screen (the pointer, after a drop on the notch's Bluetooth
// zone or a click on the tray's tile or menu entry).
//
//   sender.offer(urls, NearbyDeviceMenu::chooser(commands));

#include "platform/NearbySend.h"
#include "system/devices/NearbySender.h"
#include "ui/support/AppCommands.h"

#include <QList>
#include <QPoint>

#include <functional>

class QMenu;

namespace velto::NearbyDeviceMenu {

// Shows the menu and returns it (it deletes itself once closed). `pick` runs with the device
// chosen; `closed` runs once when the menu has gone, after `pick` when a device was chosen.
QMenu* show(const QList<NearbySend::Device>& devices, QPoint at,
            std::function<void(const NearbySend::Device&)> pick, std::function<void()> closed = {});

// The sender's chooser: the menu at the pointer. While it is up it holds the panel of `commands`
// open, and lets go once it has gone.
NearbySender::Chooser chooser(AppCommands& commands);

}  // namespace velto::NearbyDeviceMenu
