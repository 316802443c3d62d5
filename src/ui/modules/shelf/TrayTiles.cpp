#include "ui/modules/shelf/TrayTiles.h"

#include "ui/kit/ContentImage.h"
#include "ui/kit/FileIconView.h"
#include "ui/kit/Fonts.h"
#include "ui/kit/NotchPalette.h"
#include "ui/kit/Shapes.h"
#include "ui/kit/SymbolCatalog.h"
#include "ui/modules/shelf/ShelfListing.h"
#include "ui/panel/FileDragSource.h"

#include <QContextMenuEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPathStroker>
#include <QTextOption>

#include <cmath>
#include <utility>

namespace velto {

namespace {

// The palette's main ink at an opacity: white on the black notch, dark on the light one.
QColor ink(const QWidget* widget, double opacity) {
    QColor c = kit::paletteOf(widget).primary;
    c.setAlphaF(opacity);
    return c;
}

void drawText(QPainter& p, const QRectF& rect, const QString& text, const QFont& font, const QColor& color,
              Qt::Alignment alignment, Qt::TextElideMode elide = Qt::ElideRight) {
    p.setFont(font);
    p.setPen(color);
    const QFontMetricsF metrics(font);
    p.drawText(rect, alignment, metrics.elidedText(text, elide, rect.width()));
}

// The text in up to two lines of `width`: whole on the first when it fits (the second empty);
// else broken after the last word that fits, the rest elided as `elide` says.
std::pair<QString, QString> twoLines(const QString& text, const QFontMetricsF& metrics, double width,
                                     Qt::TextElideMode elide) {
    if (metrics.horizontalAdvance(text) <= width) return {text, QString()};
    int cut = text.size();
    while (cut > 1 && metrics.horizontalAdvance(text.left(cut)) > width) --cut;
    const int space = text.lastIndexOf(QLatin1Char(' '), cut);
    if (space > 0) cut = space + 1;
    return {text.left(cut).trimmed(), metrics.elidedText(text.mid(cut).trimmed(), elide, width)};
}

// Up to two centred lines, the last cut in the middle.
void drawTwoLines(QPainter& p, const QRectF& rect, const QString& text, const QFont& font, const QColor& color) {
    p.setFont(font);
    p.setPen(color);
    const QFontMetricsF metrics(font);
    const auto [first, second] = twoLines(text, metrics, rect.width(), Qt::ElideMiddle);
    if (second.isEmpty()) {
        p.drawText(rect, Qt::AlignHCenter | Qt::AlignTop, first);
        return;
    }
    const double line = metrics.height();
    p.drawText(QRectF(rect.x(), rect.y(), rect.width(), line), Qt::AlignHCenter | Qt::AlignTop, first);
    p.drawText(QRectF(rect.x(), rect.y() + line, rect.width(), line), Qt::AlignHCenter | Qt::AlignTop, second);
}

// The actions column's row: its title's font, and where the title lies across it.
QFont rowFont() { return kit::systemFont(11.5, kit::Weight::medium); }
constexpr int kRowHeight = 24;
constexpr int kRowTitleLeft = 7 + 16 + 7;
constexpr int kRowTitleRight = 7;

}  // namespace

// ---- DropActionTile ------------------------------------------------------------------------------

DropActionTile::DropActionTile(const QString& title, const QString& subtitle, const QString& symbol,
                               std::function<void()> action, QWidget* parent)
    : HoverButton(std::move(action), parent), m_title(title), m_subtitle(subtitle), m_symbol(symbol) {
    setAccessibleName(title);
    setToolTip(subtitle);
    setFixedWidth(kWidth);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
}

void DropActionTile::setSubtitle(const QString& subtitle) {
    if (subtitle == m_subtitle) return;
    m_subtitle = subtitle;
    setToolTip(subtitle);
    update();
    kit::contentChanged(this);
}

void DropActionTile::setHighlighted(bool highlighted) {
    if (highlighted == m_highlighted) return;
    m_highlighted = highlighted;
    animateScale();
    update();
    kit::contentChanged(this);
}

void DropActionTile::enterEvent(QEnterEvent* e) {
    HoverButton::enterEvent(e);
    animateScale();
}

void DropActionTile::leaveEvent(QEvent* e) {
    HoverButton::leaveEvent(e);
    animateScale();
}

void DropActionTile::animateScale() {
    const bool active = (isHovering() && isEnabled()) || m_highlighted;
    m_scale.animateTo(active ? 1.03 : 1.0, kit::Animation::spring(0.25, 0.7));
}

void DropActionTile::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled()) p.setOpacity(kit::disabledOpacity(kit::paletteOf(this)));
    const bool active = (isHovering() && isEnabled()) || m_highlighted;
    const QRectF bounds = QRectF(rect()).adjusted(2, 2, -2, -2);
    p.translate(bounds.center());
    p.scale(m_scale.value(), m_scale.value());
    p.translate(-bounds.center());

    const QPainterPath shape = kit::roundedRect(bounds, 14);
    if (m_highlighted) p.fillPath(shape, ink(this, 0.1));
    const QColor border = ink(this, m_highlighted ? 0.7 : isHovering() ? 0.35 : 0.14);
    if (m_highlighted) {
        p.strokePath(shape, QPen(border, 1.5));
    } else {
        // The dashes as an outline of their own: a stroke under a clip starts its dashes where
        // the clip does, so a repaint of part of the border would shift them there.
        if (m_dashesFor != bounds) {
            QPainterPathStroker dashes;
            dashes.setWidth(1.5);
            dashes.setDashPattern(QList<qreal>{6 / 1.5, 4 / 1.5});
            m_dashes = dashes.createStroke(shape);
            m_dashesFor = bounds;
            m_border = QImage();
        }
        // At rest the dashes are drawn once, then copied: a light gliding over the border repaints
        // it every frame, and filling the whole dashed outline costs far more than its pixels.
        // Filled on a clear image then laid over, they blend to the very pixels a direct fill gives.
        const double dpr = std::max(1.0, devicePixelRatioF());
        // The opacity (a disabled tile) is filled in as the direct fill would apply it.
        if (p.transform().isIdentity()) {
            if (m_border.isNull() || m_borderColour != border || m_borderOpacity != p.opacity() ||
                m_border.devicePixelRatio() != dpr || m_border.size() != (QSizeF(size()) * dpr).toSize()) {
                m_border = QImage((QSizeF(size()) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
                m_border.setDevicePixelRatio(dpr);
                m_border.fill(Qt::transparent);
                QPainter b(&m_border);
                b.setRenderHint(QPainter::Antialiasing);
                b.setOpacity(p.opacity());
                b.fillPath(m_dashes, border);
                m_borderColour = border;
                m_borderOpacity = p.opacity();
            }
            p.save();
            p.setOpacity(1);
            for (const QRect& r : event->region())
                p.drawImage(QRectF(r), m_border, QRectF(QPointF(r.topLeft()) * dpr, QSizeF(r.size()) * dpr));
            p.restore();
        } else {
            p.fillPath(m_dashes, border);
        }
    }

    // The circle with the symbol, then the title and subtitle below it.
    const double blockHeight = 46 + 6 + 15 + 1 + 12;
    const double top = bounds.center().y() - blockHeight / 2;
    // A repaint of the border alone (a light gliding along the panel's edge) leaves the middle.
    const QRectF block(0, top - 4, width(), blockHeight + 12);  // with the glyphs past their lines
    if (!event->region().intersects(p.transform().mapRect(block).toAlignedRect().adjusted(-2, -2, 2, 2))) return;
    const QRectF circle(bounds.center().x() - 23, top, 46, 46);
    p.setPen(Qt::NoPen);
    p.setBrush(ink(this, active ? 0.16 : 0.08));
    p.drawEllipse(circle);
    kit::drawSymbol(p, circle, m_symbol, 18, ink(this, 0.95));
    const QRectF titleRect(bounds.x() + 4, circle.bottom() + 6, bounds.width() - 8, 15);
    drawText(p, titleRect, m_title, kit::systemFont(12, kit::Weight::bold), ink(this, 0.95), Qt::AlignHCenter | Qt::AlignTop);
    QFont small = kit::systemFont(9.5, kit::Weight::medium);
    // Shrinks to 0.8 of its size before it is cut.
    const double room = bounds.width() - 8;
    if (QFontMetricsF(small).horizontalAdvance(m_subtitle) > room)
        small.setPointSizeF(small.pointSizeF() * std::max(0.8, room / QFontMetricsF(small).horizontalAdvance(m_subtitle)));
    drawText(p, QRectF(bounds.x() + 4, titleRect.bottom() + 1, room, 12), m_subtitle, small, kit::paletteOf(this).secondary,
             Qt::AlignHCenter | Qt::AlignTop);
}

// ---- MoreActionRow ------------------------------------------------------------------------------

MoreActionRow::MoreActionRow(const QString& title, const QString& symbol, std::function<void()> action, QWidget* parent)
    : HoverButton(std::move(action), parent), m_title(title), m_symbol(symbol) {
    setAccessibleName(title);
    // One line where the title fits, two where the column is narrower than the title. A fixed
    // height would hold the row to its one-line hint; the column's end stretch takes what is left.
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QSize MoreActionRow::sizeHint() const {
    const QFontMetrics metrics(rowFont());
    return {kRowTitleLeft + metrics.horizontalAdvance(m_title) + kRowTitleRight, kRowHeight};
}

int MoreActionRow::heightForWidth(int width) const {
    const QFontMetricsF metrics(rowFont());
    const auto lines = twoLines(m_title, metrics, width - kRowTitleLeft - kRowTitleRight, Qt::ElideRight);
    return lines.second.isEmpty() ? kRowHeight : kRowHeight + int(std::ceil(metrics.height()));
}

void MoreActionRow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const kit::NotchPalette& palette = kit::paletteOf(this);
    const bool lit = isHovering() && isEnabled();
    if (lit) {
        QLinearGradient fill(0, 0, 0, height());
        fill.setColorAt(0, palette.accent);
        fill.setColorAt(1, palette.accentEnd);
        p.fillPath(kit::roundedRect(QRectF(rect()), 7), fill);
    }
    const QColor color = lit ? palette.onAccent : palette.primary;
    kit::drawSymbol(p, QRectF(7, 0, 16, height()), m_symbol, 11, color);
    const QFont font = rowFont();
    const QFontMetricsF metrics(font);
    const double textWidth = width() - kRowTitleLeft - kRowTitleRight;
    const auto [first, second] = twoLines(m_title, metrics, textWidth, Qt::ElideRight);
    if (second.isEmpty()) {
        drawText(p, QRectF(kRowTitleLeft, 0, textWidth, height()), first, font, color, Qt::AlignLeft | Qt::AlignVCenter);
        return;
    }
    // Two lines, centred together on the row as one line is.
    const double line = metrics.height();
    const double top = (height() - 2 * line) / 2;
    drawText(p, QRectF(kRowTitleLeft, top, textWidth, line), first, font, color, Qt::AlignLeft | Qt::AlignVCenter);
    drawText(p, QRectF(kRowTitleLeft, top + line, textWidth, line), second, font, color, Qt::AlignLeft | Qt::AlignVCenter);
}

// ---- DroppedFileTile ------------------------------------------------------------------------------

DroppedFileTile::DroppedFileTile(const DroppedItem& item, Callbacks callbacks, QWidget* parent)
    : QWidget(parent), m_item(item), m_callbacks(std::move(callbacks)) {
    setFixedWidth(kWidth);
    setAccessibleName(label());
    setToolTip(ShelfListing::tileTooltip(item));
    setAttribute(Qt::WA_Hover);
    if (item.kind() == DroppedItem::Kind::file) {
        lookAgain();
        connect(&FileLooks::shared(), &FileLooks::changed, this, &DroppedFileTile::lookAgain);
        m_drag = new FileDragSource(this);
        const QUrl url = item.url();
        m_drag->urls = [url] { return QList<QUrl>{url}; };
        m_drag->onClick = [this] {
            if (m_callbacks.select) m_callbacks.select();
        };
        m_drag->onDoubleClick = [this] {
            if (m_callbacks.open) m_callbacks.open();
        };
        m_drag->onDragEnded = [this](bool gone) {
            if (m_callbacks.dragEnded) m_callbacks.dragEnded(gone);
        };
    }
}

QString DroppedFileTile::label() const { return ShelfListing::tileLabel(m_item); }

void DroppedFileTile::lookAgain() {
    const QString path = m_item.url().toLocalFile();
    const FileLook look = FileLooks::shared().look(path);
    if (!m_icon.isNull() && look == m_look) return;
    m_look = look;
    m_icon = kit::FileIconView::iconFor(path, look);
    const QString tooltip = ShelfListing::tileTooltip(m_item);
    setToolTip(isUnavailable() ? shelf_texts::unavailable + QStringLiteral(" — ") + tooltip : tooltip);
    setAccessibleDescription(isUnavailable() ? shelf_texts::unavailable : QString());
    update();
    kit::contentChanged(this);
}

void DroppedFileTile::setSelected(bool selected) {
    if (selected == m_selected) return;
    m_selected = selected;
    update();
    kit::contentChanged(this);
}

void DroppedFileTile::enterEvent(QEnterEvent*) {
    m_hovering = true;
    update();
}

void DroppedFileTile::leaveEvent(QEvent*) {
    m_hovering = false;
    update();
}

void DroppedFileTile::contextMenuEvent(QContextMenuEvent* event) {
    if (m_callbacks.menu) m_callbacks.menu(event->globalPos());
}

void DroppedFileTile::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
    const QPainterPath shape = kit::roundedRect(bounds, 10);
    const double fill = m_selected ? 0.16 : m_hovering ? 0.08 : 0;
    if (fill > 0) p.fillPath(shape, ink(this, fill));
    if (m_selected) p.strokePath(shape, QPen(ink(this, 0.6), 1.5));

    const QRectF icon((width() - 52) / 2.0, 4, 52, 52);
    switch (m_item.kind()) {
    case DroppedItem::Kind::file:
        if (isUnavailable()) {
            // Its place does not answer: faded, with the warning sign on its corner.
            p.setOpacity(0.4);
            m_icon.paint(&p, icon.toRect());
            p.setOpacity(1);
            kit::drawSymbol(p, QRectF(icon.right() - 18, icon.bottom() - 18, 20, 20),
                            QStringLiteral("exclamationmark.triangle.fill"), 14, kit::paletteOf(this).primary);
        } else {
            m_icon.paint(&p, icon.toRect());
        }
        break;
    case DroppedItem::Kind::link: kit::drawSymbol(p, icon, QStringLiteral("link"), 26, kit::paletteOf(this).primary); break;
    case DroppedItem::Kind::text:
        kit::drawSymbol(p, icon, QStringLiteral("text.alignleft"), 26, kit::paletteOf(this).primary);
        break;
    }
    QString shown = label();
    shown.replace(QLatin1Char('\n'), QLatin1Char(' '));
    drawTwoLines(p, QRectF(4, icon.bottom() + 5, width() - 8, height() - icon.bottom() - 9), shown,
                 kit::systemFont(10.5, kit::Weight::medium), kit::paletteOf(this).primary);
}

}  // namespace velto
