#pragma once

// The controls the studio's inspectors share: captions, buttons, check boxes, the outline of a
// chosen tile and the page's column.

#include <QCheckBox>
#include <QColor>
#include <QLabel>
#include <QPushButton>
#include <QRectF>
#include <QString>
#include <QVBoxLayout>

#include <array>
#include <cstddef>

class QPainter;

namespace velto::studiotabs {

QLabel* captionLabel(const QString& text);
QPushButton* pushButton(const QString& title, const QString& symbol, QWidget* owner);
QPushButton* destructiveButton(const QString& title, const QString& symbol, QWidget* owner);
QCheckBox* checkBox(const QString& title);
void drawOutline(QPainter& painter, const QRectF& rect, double radius, double width, const QColor& colour);
QVBoxLayout* column(QWidget* page);

template <typename Enum, std::size_t N>
int indexOf(const std::array<Enum, N>& all, Enum value) {
    for (std::size_t i = 0; i < N; ++i)
        if (all[i] == value) return int(i);
    return -1;
}

}  // namespace velto::studiotabs
