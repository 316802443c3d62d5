#include "ui/panel/ModuleTab.h"

#include "core/input/KeyNames.h"

#include "ui/kit/ContentImage.h"
#include "ui/kit/GlassCard.h"
#include "ui/kit/NotchCard.h"
#include "ui/kit/NotchPalette.h"
#include "ui/kit/Shapes.h"
#include "ui/kit/SymbolCatalog.h"
#include "ui/notch/NotchModule.h"
#include "ui/panel/ModuleOverflowButton.h"

#include <QIcon>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>

#include <cmath>

namespace velto {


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
    if (index >= 0 && index <= 8)
        return QStringLiteral("%1 (%2)").arg(title, KeyNames::shortcut(KeyCombo::Modifiers::command,
                                                                         QString::number(index + 1), KeyNames::Command::ctrl));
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
    kit::contentChanged(this);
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

}  // namespace velto
