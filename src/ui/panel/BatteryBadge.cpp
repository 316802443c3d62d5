#include "ui/panel/BatteryBadge.h"

#include "system/devices/DeviceServices.h"
#include "ui/kit/ContentImage.h"
#include "ui/kit/NotchPalette.h"
#include "ui/kit/RepeatingClock.h"
#include "ui/kit/Stack.h"
#include "ui/kit/SymbolView.h"
#include "ui/kit/Text.h"
#include "ui/kit/TimelineClock.h"
#include "ui/kit/TimelineClock.h"

namespace velto {

std::optional<BatteryBadge::Look> BatteryBadge::look(const std::optional<BatteryInfo>& battery) {
    if (!battery) return std::nullopt;
    Look l;
    const bool low = battery->percent <= 20 && !battery->isCharging;
    l.symbol = battery->isCharging ? QStringLiteral("battery.100percent.bolt")
               : low               ? QStringLiteral("battery.25percent")
                                   : QStringLiteral("battery.75percent");
    l.warning = low;
    l.text = QStringLiteral("%1%").arg(battery->percent);
    l.tooltip = battery->isCharging ? QStringLiteral("Carregando") : QStringLiteral("Bateria");
    return l;
}

QColor BatteryBadge::warningColor() { return kit::srgb(1.0, 0.42, 0.4); }

BatteryBadge::BatteryBadge(const PowerInfo* power, Clock& clock, QWidget* parent) : QWidget(parent), m_power(power) {
    setAttribute(Qt::WA_TranslucentBackground);
    m_symbol = new kit::SymbolView(QString(), 12);
    m_text = new kit::Text(QString(), 11.5, kit::Weight::medium);
    m_text->setRole(kit::PaletteRole::secondary);
    // Horizontal padding 2 among the header's buttons.
    kit::Stack::horizontal(4).padding(2, 0).add(m_symbol).add(m_text).install(this);
    m_minutes = new kit::TimelineClock(this, 60, [this] { refresh(); }, clock);
    refresh();
}

void BatteryBadge::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    refresh();
}

void BatteryBadge::refresh() {
    m_look = look(m_power ? m_power->battery() : std::nullopt);
    // No battery: nothing drawn and no room taken among the buttons.
    if (!m_look) {
        if (!isHidden()) kit::contentChanged(this);
        hide();
        return;
    }
    if (isHidden() && parentWidget()) {
        show();
        kit::contentChanged(this);
    }
    m_symbol->setName(m_look->symbol);
    if (m_look->warning) m_symbol->setColor(warningColor());
    else m_symbol->setRole(kit::PaletteRole::secondary);
    m_text->setText(m_look->text);
    setToolTip(m_look->tooltip);
}

}  // namespace velto
