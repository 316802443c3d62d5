#pragma once

#include "ui/notch/NotchModule.h"

namespace velto {

class DropTrays;

// The "shelf" tab ("Mesa"): the drop tray over the shelf's entries, with the same tools and
// actions as a drop, and the entries' menus that take them off the shelf.
class ShelfModule final : public NotchModule {
public:
    static const QString moduleID;

    // The application's trays, which outlive the module.
    explicit ShelfModule(const DropTrays& trays);

    QString id() const override { return moduleID; }
    QString title() const override;
    QString symbol() const override;
    // A ShelfView: the tray in its shelf mode.
    QWidget* makeView(const ModuleContext& context) override;

private:
    const DropTrays& m_trays;
};

}  // namespace velto
