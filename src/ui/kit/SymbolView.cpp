#include "ui/kit/SymbolView.h"

#include "ui/kit/ContentImage.h"
#include "ui/kit/SymbolCatalog.h"

#include <QPainter>

#include <cmath>

namespace velto::kit {

SymbolView::SymbolView(const QString& name, double points, QWidget* parent)
    : QWidget(parent), m_name(name), m_points(points) {
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void SymbolView::setName(const QString& name) {
    if (name == m_name) return;
    m_name = name;
    update();
    contentChanged(this);
}

void SymbolView::setPoints(double points) {
    m_points = points;
    updateGeometry();
    update();
    contentChanged(this);
}

void SymbolView::setInk(const Ink& ink) {
    m_ink = ink;
    update();
    contentChanged(this);
}

QSize SymbolView::sizeHint() const {
    const int side = static_cast<int>(std::ceil(symbolExtent(m_points)));
    return {side, side};
}

void SymbolView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    drawSymbol(p, rect(), m_name, m_points, m_ink.resolve(this));
}

}  // namespace velto::kit
