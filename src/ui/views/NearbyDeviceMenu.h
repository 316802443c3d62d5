#pragma once

// The paired devices that take files, by name, for the user to pick the one files go to over
// Bluetooth: a menu at a point of the screen (a tray tile's corner, or the pointer after a drop on
// the notch's Bluetooth zone).
//
//   NearbyDeviceMenu::show(devices, tile->mapToGlobal(QPoint(0, tile->height())),
//                          [&](const NearbySend::Device& d) { sender.send(d, files); });

#include "platform/NearbySend.h"

#include <QList>
#include <QPoint>

#include <functional>

class QMenu;

namespace velto::NearbyDeviceMenu {

// Shows the menu and returns it (it deletes itself once closed). `pick` runs with the device
// chosen; `closed` runs once when the menu has gone, after `pick` when a device was chosen.
QMenu* show(const QList<NearbySend::Device>& devices, QPoint at,
            std::function<void(const NearbySend::Device&)> pick, std::function<void()> closed = {});

}  // namespace velto::NearbyDeviceMenu
