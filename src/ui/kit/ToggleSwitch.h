#pragma once

// A labelled switch: the title in 11 points (the palette's secondary colour), then a small
// switch that slides between off and on. A click anywhere on it flips the value and reports the
// new one; the switch shows what it is told, so the caller's state stays the one truth.
//
//   auto* mirror = new kit::ToggleSwitch("Espelhar prévia", camera.isMirrored(),
//                                        [&](bool on) { camera.setMirrored(on); });
//   mirror->setChecked(camera.isMirrored());          // when the state changes elsewhere

#include "ui/kit/Animation.h"
#include "ui/kit/HoverButton.h"

#include <functional>

namespace velto::kit {

class ToggleSwitch : public HoverButton {
    Q_OBJECT
public:
    ToggleSwitch(const QString& title, bool on, std::function<void(bool)> changed, QWidget* parent = nullptr);

    void setChecked(bool on);
    bool isOn() const { return m_on; }
    QString title() const { return m_title; }
    // How far the knob has travelled, 0 (off) to 1 (on).
    double knobPosition() const { return m_knob.value(); }

    static constexpr int kTrackWidth = 24;
    static constexpr int kTrackHeight = 14;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString m_title;
    bool m_on;
    std::function<void(bool)> m_changed;
    Animated<double> m_knob;
};

}  // namespace velto::kit
