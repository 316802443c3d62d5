#pragma once

// A capsule button with a symbol and a title; prominent, it is filled with the accent gradient.
// It shrinks a little while pressed; busy, it shows a spinner in place of the symbol and takes
// no clicks.
//
//   auto* retry = new kit::NotchActionButton("Tentar novamente", "arrow.clockwise", false, false, retry);
//   retry->setBusy(true);
//   retry->setEnabled(false);                // drawn at half strength, clicks ignored

#include "ui/kit/Animation.h"
#include "ui/kit/HoverButton.h"
#include "ui/kit/Observable.h"

#include <functional>

class QPainter;

namespace velto::kit {

class RepeatingClock;

// A colour with `amount` added to each component (the brightness filter of the UI framework).
QColor brightened(const QColor& color, double amount);
// The indeterminate spinner of the busy state: eight spokes, the brightest at `phase`.
void drawSpinner(QPainter& painter, const QRectF& rect, double phase, const QColor& color);

class NotchActionButton : public HoverButton {
    Q_OBJECT
public:
    NotchActionButton(const QString& title, const QString& symbol, bool isProminent, bool isBusy,
                      std::function<void()> action, QWidget* parent = nullptr);
    ~NotchActionButton() override;

    void setTitle(const QString& title);
    void setSymbol(const QString& symbol);
    void setProminent(bool prominent);
    void setBusy(bool busy);
    QString title() const { return m_title; }
    QString symbol() const { return m_symbol; }
    bool isProminent() const { return m_prominent; }
    bool isBusy() const { return m_busy; }
    bool isPressed() const { return m_pressed; }
    double pressScale() const { return m_scale.value(); }

    static constexpr int kHeight = 28;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override;
    bool hitButton(const QPoint& pos) const override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    void setPressedLook(bool pressed);

    QString m_title;
    QString m_symbol;
    bool m_prominent;
    bool m_busy;
    kit::LocalState<bool> m_pressed{this, false};
    kit::Animated<double> m_scale{this, 1.0};
    kit::RepeatingClock* m_spin;
};

}  // namespace velto::kit
