#pragma once

//   auto* dot = new PulsingDot(color);   // pulses by itself while shown

#include <QColor>
#include <QWidget>

namespace velto {

namespace kit {
class RepeatingClock;
}  // namespace kit

// A dot whose opacity pulses between 1 and 0.35 (0.8 s each way, ease in and out) by itself.
class PulsingDot : public QWidget {
    Q_OBJECT
public:
    explicit PulsingDot(const QColor& color, QWidget* parent = nullptr);
    ~PulsingDot() override;
    void setColor(const QColor& color);
    QColor color() const { return m_color; }
    bool isPulsing() const;
    // The opacity at a point of the 1.6 s cycle (0...1).
    static double opacityAt(double phase);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QColor m_color;
    kit::RepeatingClock* m_pulse;
};

}  // namespace velto
