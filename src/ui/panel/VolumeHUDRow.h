#pragma once

// The volume indicator row under the collapsed notch: speaker symbol, level meter (bars or the
// ridged wheel) and, when asked, the percentage. It reads the shared VolumeHUDState.
//
//   auto* row = new VolumeHUDRow(&hud, accent, VolumeHUDStyle::bars, true, 40, 6, clock);
//   kit::frame(row, std::nullopt, VolumeHUDRow::kHeight);
//
// The bars trail a new level one segment at a time (timed on `clock`); the wheel springs to it.

#include "core/settings/SettingsEnums.h"
#include "core/support/Clock.h"
#include "ui/kit/Animation.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

namespace velto {

class VolumeHUDState;
class VolumeWheel;

class NumericText;

namespace views {
class SpeakerIcon;
class VolumeBars;
}  // namespace views

class VolumeHUDRow : public QWidget {
    Q_OBJECT
public:
    VolumeHUDRow(VolumeHUDState* hud, const QColor& accent, VolumeHUDStyle style, bool showsPercent, int segments,
                 int highlighted, Clock& clock, QWidget* parent = nullptr);
    ~VolumeHUDRow() override;

    void setAccent(const QColor& accent);
    void setStyle(VolumeHUDStyle style);
    VolumeHUDStyle style() const { return m_style; }

    // Segments lit on screen now, and the level the wheel shows now.
    int shown() const { return m_shown; }
    double wheelLevel() const { return m_wheelLevel.value(); }
    bool isStepping() const { return m_task != 0; }
    VolumeWheel* wheel() const { return m_wheel; }
    // The percentage (or the mute word); none when the row shows no percentage.
    NumericText* percentView() const { return m_percent; }

    static constexpr int kHeight = 52;
    QSize sizeHint() const override;
    // Where the meter is drawn (the bars, or the wheel), in the row's coordinates.
    QRect meterRect() const;

    // --- the rules ---
    // The level shown: 0 while muted.
    static double shownLevel(bool muted, float level);
    // Segments to light for a level: level × segments rounded half away from zero.
    static int targetCount(double level, int segments);
    // The pause after a step that started `distance` segments from the target.
    static int stepDelayMs(int distance);
    static QString percentText(bool muted, double level);
    static QString accessibilityLabel(bool muted, float level);
    static QString speakerSymbol(bool muted, double level);
    // The dark palette's silver accent, which lights everything white.
    static bool isSilver(const QColor& accent);
    static QColor glowColor(const QColor& accent);
    enum class SegmentFill { clear, white, accent };
    static SegmentFill segmentFill(int index, int filled, int highlighted, bool silver);
    static double segmentOpacity(int index, int segments);
    // Width of the bars for a number of segments: 5 each, 3 between.
    static double barsWidth(int segments);

protected:
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    void refresh();
    void buildMeter();
    void layoutParts();
    void startStepping(int target);
    void step();
    void cancelStepping();
    double level() const;
    int target() const;

    QPointer<VolumeHUDState> m_hud;
    QColor m_accent;
    VolumeHUDStyle m_style;
    bool m_showsPercent;
    int m_segments;
    int m_highlighted;
    Clock& m_clock;

    int m_shown = 0;
    kit::Animated<double> m_wheelLevel;
    bool m_onScreen = false;
    int m_taskTarget = -1;
    Clock::TimerId m_task = 0;

    views::SpeakerIcon* m_icon = nullptr;
    views::VolumeBars* m_bars = nullptr;
    VolumeWheel* m_wheel = nullptr;
    NumericText* m_percent = nullptr;
};

}  // namespace velto
