#pragma once

// Whether a widget repainted in part draws there what a whole repaint draws: the thin rows and
// columns a light gliding over it, or a neighbour's edge, would repaint.
//
//   EXPECT_EQ(test::partialPaintMismatch(&widget), std::nullopt);

#include <QImage>
#include <QRegion>
#include <QWidget>

#include <optional>
#include <vector>

namespace velto::test {

// The first part whose own repaint differs from the whole repaint there; none when all match.
inline std::optional<QRect> partialPaintMismatch(QWidget* widget, int rows = 3, int columns = 5) {
    const QSize size = widget->size();
    QImage whole(size, QImage::Format_ARGB32_Premultiplied);
    whole.fill(Qt::transparent);
    widget->render(&whole, QPoint(), QRegion(), QWidget::DrawChildren);
    std::vector<QRect> parts;
    for (int y = 0; y < size.height(); y += rows) parts.emplace_back(0, y, size.width(), rows);
    for (int x = 0; x < size.width(); x += columns) parts.emplace_back(x, 0, columns, size.height());
    for (const QRect& part : parts) {
        QImage img(size, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        widget->render(&img, part.topLeft(), QRegion(part), QWidget::DrawChildren);
        const QRect inside = part & QRect(QPoint(), size);
        if (img.copy(inside) != whole.copy(inside)) return inside;
    }
    return std::nullopt;
}

}  // namespace velto::test
