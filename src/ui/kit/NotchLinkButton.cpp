#include "ui/kit/NotchLinkButton.h"

#include "ui/kit/Fonts.h"
#include "ui/kit/NotchPalette.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace velto::kit {

NotchLinkButton::NotchLinkButton(const QString& title, std::function<void()> action, QWidget* parent)
    : QAbstractButton(parent) {
    setText(title);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    if (action) connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] { action(); });
}

QSize NotchLinkButton::sizeHint() const {
    const QFontMetricsF fm(kit::systemFont(11, kit::Weight::semibold));
    // An empty title still leaves a clickable line-high box.
    return {std::max(4, static_cast<int>(std::ceil(fm.horizontalAdvance(text())))),
            static_cast<int>(std::ceil(fm.height()))};
}

void NotchLinkButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(kit::systemFont(11, kit::Weight::semibold));
    p.setPen(paletteOf(this).secondary);
    p.drawText(rect(), Qt::AlignCenter, text());
}

}  // namespace velto::kit
