#pragma once

// A system symbol in a glyph box of its size, in a palette role or a fixed colour.
//
//   auto* icon = new kit::SymbolView("folder", 10.5);
//   icon->setColor(kit::white(0.9));

#include "ui/kit/Ink.h"

#include <QWidget>

namespace velto::kit {

class SymbolView : public QWidget {
    Q_OBJECT
public:
    SymbolView(const QString& name, double points, QWidget* parent = nullptr);

    void setName(const QString& name);
    QString name() const { return m_name; }
    void setPoints(double points);
    void setInk(const Ink& ink);
    void setRole(PaletteRole role) { setInk(Ink(role)); }
    void setColor(const QColor& color) { setInk(Ink(color)); }
    QColor color() const { return m_ink.resolve(this); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString m_name;
    double m_points;
    Ink m_ink;
};

}  // namespace velto::kit
