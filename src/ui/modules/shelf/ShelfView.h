#pragma once

// The Shelf module's content: the drop tray in its shelf mode, closing the panel and keeping it
// open under a system window through the module's context.
//
//   auto* view = new ShelfView(trays, context);

#include <QWidget>

namespace velto {

class DropTrays;
class ModuleContext;
class TrayView;

class ShelfView : public QWidget {
    Q_OBJECT
public:
    ShelfView(const DropTrays& trays, const ModuleContext& context, QWidget* parent = nullptr);
    TrayView* tray() const { return m_tray; }

private:
    TrayView* m_tray;
};

}  // namespace velto
