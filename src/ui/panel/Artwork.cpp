#include "ui/panel/Artwork.h"

#include "ui/kit/ContentImage.h"
#include "ui/kit/NotchPalette.h"
#include "ui/kit/Shapes.h"
#include "ui/kit/SymbolCatalog.h"
#include "ui/kit/Text.h"

#include <QGraphicsDropShadowEffect>
#include <QPainter>

#include <cmath>

namespace velto {

Artwork::Artwork(const QImage& image, double side, QWidget* parent) : QWidget(parent), m_image(image), m_side(side) {
    setAttribute(Qt::WA_TranslucentBackground);
    const int s = static_cast<int>(std::ceil(side));
    setFixedSize(s, s);
    refreshShadow();
}

QSize Artwork::sizeHint() const {
    const int s = static_cast<int>(std::ceil(m_side));
    return {s, s};
}

bool Artwork::castsShadow() const { return m_shadow && graphicsEffect() == m_shadow; }

void Artwork::setImage(const QImage& image) {
    if (image.cacheKey() == m_image.cacheKey() && image.isNull() == m_image.isNull()) return;
    m_image = image;
    refreshShadow();
    update();
    kit::contentChanged(this);
}

void Artwork::refreshShadow() {
    // Without a picture the shadow's opacity is 0: no effect at all. An effect someone else set
    // (a transition's) is left alone.
    if (m_image.isNull()) {
        if (castsShadow()) setGraphicsEffect(nullptr);
        return;
    }
    if (graphicsEffect()) return;
    m_shadow = new QGraphicsDropShadowEffect(this);
    m_shadow->setColor(kit::black(0.3));
    m_shadow->setBlurRadius(12);
    m_shadow->setOffset(0, 4);
    setGraphicsEffect(m_shadow);
}

void Artwork::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF square(0, 0, m_side, m_side);
    p.setClipPath(kit::roundedRect(square, m_side * 0.14));
    const kit::NotchPalette& palette = kit::paletteOf(this);
    if (m_image.isNull()) {
        p.fillRect(square, palette.surface);
        kit::drawSymbol(p, square, u"music.note", m_side * 0.32, palette.tertiary);
        return;
    }
    // Filled: the shorter side fits, the rest is cropped about the centre.
    const QSizeF source = m_image.size();
    const double scale = std::max(m_side / source.width(), m_side / source.height());
    const QSizeF shown(m_side / scale, m_side / scale);
    const QRectF crop((source.width() - shown.width()) / 2, (source.height() - shown.height()) / 2, shown.width(),
                      shown.height());
    p.drawImage(square, m_image, crop);
}

}  // namespace velto
