#include "ui/modules/shelf/ShelfModule.h"

#include "ui/modules/shelf/ShelfListing.h"
#include "ui/modules/shelf/ShelfView.h"

namespace velto {

const QString ShelfModule::moduleID = QStringLiteral("shelf");

ShelfModule::ShelfModule(TrayActions::Services services) : m_services(services) {}

QString ShelfModule::title() const { return shelf_texts::title; }
QString ShelfModule::symbol() const { return shelf_texts::symbol; }

QWidget* ShelfModule::makeView(const ModuleContext& context) { return new ShelfView(m_services, context); }

}  // namespace velto
