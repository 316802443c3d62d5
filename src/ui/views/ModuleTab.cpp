#include "ui/views/ModuleTab.h"

#include "ui/kit/Palette.h"
#include "ui/kit/Surfaces.h"
#include "ui/kit/SymbolCatalog.h"
#include "ui/notch/NotchModule.h"

#include <QIcon>
#include <QLinearGradient>
#include <QMenu>
#include <QPainter>
#include <QPixmap>

#include <cmath>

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

// --- ModuleTab ---

ModuleTab::ModuleTab(NotchModule* module, int index, bool isSelected, std::function<void()> select, QWidget* parent)
    : kit::HoverButton(std::move(select), parent), m_module(module), m_index(index), m_selected(isSelected) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_Hover);
    setFixedSize(kWidth, kHeight);
    setCheckable(false);
    refreshTexts();
}

QString ModuleTab::tooltip(const QString& title, int index) {
    if (index >= 0 && index <= 8) return QStringLiteral("%1 (⌘%2)").arg(title).arg(index + 1);
    return title;
}

void ModuleTab::setIndex(int index) {
    if (index == m_index) return;
    m_index = index;
    refreshTexts();
}

void ModuleTab::setSelected(bool selected) {
    if (selected == m_selected) return;
    m_selected = selected;
    refreshTexts();
    update();
}

void ModuleTab::refreshTexts() {
    setToolTip(tooltip(m_module->title(), m_index));
    // The selected tab is announced as selected.
    setAccessibleName(m_module->title());
    setAccessibleDescription(m_selected ? QStringLiteral("selecionado") : QString());
}

QColor ModuleTab::symbolColor() const {
    const kit::NotchPalette& pal = kit::paletteOf(this);
    if (m_selected) return pal.onAccent;
    return isHovering() ? pal.primary : pal.secondary;
}

void ModuleTab::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const kit::NotchPalette& pal = kit::paletteOf(this);
    const QRectF r(0, 0, kWidth, kHeight);
    if (m_selected) {
        QLinearGradient fill(0, 0, 0, kHeight);
        fill.setColorAt(0, pal.accent);
        fill.setColorAt(1, pal.accentEnd);
        p.fillPath(kit::capsule(r), fill);
    } else if (isHovering()) {
        p.fillPath(kit::capsule(r), pal.surface);
    }
    kit::drawSymbol(p, r, m_module->symbol(), 13, symbolColor());
}

bool ModuleTab::hitButton(const QPoint& pos) const { return kit::capsule(QRectF(rect())).contains(pos); }

// --- ModuleOverflowButton ---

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
