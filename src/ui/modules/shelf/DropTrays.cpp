#include "ui/modules/shelf/DropTrays.h"

#include "ui/modules/shelf/TrayView.h"
#include "ui/notch/DropIntake.h"
#include "ui/notch/NotchViewModel.h"

namespace velto {

DropTrays::DropTrays(ShelfStore& shelf, JobCenter& jobs, ActivityCenter& activity, Clock& clock, Workspace& workspace,
                     Share& share, NearbySender& nearby, NotesStore* notes, TrayDesktop& desktop)
    : m_shelf(shelf), m_jobs(jobs), m_activity(activity), m_clock(clock), m_workspace(workspace), m_share(share),
      m_nearby(nearby), m_notes(notes), m_desktop(desktop) {}

TrayActions* DropTrays::makeActions(TrayActions::Mode mode, TrayDrop* drop, AppCommands& commands) const {
    return new TrayActions(mode, drop, commands, m_shelf, m_jobs, m_activity, m_clock, m_workspace, m_share, m_nearby,
                           m_notes, m_desktop);
}

TrayView* DropTrays::notchTray(NotchViewModel& model, bool dragging) const {
    auto* drop = new NotchTrayDrop(model);
    TrayActions* actions =
        makeActions(dragging ? TrayActions::Mode::dragging : TrayActions::Mode::result, drop, model.commands());
    drop->setParent(actions);
    return new TrayView(actions, &model);
}

TrayView* DropTrays::shelfTray(AppCommands& commands) const {
    return new TrayView(makeActions(TrayActions::Mode::shelf, nullptr, commands), nullptr);
}

NotchTrayDrop::NotchTrayDrop(NotchViewModel& model, QObject* parent) : QObject(parent), m_model(&model) {}

QList<DroppedItem> NotchTrayDrop::droppedItems() const {
    return m_model ? m_model->droppedItems() : QList<DroppedItem>();
}

void NotchTrayDrop::removeDroppedItem(const DroppedItem& item) {
    if (m_model) m_model->drops().remove(item);
}

}  // namespace velto
