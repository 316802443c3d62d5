#include "ui/modules/shelf/ShelfView.h"

#include "ui/kit/Stack.h"
#include "ui/modules/shelf/TrayView.h"
#include "ui/notch/ModuleContext.h"

namespace velto {

ShelfView::ShelfView(TrayActions::Services services, const ModuleContext& context, QWidget* parent)
    : QWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
    TrayActions::Host host;
    host.commands = &context.commands();
    m_tray = new TrayView(ShelfListing::Mode::shelf, services, std::move(host), nullptr);
    kit::Stack::vertical().crossAlignment(Qt::Alignment()).add(m_tray).stretch(m_tray).install(this);
}

}  // namespace velto
