#pragma once

// The items of the last drop on the notch, which a result tray and its forms show and the tray
// takes items off. NotchTrayDrop (TrayView.h) is the notch's; tests give their own.

#include "core/actions/DroppedItem.h"

#include <QList>

namespace velto {

class TrayDrop {
public:
    virtual ~TrayDrop() = default;
    // In drop order.
    virtual QList<DroppedItem> droppedItems() const = 0;
    virtual void removeDroppedItem(const DroppedItem& item) = 0;
};

}  // namespace velto
