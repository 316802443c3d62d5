#include "ui/editor/PageGrid.h"

#include "ui/kit/Fonts.h"
#include "ui/kit/NotchPalette.h"
#include "ui/kit/SymbolCatalog.h"

#include <QApplication>
#include <QDrag>
#include <QHelpEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace velto {

namespace {

constexpr int kCaptionHeight = 14;
constexpr int kStackSpacing = 6;
constexpr PageGrid::Button kButtons[] = {PageGrid::Button::back, PageGrid::Button::rotate, PageGrid::Button::remove,
                                         PageGrid::Button::forward};

QString symbolOf(PageGrid::Button b) {
    switch (b) {
    case PageGrid::Button::back: return QStringLiteral("chevron.left");
    case PageGrid::Button::rotate: return QStringLiteral("rotate.right");
    case PageGrid::Button::remove: return QStringLiteral("trash");
    case PageGrid::Button::forward: return QStringLiteral("chevron.right");
    }
    return {};
}

bool dark(const QWidget* w) { return kit::paletteOf(w).isDark; }

}  // namespace

int PageGrid::columns(int width) {
    const int inner = width - 2 * kPadding;
    return std::max(1, (inner + kSpacing) / (kMinColumn + kSpacing));
}

QSize PageGrid::cellSize() {
    return QSize(kBoxWidth + 2 * kCellInset,
                 kCellInset + kBoxHeight + kStackSpacing + kCaptionHeight + kStackSpacing + kButtonSize + kCellInset);
}

QRect PageGrid::cellRect(int position, int width) {
    const int n = columns(width);
    const double column = std::max(double(kMinColumn), double(width - 2 * kPadding - (n - 1) * kSpacing) / n);
    const QSize cell = cellSize();
    const int row = position / n, col = position % n;
    const double left = kPadding + col * (column + kSpacing) + (column - cell.width()) / 2;
    return QRect(int(std::round(left)), kPadding + row * (cell.height() + kSpacing), cell.width(), cell.height());
}

int PageGrid::contentHeight(int count, int width) {
    if (count <= 0) return 2 * kPadding;
    const int rows = (count + columns(width) - 1) / columns(width);
    return 2 * kPadding + rows * cellSize().height() + (rows - 1) * kSpacing;
}

PageGrid::PageGrid(QWidget* parent) : QWidget(parent) {
    setAcceptDrops(true);
    setMouseTracking(true);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    m_moving.onFinished([this] { m_from.clear(); });
}

int PageGrid::heightForWidth(int width) const { return contentHeight(int(m_slots.size()), width); }

QSize PageGrid::sizeHint() const { return QSize(600, heightForWidth(600)); }

void PageGrid::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int wanted = heightForWidth(width());
    if (minimumHeight() != wanted) setMinimumHeight(wanted);
}

void PageGrid::setSlots(const std::vector<PageSlot>& slots, bool animated) {
    if (animated) {
        QHash<QUuid, QPoint> from;
        for (std::size_t i = 0; i < m_slots.size(); ++i) from.insert(m_slots[i].id, shownCellRect(int(i)).topLeft());
        m_from = from;
    } else {
        m_from.clear();
    }
    m_slots = slots;
    setMinimumHeight(heightForWidth(width()));
    updateGeometry();
    if (animated) {
        m_moving.setImmediately(0.0);
        m_moving.animateTo(1.0, kit::Animation::spring(0.5, 0.85));
    } else {
        m_moving.setImmediately(1.0);
    }
    update();
}

void PageGrid::setThumbnail(int page, const QImage& image) {
    m_thumbnails.insert(page, image);
    // Only the cells that show this page are drawn again.
    for (std::size_t i = 0; i < m_slots.size(); ++i)
        if (m_slots[i].index == page) update(shownCellRect(int(i)).adjusted(-20, -20, 20, 20));
}

