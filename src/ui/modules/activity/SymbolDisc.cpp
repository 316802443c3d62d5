#include "ui/modules/activity/SymbolDisc.h"

#include "ui/kit/ContentImage.h"
#include "ui/kit/NotchPalette.h"
#include "ui/kit/Stack.h"
#include "ui/kit/SymbolCatalog.h"

#include <QPainter>

namespace velto {

namespace {
constexpr int kDiscSide = 22;
constexpr double kDiscSymbolPoints = 11;
}  // namespace

SymbolDisc::SymbolDisc(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
    kit::frame(this, kDiscSide, kDiscSide);
}

void SymbolDisc::setSymbol(const QString& symbol, const QColor& tint) {
    if (symbol == m_symbol && tint == m_tint) return;
    m_symbol = symbol;
    m_tint = tint;
    update();
    kit::contentChanged(this);
}

void SymbolDisc::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(kit::paletteOf(this).surface);
    p.drawEllipse(QRectF(rect()));
    kit::drawSymbol(p, rect(), m_symbol, kDiscSymbolPoints, m_tint);
}

}  // namespace velto
