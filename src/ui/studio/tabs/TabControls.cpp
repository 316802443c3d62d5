#include "ui/studio/tabs/TabControls.h"

#include "ui/kit/StatusTone.h"
#include "ui/studio/StudioWidgets.h"

#include <QCheckBox>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace velto::studiotabs {

QLabel* captionLabel(const QString& text) {
    auto* label = secondaryLabel(text, 11);
    label->setWordWrap(true);
    return label;
}

QPushButton* pushButton(const QString& title, const QString& symbol, QWidget* owner) {
    auto* button = new QPushButton(title);
    if (!symbol.isEmpty()) button->setIcon(symbolIcon(symbol, 12, owner->palette().color(QPalette::ButtonText)));
    button->setAccessibleName(title);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

QPushButton* destructiveButton(const QString& title, const QString& symbol, QWidget* owner) {
    auto* button = new QPushButton(title);
    kit::setStatusTone(button, kit::StatusTone::error,
                       [button, symbol](const QColor& red) { button->setIcon(symbolIcon(symbol, 12, red)); });
    button->setAccessibleName(title);
    button->setFocusPolicy(Qt::NoFocus);
    (void)owner;
    return button;
}

QCheckBox* checkBox(const QString& title) {
    auto* box = new QCheckBox(title);
    box->setAccessibleName(title);
    box->setFocusPolicy(Qt::NoFocus);
    return box;
}

void drawOutline(QPainter& painter, const QRectF& rect, double radius, double width, const QColor& colour) {
    if (width <= 0) return;
    QPainterPath shape;
    const double half = width / 2;
    shape.addRoundedRect(rect.adjusted(half, half, -half, -half), radius - half, radius - half);
    painter.setPen(QPen(colour, width));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(shape);
}

QVBoxLayout* column(QWidget* page) {
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(18);
    return layout;
}

}  // namespace velto::studiotabs