void PageGrid::setThumbnails(const std::map<int, QImage>& thumbnails) {
    m_thumbnails.clear();
    for (const auto& [page, image] : thumbnails) m_thumbnails.insert(page, image);
    update();
}

QRect PageGrid::shownCellRect(int position) const {
    const QRect to = cellRect(position, width());
    if (position < 0 || position >= int(m_slots.size())) return to;
    const auto it = m_from.find(m_slots[std::size_t(position)].id);
    if (it == m_from.end() || !m_moving.isRunning()) return to;
    const double t = m_moving.value();
    const QPointF at = QPointF(*it) + (QPointF(to.topLeft()) - QPointF(*it)) * t;
    return QRect(at.toPoint(), to.size());
}

std::optional<int> PageGrid::cellAt(QPoint point) const {
    if (m_slots.empty()) return std::nullopt;
    const int n = columns(width());
    const QSize cell = cellSize();
    const int row = (point.y() - kPadding) / (cell.height() + kSpacing);
    if (point.y() < kPadding || row < 0) return std::nullopt;
    for (int col = 0; col < n; ++col) {
        const int position = row * n + col;
        if (position >= int(m_slots.size())) break;
        if (cellRect(position, width()).contains(point)) return position;
    }
    return std::nullopt;
}

QRect PageGrid::buttonRect(int position, Button button) const {
    const QRect cell = cellRect(position, width());
    const int total = 4 * kButtonSize + 3 * kButtonSpacing;
    const int left = cell.center().x() - total / 2 + 1;
    const int top = cell.bottom() + 1 - kCellInset - kButtonSize;
    const int i = int(button);
    return QRect(left + i * (kButtonSize + kButtonSpacing), top, kButtonSize, kButtonSize);
}

std::optional<PageGrid::Button> PageGrid::buttonAt(QPoint point, int* position) const {
    const auto cell = cellAt(point);
    if (!cell) return std::nullopt;
    for (Button b : kButtons) {
        if (buttonRect(*cell, b).adjusted(-2, -2, 2, 2).contains(point)) {
            if (position) *position = *cell;
            return b;
        }
    }
    return std::nullopt;
}

QString PageGrid::tooltip(Button button) {
    switch (button) {
    case Button::back: return QStringLiteral("Mover para trás");
    case Button::rotate: return QStringLiteral("Girar 90°");
    case Button::remove: return QStringLiteral("Remover página");
    case Button::forward: return QStringLiteral("Mover para frente");
    }
    return {};
}

bool PageGrid::isEnabled(int position, Button button) const {
    if (button == Button::back) return position > 0;
    if (button == Button::forward) return position < int(m_slots.size()) - 1;
    return true;
}

void PageGrid::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Only the cells in the exposed part are drawn: the grid is as lazy as its scrolling.
    const QRect exposed = event->rect();
    for (int i = 0; i < int(m_slots.size()); ++i) {
        const QRect cell = shownCellRect(i);
        if (!cell.adjusted(-20, -20, 20, 20).intersects(exposed)) continue;
        paintCell(p, i, cell);
    }
}

