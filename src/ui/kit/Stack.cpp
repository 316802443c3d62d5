#include "ui/kit/Stack.h"

#include <QWidget>

namespace velto::kit {

Stack::Stack(QBoxLayout* layout) : m_layout(layout) {
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_cross = m_layout->direction() == QBoxLayout::LeftToRight ? Qt::AlignVCenter : Qt::AlignHCenter;
}

Stack Stack::horizontal(int spacing) {
    Stack s(new QBoxLayout(QBoxLayout::LeftToRight));
    s.m_layout->setSpacing(spacing);
    return s;
}

Stack Stack::vertical(int spacing) {
    Stack s(new QBoxLayout(QBoxLayout::TopToBottom));
    s.m_layout->setSpacing(spacing);
    return s;
}

Stack& Stack::padding(int left, int top, int right, int bottom) {
    m_layout->setContentsMargins(left, top, right, bottom);
    return *this;
}

Stack& Stack::crossAlignment(Qt::Alignment alignment) {
    m_cross = alignment;
    return *this;
}

Stack& Stack::add(QWidget* child) { return add(child, m_cross); }

Stack& Stack::add(QWidget* child, Qt::Alignment alignment) {
    m_layout->addWidget(child, 0, alignment);
    return *this;
}

Stack& Stack::add(QLayout* child) {
    m_layout->addLayout(child);
    return *this;
}

Stack& Stack::space(int points) {
    m_layout->addSpacing(points);
    return *this;
}

Stack& Stack::spring(int stretch) {
    m_layout->addStretch(stretch);
    return *this;
}

Stack& Stack::stretch(QWidget* child, int factor) {
    m_layout->setStretchFactor(child, factor);
    return *this;
}

QBoxLayout* Stack::install(QWidget* widget) {
    widget->setLayout(m_layout);
    return m_layout;
}

void frame(QWidget* widget, std::optional<int> width, std::optional<int> height) {
    if (width) widget->setFixedWidth(*width);
    if (height) widget->setFixedHeight(*height);
}

QWidget* container(QLayout* layout, QWidget* parent) {
    auto* w = new QWidget(parent);
    w->setLayout(layout);
    return w;
}

}  // namespace velto::kit
