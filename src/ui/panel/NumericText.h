#pragma once

// A line of text whose changed characters roll into place: the new ones rise from below while
// the old ones leave upwards (downwards when the value falls). Used for numbers that follow a
// level, such as a volume percentage.
//
//   auto* number = new NumericText(kit::systemFont(34, kit::Weight::bold), Qt::white, Qt::AlignRight);
//   number->setText("43%", 43, kit::Animation::spring(0.2, 0.85));

#include "ui/kit/Animation.h"
#include "ui/panel/GlowLayer.h"

#include <QFont>
#include <QWidget>

#include <optional>

namespace velto {

class NumericText : public QWidget {
    Q_OBJECT
public:
    NumericText(const QFont& font, const QColor& color, Qt::Alignment alignment, QWidget* parent = nullptr);

    // Shows `text` for `value`; a different text rolls in with `animation` (none: at once).
    void setText(const QString& text, double value, const kit::Animation& animation);
    QString text() const { return m_text; }
    void setGlow(std::optional<views::GlowLayer> glow);
    void setColor(const QColor& color);
    QColor color() const { return m_color; }
    // Every change rolls as a count upwards, whichever way the value went.
    void setCountsUp(bool countsUp) { m_countsUp = countsUp; }
    bool isRising() const { return m_rising; }
    bool isRolling() const { return m_progress.isRunning(); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void draw(QPainter& p) const;

    QFont m_font;
    QColor m_color;
    Qt::Alignment m_alignment;
    std::optional<views::GlowLayer> m_glow;
    QString m_text;
    QString m_previous;
    double m_value = 0;
    bool m_rising = true;
    bool m_countsUp = false;
    kit::Animated<double> m_progress;  // 0 → 1 while the change rolls
};

}  // namespace velto
