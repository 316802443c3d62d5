#pragma once

// Makes the drop trays over the application's parts: the notch's (the zones while a drag hovers
// it, the items after a drop on "Ações") and the Shelf module's. The application makes one.
//
//   DropTrays trays(shelf, jobs, activity, clock, workspace, share, nearby, &notes, desktop);
//   QWidget* tray = trays.notchTray(model, dragging);

#include "ui/modules/shelf/TrayActions.h"
#include "ui/modules/shelf/TrayDrop.h"

#include <QObject>
#include <QPointer>

namespace velto {

class NotchViewModel;
class TrayView;

class DropTrays {
public:
    // `notes`: none while the Notes module is not there ("Salvar como nota" is not offered).
    DropTrays(ShelfStore& shelf, JobCenter& jobs, ActivityCenter& activity, Clock& clock, Workspace& workspace,
              Share& share, NearbySender& nearby, NotesStore* notes, TrayDesktop& desktop);

    // The tray's work in `mode` over `drop` (none for the shelf tray), closing and holding the panel
    // through `commands`.
    TrayActions* makeActions(TrayActions::Mode mode, TrayDrop* drop, AppCommands& commands) const;
    // The result and dragging trays of a notch, over its view model and its commands.
    TrayView* notchTray(NotchViewModel& model, bool dragging) const;
    // The shelf's tray, in the panel of `commands`.
    TrayView* shelfTray(AppCommands& commands) const;

private:
    ShelfStore& m_shelf;
    JobCenter& m_jobs;
    ActivityCenter& m_activity;
    Clock& m_clock;
    Workspace& m_workspace;
    Share& m_share;
    NearbySender& m_nearby;
    NotesStore* m_notes;
    TrayDesktop& m_desktop;
};

// A notch's last drop, as its tray reads it; goes with the tray.
class NotchTrayDrop final : public QObject, public TrayDrop {
    Q_OBJECT
public:
    explicit NotchTrayDrop(NotchViewModel& model, QObject* parent = nullptr);
    QList<DroppedItem> droppedItems() const override;
    void removeDroppedItem(const DroppedItem& item) override;

private:
    QPointer<NotchViewModel> m_model;
};

}  // namespace velto
