#pragma once

// The two columns of a tool form: the option rows stacked on the left, the run controls (the last
// child) in a 240-point column at the top right, at least 16 points apart; the rows never get less
// than 100 points.
//
//   auto* stack = new ToolFormStack(8);        // 8 points between rows
//   stack->addWidget(levelRow);
//   stack->addWidget(description);
//   stack->addSpace();                          // the flexible space: a row of no height
//   stack->addWidget(runBar);                   // last: the right column
//   form->setLayout(stack);
//
// Measuring and placing are one pure function, ToolFormStack::arrange(); the layout only asks its
// children for their heights and applies the frames. Hidden children are left out altogether.

#include <QLayout>
#include <QList>
#include <QRectF>
#include <QSizeF>

#include <functional>
#include <optional>
#include <vector>

namespace velto {

class ToolFormStack : public QLayout {
    Q_OBJECT
public:
    static constexpr double kDefaultWidth = 600;
    static constexpr double kTrailingWidth = 240;
    static constexpr double kGap = 16;
    static constexpr double kMinRowWidth = 100;

    // A child's height when offered a width (height unspecified).
    using HeightForWidth = std::function<double(double width)>;

    struct Arrangement {
        // The size asked for under the proposal: the proposed width (else 600) and the proposed
        // height (else the taller column, counting one spacing between every two rows).
        QSizeF size;
        // Where each child goes inside a rectangle of that width at (0, 0), in child order: rows
        // top-down from the top-left corner (a row of no height takes no spacing), the last child
        // at the top of the right column with its own height.
        std::vector<QRectF> frames;
    };

    // Row column width for a total width: the larger of W − 240 − 16 and 100.
    static double rowWidth(double width);
    static Arrangement arrange(std::optional<double> width, std::optional<double> height, double spacing,
                               const std::vector<HeightForWidth>& children);

    explicit ToolFormStack(double spacing, QWidget* parent = nullptr);
    ~ToolFormStack() override;

    double rowSpacing() const { return m_spacing; }
    // The flexible space of the forms: a row that measures no height.
    void addSpace();

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect& rect) override;
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal | Qt::Vertical; }

private:
    std::vector<QLayoutItem*> shown() const;
    static std::vector<HeightForWidth> measures(const std::vector<QLayoutItem*>& items);

    double m_spacing;
    QList<QLayoutItem*> m_items;
};

}  // namespace velto
