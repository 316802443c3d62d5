#include "ui/modules/shelf/ShelfModule.h"

#include "ui/modules/shelf/ShelfListing.h"
#include "ui/modules/shelf/ShelfView.h"

namespace velto {

const QString ShelfModule::moduleID = QStringLiteral("shelf");

ShelfModule::ShelfModule(const DropTrays& trays) : m_trays(trays) {}

QString ShelfModule::title() const { return shelf_texts::title; }
QString ShelfModule::symbol() const { return shelf_texts::symbol; }

QWidget* ShelfModule::makeView(const ModuleContext& context) { return new ShelfView(m_trays, context); }

}  // namespace velto
