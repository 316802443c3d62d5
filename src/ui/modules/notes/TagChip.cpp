#include "ui/modules/notes/TagChip.h"

#include "ui/kit/ContentImage.h"
#include "ui/kit/Fonts.h"
#include "ui/kit/NotchPalette.h"
#include "ui/kit/Shapes.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace velto {

namespace {
constexpr int kPadding = 6;
QFont chipFont() { return kit::systemFont(10.5, kit::Weight::semibold); }
}  // namespace

TagChip::TagChip(const QString& tag, std::function<void()> action, QWidget* parent)
    : HoverButton(std::move(action), parent), m_tag(tag) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(label());
}

QString TagChip::label() const { return QLatin1Char('#') + m_tag; }

void TagChip::setChosen(bool chosen) {
    if (chosen == m_chosen) return;
    m_chosen = chosen;
    update();
    kit::contentChanged(this);
}

QColor TagChip::textColor() const {
    const kit::NotchPalette& pal = kit::paletteOf(this);
    return m_chosen ? pal.primary : pal.secondary;
}

QColor TagChip::fillColor() const {
    const kit::NotchPalette& pal = kit::paletteOf(this);
    return m_chosen ? pal.surfaceHover : pal.surface;
}

QSize TagChip::sizeHint() const {
    const double text = std::ceil(QFontMetricsF(chipFont()).horizontalAdvance(label()));
    return {static_cast<int>(text) + 2 * kPadding, kHeight};
}

void TagChip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(kit::capsule(rect()), fillColor());
    p.setFont(chipFont());
    p.setPen(textColor());
    p.drawText(QRectF(rect()).adjusted(kPadding, 0, -kPadding, 0), Qt::AlignCenter, label());
}

}  // namespace velto
