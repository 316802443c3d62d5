#include "ui/panel/NotchTopBand.h"

#include <QEvent>

#include <algorithm>
#include <cmath>

namespace velto {

NotchTopBand::NotchTopBand(QSizeF notchSize, QWidget* leading, QWidget* trailing, QWidget* parent)
    : QWidget(parent), m_notch(notchSize), m_leading(leading), m_trailing(trailing) {
    setAttribute(Qt::WA_TranslucentBackground);
    for (QWidget* w : {m_leading, m_trailing})
        if (w) w->setParent(this);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(static_cast<int>(std::lround(m_notch.height())));
}

void NotchTopBand::setNotchSize(QSizeF notchSize) {
    if (notchSize == m_notch) return;
    m_notch = notchSize;
    setFixedHeight(static_cast<int>(std::lround(m_notch.height())));
    place();
}

double NotchTopBand::sideWidth(double bandWidth, double notchWidth) {
    return std::max(0.0, (bandWidth - notchWidth - kGap) / 2);
}

QSize NotchTopBand::sizeHint() const {
    const int side = std::max(m_leading ? m_leading->sizeHint().width() : 0,
                              m_trailing ? m_trailing->sizeHint().width() : 0);
    return {static_cast<int>(std::ceil(2 * side + m_notch.width() + kGap)), static_cast<int>(std::lround(m_notch.height()))};
}

QSize NotchTopBand::minimumSizeHint() const {
    return {static_cast<int>(std::ceil(m_notch.width() + kGap)), static_cast<int>(std::lround(m_notch.height()))};
}

void NotchTopBand::resizeEvent(QResizeEvent*) { place(); }

bool NotchTopBand::event(QEvent* e) {
    // A side's preferred size changed (a tab came or went).
    if (e->type() == QEvent::LayoutRequest) place();
    return QWidget::event(e);
}

void NotchTopBand::place() {
    const double side = sideWidth(width(), m_notch.width());
    const int h = height();
    auto put = [&](QWidget* w, bool leading) {
        if (!w) return;
        int wanted = static_cast<int>(std::floor(side));
        if (!(w->sizePolicy().horizontalPolicy() & QSizePolicy::ExpandFlag))
            wanted = std::min(wanted, w->sizeHint().width());
        const int x = leading ? 0 : width() - wanted;
        // Centred on the band, also when taller than a short notch.
        const int ch = w->sizeHint().height() > 0 ? w->sizeHint().height() : h;
        w->setGeometry(x, (h - ch) / 2, wanted, ch);
    };
    put(m_leading, true);
    put(m_trailing, false);
}

}  // namespace velto
