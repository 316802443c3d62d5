#include "ui/kit/Text.h"

#include "ui/kit/ContentImage.h"
#include "ui/kit/SymbolCatalog.h"
#include "ui/kit/SymbolView.h"

#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>

#include <cmath>

namespace velto::kit {

Text::Text(const QString& text, double points, Weight weight, QWidget* parent)
    : QWidget(parent), m_text(text), m_font(systemFont(points, weight)) {
    setAttribute(Qt::WA_TranslucentBackground);
    refresh();
}

void Text::setText(const QString& text) {
    if (text == m_text) return;
    m_text = text;
    refresh();
}

void Text::setFont(const QFont& font) {
    m_font = font;
    refresh();
}

// Where the text's glyphs can fall in the widget, kept until the text, its font or the width it
// wraps at changes, so that a repaint beside the text costs this test and no layout of the text.
QRect Text::inkRect() const {
    const bool wraps = m_wrapWidth > 0 && m_lineLimit != 1;
    const int wrapAt = wraps ? std::max(1, width()) : 0;  // the painting wraps at the widget's width
    if (!m_inkSize || m_inkWrapAt != wrapAt) {
        const QFontMetricsF fm(m_font);
        const QRectF bounds = fm.boundingRect(QRectF(0, 0, wraps ? wrapAt : 1e6, 1e6),
                                              wraps ? Qt::TextWordWrap : Qt::TextSingleLine, m_text);
        m_inkSize = QSizeF(bounds.width(), std::max(bounds.height(), fm.height()));
        m_inkWrapAt = wrapAt;
    }
    const QSize size = m_inkSize->toSize().boundedTo(this->size()) + QSize(1, 1);
    const QRect at = QStyle::alignedRect(layoutDirection(), m_alignment | Qt::AlignVCenter, size, rect());
    return at.adjusted(-2, -2, 2, 2);  // antialiasing and overhanging glyphs
}

void Text::setInk(const Ink& ink) {
    m_ink = ink;
    update();
    contentChanged(this);
}

void Text::setLineLimit(int lines) {
    m_lineLimit = lines;
    refresh();
}

void Text::setWrapWidth(int points) {
    m_wrapWidth = points;
    refresh();
}

void Text::setAlignment(Qt::Alignment alignment) {
    m_alignment = alignment;
    update();
    contentChanged(this);
}

void Text::refresh() {
    m_inkSize.reset();
    const bool wraps = m_wrapWidth > 0 && m_lineLimit != 1;
    QSizePolicy policy(m_lineLimit == 1 ? QSizePolicy::Preferred : QSizePolicy::Fixed, QSizePolicy::Fixed);
    if (wraps) policy.setHorizontalPolicy(QSizePolicy::Preferred);
    policy.setHeightForWidth(wraps);
    setSizePolicy(policy);
    updateGeometry();
    update();
    contentChanged(this);
}

QSize Text::sizeHint() const {
    const QFontMetricsF fm(m_font);
    const double natural = std::ceil(fm.horizontalAdvance(m_text));
    if (m_wrapWidth > 0 && m_lineLimit != 1 && natural > m_wrapWidth)
        return {m_wrapWidth, heightForWidth(m_wrapWidth)};
    return {static_cast<int>(natural), static_cast<int>(std::ceil(fm.height()))};
}

QSize Text::minimumSizeHint() const {
    const QFontMetricsF fm(m_font);
    // A one-line text may be squeezed down to its ellipsis; a wrapping one to a few characters.
    if (m_lineLimit == 1) return {static_cast<int>(std::ceil(fm.horizontalAdvance(QStringLiteral("…")))),
                                  static_cast<int>(std::ceil(fm.height()))};
    if (m_wrapWidth > 0) return {std::min(sizeHint().width(), 40), static_cast<int>(std::ceil(fm.height()))};
    return sizeHint();
}

bool Text::hasHeightForWidth() const { return m_wrapWidth > 0 && m_lineLimit != 1; }

int Text::heightForWidth(int width) const {
    const QFontMetricsF fm(m_font);
    // A layout may ask with more room than the text wraps at (a centred column): it still wraps there.
    if (m_wrapWidth > 0) width = std::min(width, m_wrapWidth);
    const QRectF r = fm.boundingRect(QRectF(0, 0, std::max(1, width), 1e6), Qt::TextWordWrap | m_alignment, m_text);
    double h = r.height();
    if (m_lineLimit > 1) h = std::min(h, m_lineLimit * fm.lineSpacing());
    return static_cast<int>(std::ceil(std::max(h, fm.height())));
}

void Text::paintEvent(QPaintEvent* event) {
    if (!event->region().intersects(inkRect())) return;
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(m_font);
    p.setPen(m_ink.resolve(this));
    const QRectF r = rect();
    if (m_lineLimit == 1) {
        const QFontMetricsF fm(m_font);
        const QString shown = fm.elidedText(m_text, Qt::ElideRight, r.width());
        p.drawText(r, static_cast<int>(m_alignment | Qt::AlignVCenter) | Qt::TextSingleLine, shown);
    } else if (m_wrapWidth > 0) {
        p.drawText(r, static_cast<int>(m_alignment | Qt::AlignVCenter) | Qt::TextWordWrap, m_text);
    } else {
        p.drawText(r, static_cast<int>(m_alignment | Qt::AlignVCenter) | Qt::TextSingleLine, m_text);
    }
}

}  // namespace velto::kit
