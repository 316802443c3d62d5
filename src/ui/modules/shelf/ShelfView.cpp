#include "ui/modules/shelf/ShelfView.h"

#include "ui/kit/Stack.h"
#include "ui/modules/shelf/DropTrays.h"
#include "ui/modules/shelf/TrayView.h"
#include "ui/notch/ModuleContext.h"

namespace velto {

ShelfView::ShelfView(const DropTrays& trays, const ModuleContext& context, QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
    m_tray = trays.shelfTray(context.commands());
    kit::Stack::vertical().crossAlignment(Qt::Alignment()).add(m_tray).stretch(m_tray).install(this);
}

}  // namespace velto
