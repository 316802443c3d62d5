#pragma once

// The machine's battery among the buttons of the open panel's header: a symbol and the percent,
// read again every minute while it is shown. Without a battery it draws nothing and takes no room.
//
//   auto* badge = new BatteryBadge(&power, clock);

#include "platform/DeviceState.h"

#include <QColor>
#include <QWidget>

#include <optional>

namespace velto {

class Clock;
class PowerInfo;
namespace kit {
class SymbolView;
class Text;
class TimelineClock;
}  // namespace kit

class BatteryBadge : public QWidget {
    Q_OBJECT
public:
    // What the badge shows for a reading; none draws nothing.
    struct Look {
        QString symbol;
        bool warning = false;  // 20 % or less and not charging: the symbol in red
        QString text;          // "87%"
        QString tooltip;       // "Carregando" or "Bateria"
        bool operator==(const Look&) const = default;
    };
    static std::optional<Look> look(const std::optional<BatteryInfo>& battery);
    static QColor warningColor();

    // `power` none: no battery to show.
    BatteryBadge(const PowerInfo* power, Clock& clock, QWidget* parent = nullptr);

    // Reads the battery again (also done every minute while shown).
    void refresh();
    const std::optional<Look>& current() const { return m_look; }

protected:
    void showEvent(QShowEvent*) override;

private:
    const PowerInfo* m_power;
    std::optional<Look> m_look;
    kit::SymbolView* m_symbol;
    kit::Text* m_text;
    kit::TimelineClock* m_minutes;
};

}  // namespace velto
