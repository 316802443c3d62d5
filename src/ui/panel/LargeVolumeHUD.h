#pragma once

// The large volume indicator: the output device's symbol, name and state with the level as a
// big percentage, above the indicator row's meter.
//
//   auto* large = new LargeVolumeHUD(&hud, accent, settings.volumeHUDStyle, clock);

#include "core/settings/SettingsEnums.h"

#include <QPointer>
#include <QWidget>

namespace velto {

class Clock;
class NumericText;
class VolumeHUDState;
class VolumeHUDRow;
namespace kit {
class Text;
class SymbolView;
}  // namespace kit

class LargeVolumeHUD : public QWidget {
    Q_OBJECT
public:
    LargeVolumeHUD(VolumeHUDState* hud, const QColor& accent, VolumeHUDStyle style, Clock& clock,
                   QWidget* parent = nullptr);

    void setAccent(const QColor& accent);
    void setStyle(VolumeHUDStyle style);
    VolumeHUDRow* row() const { return m_row; }
    kit::Text* nameText() const { return m_name; }
    kit::Text* statusText() const { return m_status; }
    NumericText* percentText() const { return m_percent; }
    kit::SymbolView* deviceIcon() const { return m_symbol; }

    static constexpr int kHeight = 166;

    // The symbol for an output device's name.
    static QString deviceSymbol(const QString& outputName);
    // The big percentage: 0 while muted, else the level × 100 rounded half away from zero.
    static int percent(bool muted, float level);

private:
    void refresh();

    QPointer<VolumeHUDState> m_hud;
    kit::SymbolView* m_symbol;
    kit::Text* m_name;
    kit::Text* m_status;
    NumericText* m_percent;
    VolumeHUDRow* m_row;
};

}  // namespace velto
