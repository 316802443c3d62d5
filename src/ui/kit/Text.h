#pragma once

// Text that takes its colour from the palette (or a fixed colour).
//
//   auto* title = new kit::Text("Tentar novamente", 12, kit::Weight::medium);   // primary
//   title->setRole(PaletteRole::secondary);
//   title->setLineLimit(1);                 // one line, cut at the end with an ellipsis
//   title->setWrapWidth(360);               // wraps at 360 points (or narrower), lines centred:
//   title->setAlignment(Qt::AlignHCenter);

#include "ui/kit/Fonts.h"
#include "ui/kit/Ink.h"

#include <QWidget>

namespace velto::kit {

class Text : public QWidget {
    Q_OBJECT
public:
    Text(const QString& text, double points, Weight weight = Weight::regular, QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const { return m_text; }
    void setFont(const QFont& font);
    const QFont& textFont() const { return m_font; }
    void setInk(const Ink& ink);
    void setRole(PaletteRole role) { setInk(Ink(role)); }
    void setColor(const QColor& color) { setInk(Ink(color)); }
    QColor color() const { return m_ink.resolve(this); }
    // 0 = no limit. 1 = one line cut with an ellipsis.
    void setLineLimit(int lines);
    // Wraps at this width (or the room the layout gives, when less). 0 = a single unwrapped line.
    void setWrapWidth(int points);
    void setAlignment(Qt::Alignment alignment);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void refresh();
    QRect inkRect() const;

    QString m_text;
    QFont m_font;
    mutable std::optional<QSizeF> m_inkSize;
    mutable int m_inkWrapAt = 0;
    Ink m_ink;
    int m_lineLimit = 0;
    int m_wrapWidth = 0;
    Qt::Alignment m_alignment = Qt::AlignLeft;
};

}  // namespace velto::kit
