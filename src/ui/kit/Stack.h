#pragma once

// Stacks and frames: box layouts with exact spacing and padding, children centred across the
// stack the way the views are described.
//
//   kit::Stack::horizontal(7)                     // 7 points between neighbours
//       .padding(12, 0)                            // 12 left and right, 0 top and bottom
//       .add(symbol).add(title).add(detail)
//       .spring()                                  // takes the free room (a Spacer)
//       .install(this);                            // becomes this widget's layout
//
//   kit::Stack::vertical(7).add(icon).add(title).space(2).add(button).install(panel);
//   kit::frame(button, 28, 28);                    // fixed width and height
//   kit::frame(field, std::nullopt, 26);           // fixed height, width from the layout
//
// Hidden children take no room and no spacing, so a view shows or hides an optional element.

#include <QBoxLayout>
#include <QMargins>

#include <optional>

class QWidget;

namespace velto::kit {

class Stack {
public:
    static Stack horizontal(int spacing = 0);
    static Stack vertical(int spacing = 0);

    // Padding around the whole stack.
    Stack& padding(int all) { return padding(all, all, all, all); }
    Stack& padding(int horizontal, int vertical) { return padding(horizontal, vertical, horizontal, vertical); }
    Stack& padding(int left, int top, int right, int bottom);
    // How children sit across the stack: centred (the default), leading, trailing, or
    // Qt::Alignment() to stretch them over the stack's full breadth.
    Stack& crossAlignment(Qt::Alignment alignment);

    Stack& add(QWidget* child);
    Stack& add(QWidget* child, Qt::Alignment alignment);
    Stack& add(QLayout* child);
    // Extra fixed room after the previous child (added to the spacing).
    Stack& space(int points);
    // A flexible gap that takes the free room.
    Stack& spring(int stretch = 1);
    // Gives `child` the free room along the stack.
    Stack& stretch(QWidget* child, int factor = 1);

    QBoxLayout* layout() const { return m_layout; }
    operator QBoxLayout*() const { return m_layout; }
    // Makes the stack the layout of `widget`.
    QBoxLayout* install(QWidget* widget);

private:
    explicit Stack(QBoxLayout* layout);
    QBoxLayout* m_layout;
    Qt::Alignment m_cross;
};

// Fixed size on either axis; std::nullopt leaves that axis to the layout.
void frame(QWidget* widget, std::optional<int> width, std::optional<int> height);

// A plain transparent widget holding `layout`, for nesting stacks inside stacks.
QWidget* container(QLayout* layout, QWidget* parent = nullptr);

}  // namespace velto::kit