void PageGrid::paintCell(QPainter& p, int position, const QRect& cell) {
    const bool isDark = dark(this);
    const PageSlot& slot = m_slots[std::size_t(position)];
    QPainterPath shape;
    shape.addRoundedRect(QRectF(cell), 10, 10);
    p.fillPath(shape, isDark ? kit::srgb(0.17, 0.17, 0.18) : kit::srgb(1, 1, 1));

    // The page, turned about its box's centre, over a soft shadow.
    const QRectF box(cell.left() + kCellInset, cell.top() + kCellInset, kBoxWidth, kBoxHeight);
    p.save();
    p.translate(box.center());
    p.rotate(slot.rotation);
    p.translate(-box.center());
    const QImage image = m_thumbnails.value(slot.index);
    QRectF page = box;
    if (!image.isNull()) {
        const QSizeF fitted = QSizeF(image.size()).scaled(box.size(), Qt::KeepAspectRatio);
        page = QRectF(box.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
    }
    for (int spread = 3; spread >= 1; --spread) {
        QPainterPath halo;
        halo.addRoundedRect(page.translated(0, 1).adjusted(-spread, -spread, spread, spread), spread, spread);
        p.fillPath(halo, kit::black(0.2 / 3));
    }
    if (!image.isNull()) {
        p.drawImage(page, image);
    } else {
        p.fillRect(page, isDark ? kit::white(0.1) : kit::black(0.1));
    }
    p.restore();

    const kit::NotchPalette& pal = kit::paletteOf(this);
    p.setFont(kit::systemFont(10));
    p.setPen(pal.secondary);
    p.drawText(QRectF(cell.left(), box.bottom() + kStackSpacing, cell.width(), kCaptionHeight), Qt::AlignCenter,
               PageSlots::caption(slot));

    for (Button b : kButtons) {
        const QRect r = buttonRect(position, b).translated(cell.topLeft() - cellRect(position, width()).topLeft());
        const bool enabled = isEnabled(position, b);
        const bool hovered = enabled && m_hover && m_hover->first == position && m_hover->second == b;
        QColor ink = hovered ? pal.primary : pal.secondary;
        if (!enabled) ink.setAlphaF(ink.alphaF() * 0.35f);
        kit::drawSymbol(p, QRectF(r), symbolOf(b), 11, ink);
    }
}

void PageGrid::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    m_pressAt = event->position().toPoint();
    m_pressCell = cellAt(*m_pressAt);
}

void PageGrid::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    int position = -1;
    const auto button = buttonAt(at, &position);
    std::optional<std::pair<int, Button>> hover;
    if (button) hover = std::make_pair(position, *button);
    if (hover != m_hover) {
        m_hover = hover;
        update();
    }
    if (!(event->buttons() & Qt::LeftButton) || !m_pressAt || !m_pressCell) return;
    if ((at - *m_pressAt).manhattanLength() < QApplication::startDragDistance()) return;
    // The cell's position as plain text: any grid that reads it as a position takes it.
    auto* mime = new QMimeData;
    mime->setText(QString::number(*m_pressCell));
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    const QRect cell = cellRect(*m_pressCell, width());
    drag->setPixmap(grab(cell).scaled(cell.size() / 2, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    drag->setHotSpot((*m_pressAt - cell.topLeft()) / 2);
    m_pressAt.reset();
    m_pressCell.reset();
    drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
}

void PageGrid::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    const bool wasClick = m_pressAt.has_value();
    m_pressAt.reset();
    m_pressCell.reset();
    if (!wasClick || event->button() != Qt::LeftButton) return;
    int position = -1;
    const auto button = buttonAt(at, &position);
    if (button && isEnabled(position, *button) && pressed) pressed(position, *button);
}

void PageGrid::leaveEvent(QEvent*) {
    if (m_hover) {
        m_hover.reset();
        update();
    }
}

bool PageGrid::event(QEvent* e) {
    if (e->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(e);
        if (const auto button = buttonAt(help->pos())) QToolTip::showText(help->globalPos(), tooltip(*button), this);
        else QToolTip::hideText();
        return true;
    }
    return QWidget::event(e);
}

void PageGrid::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasText()) event->acceptProposedAction();
}

// No highlight while a drag hovers a cell; only where it lands matters.
void PageGrid::dragMoveEvent(QDragMoveEvent* event) {
    if (event->mimeData()->hasText() && cellAt(event->position().toPoint())) event->acceptProposedAction();
    else event->ignore();
}

void PageGrid::dropEvent(QDropEvent* event) {
    const auto target = cellAt(event->position().toPoint());
    const std::optional<QString> text =
        event->mimeData()->hasText() ? std::optional<QString>(event->mimeData()->text()) : std::nullopt;
    if (target && dropped && dropped(text, *target)) event->acceptProposedAction();
    else event->ignore();
}

}  // namespace velto
