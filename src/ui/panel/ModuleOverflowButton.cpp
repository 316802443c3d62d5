#include "ui/panel/ModuleOverflowButton.h"

#include "ui/kit/GlassCard.h"
#include "ui/kit/NotchCard.h"
#include "ui/kit/NotchPalette.h"
#include "ui/kit/Shapes.h"
#include "ui/kit/SymbolCatalog.h"
#include "ui/notch/NotchModule.h"

#include <QMenu>
#include <QPainter>

namespace velto {

QIcon symbolIcon(const QString& symbol, const QColor& color, double points) {
    const int side = static_cast<int>(std::ceil(kit::symbolExtent(points)));
    QPixmap pm(side * 2, side * 2);
    pm.setDevicePixelRatio(2);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    kit::drawSymbol(p, QRectF(0, 0, side, side), symbol, points, color);
    p.end();
    return QIcon(pm);
}

ModuleOverflowButton::ModuleOverflowButton(std::vector<NotchModule*> modules,
                                           std::function<void(const QString&)> select, QWidget* parent)
    : QAbstractButton(parent), m_modules(std::move(modules)), m_select(std::move(select)), m_menu(new QMenu(this)) {
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(34, 26);
    setToolTip(QStringLiteral("Mais módulos"));
    setAccessibleName(QStringLiteral("Mais módulos"));
    connect(this, &QAbstractButton::clicked, this, [this] { m_menu->popup(mapToGlobal(QPoint(0, height()))); });
    rebuildMenu();
}

void ModuleOverflowButton::setModules(std::vector<NotchModule*> modules) {
    if (modules == m_modules) return;
    m_modules = std::move(modules);
    rebuildMenu();
}

void ModuleOverflowButton::rebuildMenu() {
    m_menu->clear();
    const QColor ink = m_menu->palette().color(QPalette::Text);
    for (NotchModule* module : m_modules) {
        const QString id = module->id();
        QAction* item = m_menu->addAction(symbolIcon(module->symbol(), ink), module->title());
        item->setObjectName(id);
        connect(item, &QAction::triggered, this, [this, id] {
            if (m_select) m_select(id);
        });
    }
}

void ModuleOverflowButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    kit::drawSymbol(p, QRectF(rect()), QStringLiteral("ellipsis"), 13, kit::paletteOf(this).secondary);
}

bool ModuleOverflowButton::hitButton(const QPoint& pos) const {
    return kit::capsule(QRectF(rect())).contains(pos);
}

}  // namespace velto
