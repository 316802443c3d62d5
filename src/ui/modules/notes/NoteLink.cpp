#include "ui/modules/notes/NoteLink.h"

#include "ui/kit/Fonts.h"
#include "ui/kit/NotchPalette.h"
#include "ui/kit/SymbolCatalog.h"
#include "ui/modules/notes/NotesListing.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace velto {

namespace {
constexpr double kPoints = 10.5;
constexpr int kGap = 3;
constexpr int kHeight = 18;
QFont linkFont() { return kit::systemFont(kPoints, kit::Weight::medium); }
int symbolSide() { return static_cast<int>(std::ceil(kit::symbolExtent(kPoints))); }
}  // namespace

NoteLink::NoteLink(const QUrl& url, const QString& label, std::function<void()> action, QWidget* parent)
    : HoverButton(std::move(action), parent), m_url(url), m_label(label) {
    setToolTip(url.toString());
    setAccessibleName(label);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
}

QSize NoteLink::sizeHint() const {
    const int text = static_cast<int>(std::ceil(QFontMetricsF(linkFont()).horizontalAdvance(m_label)));
    return {symbolSide() + kGap + text, kHeight};
}

// A long address gives way, cut at its end, before the buttons beside it do.
QSize NoteLink::minimumSizeHint() const { return {symbolSide() + kGap + 40, kHeight}; }

void NoteLink::paintEvent(QPaintEvent*) {
    const kit::NotchPalette& pal = kit::paletteOf(this);
    const QColor ink = isHovering() ? pal.primary : pal.secondary;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int side = symbolSide();
    kit::drawSymbol(p, QRectF(0, (height() - side) / 2.0, side, side), notes_texts::linkSymbol, kPoints, ink);
    p.setFont(linkFont());
    p.setPen(ink);
    const QRectF textRect(side + kGap, 0, width() - side - kGap, height());
    p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
               QFontMetricsF(linkFont()).elidedText(m_label, Qt::ElideRight, textRect.width()));
}

}  // namespace velto
