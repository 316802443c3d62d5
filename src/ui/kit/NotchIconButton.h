#pragma once

// A round button showing a symbol: the palette's surface behind the symbol in its secondary
// colour, both brighter while the pointer is over it, both faded while it is disabled. It runs its
// action on a click inside the circle.
//
//   auto* close = new kit::NotchIconButton("xmark", "Fechar (Esc)", 22, [this] { dismiss(); });

#include "ui/kit/HoverButton.h"

#include <functional>

namespace velto::kit {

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

}  // namespace velto::kit
