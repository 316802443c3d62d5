#pragma once

// The kit's push buttons. Each runs its action on a click (press and release inside its shape)
// and takes its colours from the palette; hover switches colours at once.
//
//   auto* close = new NotchIconButton("xmark", "Fechar (Esc)", 22, [this] { dismiss(); });
//   auto* retry = new NotchActionButton("Tentar novamente", "arrow.clockwise", false, false, retry);
//   retry->setBusy(true);                    // spinner instead of the symbol, clicks ignored
//   retry->setEnabled(false);                // drawn at half strength, clicks ignored
//   auto* link = new NotchLinkButton("Abrir câmera", [this] { open(); });

#include "ui/kit/HoverButton.h"
#include "ui/kit/Motion.h"
#include "ui/kit/Observable.h"

#include <QAbstractButton>

#include <functional>

namespace velto::kit {

class RepeatingClock;
// A colour with `amount` added to each component (the brightness filter of the UI framework).
QColor brightened(const QColor& color, double amount);
// The indeterminate spinner of the busy state: eight spokes, the brightest at `phase`.
void drawSpinner(QPainter& painter, const QRectF& rect, double phase, const QColor& color);

class NotchIconButton : public HoverButton {
    Q_OBJECT
public:
    NotchIconButton(const QString& symbol, const QString& help, double size, std::function<void()> action,
                    QWidget* parent = nullptr);

    void setSymbol(const QString& symbol);
    QString symbol() const { return m_symbol; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    bool hitButton(const QPoint& pos) const override;

private:
    QString m_symbol;
    double m_size;
};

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

// A button that reads as a small text link: 11 points semibold in the palette's secondary colour.
class NotchLinkButton : public QAbstractButton {
    Q_OBJECT
public:
    NotchLinkButton(const QString& title, std::function<void()> action, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
};

}  // namespace velto::kit
