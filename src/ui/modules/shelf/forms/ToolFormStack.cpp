#include "ui/modules/shelf/forms/ToolFormStack.h"

#include <QWidget>

#include <algorithm>
#include <cmath>

namespace velto {

double ToolFormStack::rowWidth(double width) { return std::max(width - kTrailingWidth - kGap, kMinRowWidth); }

ToolFormStack::Arrangement ToolFormStack::arrange(std::optional<double> width, std::optional<double> height,
                                                  double spacing, const std::vector<HeightForWidth>& children) {
    Arrangement out;
    const double W = width.value_or(kDefaultWidth);
    if (children.empty()) {
        out.size = QSizeF(W, height.value_or(0));
        return out;
    }
    const double L = rowWidth(W);
    const std::size_t rows = children.size() - 1;

    // Measuring counts a spacing between every two rows, whatever their heights; placing gives
    // none after a row of no height.
    double measured = 0;
    double y = 0;
    for (std::size_t i = 0; i < rows; ++i) {
        const double h = std::max(0.0, children[i](L));
        if (i > 0) measured += spacing;
        measured += h;
        out.frames.emplace_back(0, y, L, h);
        y += h;
        if (h > 0) y += spacing;
    }
    const double trailing = std::max(0.0, children.back()(kTrailingWidth));
    out.frames.emplace_back(W - kTrailingWidth, 0, kTrailingWidth, trailing);
    out.size = QSizeF(W, height.value_or(std::max(measured, trailing)));
    return out;
}

ToolFormStack::ToolFormStack(double spacing, QWidget* parent) : QLayout(parent), m_spacing(spacing) {
    setContentsMargins(0, 0, 0, 0);
}

ToolFormStack::~ToolFormStack() {
    while (QLayoutItem* item = takeAt(0)) delete item;
}

void ToolFormStack::addSpace() { addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding)); }

void ToolFormStack::addItem(QLayoutItem* item) {
    m_items.append(item);
    invalidate();
}

int ToolFormStack::count() const { return int(m_items.size()); }

QLayoutItem* ToolFormStack::itemAt(int index) const { return m_items.value(index); }

QLayoutItem* ToolFormStack::takeAt(int index) {
    if (index < 0 || index >= m_items.size()) return nullptr;
    QLayoutItem* item = m_items.takeAt(index);
    invalidate();
    return item;
}

std::vector<QLayoutItem*> ToolFormStack::shown() const {
    std::vector<QLayoutItem*> out;
    for (QLayoutItem* item : m_items) {
        if (QWidget* w = item->widget(); w && w->isHidden()) continue;
        out.push_back(item);
    }
    return out;
}

std::vector<ToolFormStack::HeightForWidth> ToolFormStack::measures(const std::vector<QLayoutItem*>& items) {
    std::vector<HeightForWidth> out;
    out.reserve(items.size());
    for (QLayoutItem* item : items) {
        out.emplace_back([item](double width) -> double {
            if (item->spacerItem()) return 0;
            const int w = int(std::floor(width));
            const int h = item->hasHeightForWidth() ? item->heightForWidth(w) : item->sizeHint().height();
            return std::max(h, item->minimumSize().height());
        });
    }
    return out;
}

QSize ToolFormStack::sizeHint() const {
    const QSizeF s = arrange(std::nullopt, std::nullopt, m_spacing, measures(shown())).size;
    return QSize(int(std::ceil(s.width())), int(std::ceil(s.height())));
}

QSize ToolFormStack::minimumSize() const {
    // As narrow as the rows' smallest column allows; the height follows the width (heightForWidth).
    return QSize(int(kMinRowWidth), 0);
}

int ToolFormStack::heightForWidth(int width) const {
    return int(std::ceil(arrange(double(width), std::nullopt, m_spacing, measures(shown())).size.height()));
}

void ToolFormStack::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    const std::vector<QLayoutItem*> items = shown();
    const Arrangement a = arrange(double(rect.width()), double(rect.height()), m_spacing, measures(items));
    for (std::size_t i = 0; i < items.size(); ++i) {
        const QRectF f = a.frames[i].translated(rect.topLeft());
        const QRect frame(int(std::round(f.x())), int(std::round(f.y())), int(std::round(f.width())),
                          int(std::round(f.height())));
        // A widget gets its frame as measured: the item would cap a wrapping text of fixed
        // vertical policy at its one-line size hint, cutting its other lines.
        if (QWidget* w = items[i]->widget()) w->setGeometry(frame);
        else items[i]->setGeometry(frame);
    }
}

}  // namespace velto
