#include "ui/panel/SideTools.h"

#include "ui/kit/NotchPalette.h"
#include "ui/kit/Shapes.h"
#include "ui/kit/SymbolCatalog.h"
#include "ui/notch/NotchViewModel.h"

#include <QLinearGradient>
#include <QPainter>

namespace velto {

// ---- SideToolKey ----

SideToolKey::SideToolKey(const ProfileItem& item, std::function<void()> action, QWidget* parent)
    : ProfileKey(item, std::move(action), parent) {
    setFixedSize(sizeHint());
}

QRectF SideToolKey::tile() const { return QRectF((width() - 28) / 2.0, (height() - 24) / 2.0, 28, 24); }

bool SideToolKey::hitButton(const QPoint& pos) const { return kit::roundedRect(tile(), 7).contains(pos); }

void SideToolKey::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double lit = light();
    // The notch is always black: fixed white and black.
    p.fillPath(kit::roundedRect(tile(), 7), kit::white(0.1 + (0.92 - 0.1) * lit));
    const double level = 1.0 - lit;  // white symbol unlit, black lit
    QColor ink = QColor::fromRgbF(float(level), float(level), float(level), float(0.88 + 0.12 * lit));
    kit::drawSymbol(p, tile(), item().symbol, 12.5, ink);
}

// ---- SideToolsChevron ----

SideToolsChevron::SideToolsChevron(NotchViewModel& model, QWidget* parent)
    : HoverButton([&model] { model.setSideToolsOpen(!model.sideToolsOpen()); }, parent), m_model(model) {
    setFixedSize(sizeHint());
    connect(&model, &NotchViewModel::sideToolsOpenChanged, this, &SideToolsChevron::follow);
    follow();
}

QString SideToolsChevron::tooltip(bool open) {
    return open ? QStringLiteral("Fechar ferramentas") : QStringLiteral("Ferramentas do app em uso");
}

void SideToolsChevron::follow() {
    const QString tip = tooltip(m_model.sideToolsOpen());
    setToolTip(tip);
    setAccessibleName(tip);
    setAccessibleDescription(tip);
    update();
}

void SideToolsChevron::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    kit::drawSymbol(p, QRectF(rect()), m_model.sideToolsOpen() ? u"chevron.left" : u"chevron.right", 8.5,
                    kit::white(isHovering() ? 1.0 : 0.6));
}

// ---- SmartToggle ----

SmartToggle::SmartToggle(NotchViewModel& model, const QString& appName, QIcon icon, QWidget* parent)
    : HoverButton([&model] { model.setShowsSmartStrip(!model.showsSmartStrip()); }, parent),
      m_model(model), m_appName(appName), m_icon(std::move(icon)) {
    connect(&model, &NotchViewModel::showsSmartStripChanged, this, &SmartToggle::follow);
    follow();
}

QString SmartToggle::tooltip(bool stripShown, const QString& appName) {
    return stripShown ? QStringLiteral("Voltar") : QStringLiteral("Ferramentas do %1").arg(appName);
}

QSize SmartToggle::sizeHint() const {
    const bool withIcon = !m_model.showsSmartStrip() && !m_icon.isNull();
    return {7 + (withIcon ? 16 + 4 : 0) + 10 + 7, 26};
}

void SmartToggle::follow() {
    const QString tip = tooltip(m_model.showsSmartStrip(), m_appName);
    setToolTip(tip);
    setAccessibleName(tip);
    setAccessibleDescription(tip);
    setFixedSize(sizeHint());
    update();
}

void SmartToggle::paintEvent(QPaintEvent*) {
    const kit::NotchPalette& pal = kit::paletteOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(rect());
    if (isHovering()) {
        QLinearGradient fill(r.topLeft(), r.bottomLeft());
        fill.setColorAt(0, pal.accent);
        fill.setColorAt(1, pal.accentEnd);
        p.fillPath(kit::capsule(r), fill);
    } else {
        p.fillPath(kit::capsule(r), pal.surfaceHover);
    }
    double x = 7;
    const bool strip = m_model.showsSmartStrip();
    if (!strip && !m_icon.isNull()) {
        m_icon.paint(&p, QRect(int(x), 5, 16, 16));
        x += 20;
    }
    kit::drawSymbol(p, QRectF(x, 0, 10, r.height()), strip ? u"chevron.left" : u"chevron.right", 10,
                    isHovering() ? pal.onAccent : pal.secondary);
}

}  // namespace velto
