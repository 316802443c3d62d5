#pragma once

// The paired devices that take files, by name, for the user to pick the one files go to over
// Bluetooth: a menu at a point of the screen (the pointer, after a drop on the notch's Bluetooth
// zone or a click on the tray's tile or menu entry).
//
//   sender.offer(urls, NearbyDeviceMenu::chooser(host.presentingSystemUI));

#include "platform/NearbySend.h"
#include "system/devices/NearbySender.h"

#include <QList>
#include <QPoint>

#include <functional>

class QMenu;

namespace velto::NearbyDeviceMenu {

// Shows the menu and returns it (it deletes itself once closed). `pick` runs with the device
// chosen; `closed` runs once when the menu has gone, after `pick` when a device was chosen.
QMenu* show(const QList<NearbySend::Device>& devices, QPoint at,
            std::function<void(const NearbySend::Device&)> pick, std::function<void()> closed = {});

// The sender's chooser: the menu at the pointer. `presenting` (when given) is told true while the
// menu is up and false once it has gone, so that the notch stays open under it.
NearbySender::Chooser chooser(std::function<void(bool)> presenting = {});

}  // namespace velto::NearbyDeviceMenu
