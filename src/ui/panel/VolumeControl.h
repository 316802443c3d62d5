#pragma once

// The system volume as one row: a mute button, a slider and the output's name, acting on the
// audio service directly (its callers pass nothing else). Disabled, with its own help text, for
// an output whose volume cannot be set; the mute button works regardless.
//
//   auto* volume = new VolumeControl(services.audio());

#include "ui/kit/HoverButton.h"

#include <QWidget>

#include <functional>

namespace velto {

class AudioService;
namespace kit {
class SymbolView;
class Text;
}  // namespace kit

// A thin track with a fill and a round thumb that jumps to the pointer on a press and follows it
// while the button is held. It keeps no value: it shows the caller's, and asks for a new one.
class ClickOnlySlider : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 14;
    // Room kept at each end for the half of the thumb that hangs past the track.
    static constexpr int kInset = 6;

    ClickOnlySlider(double value, std::function<void(double)> onChange, QWidget* parent = nullptr);

    void setValue(double value);
    double value() const { return m_value; }
    // The value asked for by a pointer at `x` along a track `width` wide: x ÷ width, within 0…1;
    // a track of no width counts as 1 wide.
    static double valueAt(double x, double width);

    QSize sizeHint() const override { return {120, kHeight}; }

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void ask(double x);
    double m_value;
    std::function<void(double)> m_onChange;
};

class VolumeControl : public QWidget {
    Q_OBJECT
public:
    explicit VolumeControl(AudioService& audio, QWidget* parent = nullptr);

    // The mute button's symbol: the slash when muted or silent, one wave below half, three from it.
    static QString muteSymbol(float volume, bool muted);
    // The slider shows 0 while muted.
    static double sliderValue(float volume, bool muted);
    static QString helpText(bool canSetVolume);
    static QString muteHelp(bool muted);

    kit::HoverButton* muteButton() const { return m_mute; }
    ClickOnlySlider* slider() const { return m_slider; }
    kit::Text* outputName() const { return m_name; }

private:
    void refresh();

    AudioService& m_audio;
    kit::HoverButton* m_mute;
    kit::SymbolView* m_muteSymbol;
    ClickOnlySlider* m_slider;
    kit::Text* m_name;
};

}  // namespace velto
