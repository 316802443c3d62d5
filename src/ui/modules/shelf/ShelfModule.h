#pragma once

#include "ui/modules/shelf/TrayActions.h"
#include "ui/notch/NotchModule.h"

namespace velto {

// The "shelf" tab ("Mesa"): the drop tray over the shelf's entries, with the same tools and
// actions as a drop, and the entries' menus that take them off the shelf.
class ShelfModule final : public NotchModule {
public:
    static const QString moduleID;

    // The tray's services: the shelf, the activity feed, the workspace, sharing, the clock and the
    // tools' forms and windows.
    explicit ShelfModule(TrayActions::Services services);

    QString id() const override { return moduleID; }
    QString title() const override;
    QString symbol() const override;
    // A ShelfView: the tray in its shelf mode.
    QWidget* makeView(const ModuleContext& context) override;

private:
    TrayActions::Services m_services;
};

}  // namespace velto
