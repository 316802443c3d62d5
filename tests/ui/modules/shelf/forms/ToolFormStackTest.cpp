// The two-column stack of the tool forms: how it measures and where it places its children, as one
// pure function and through the layout with real widgets.

#include "ui/modules/shelf/forms/ToolFormStack.h"

#include <QLabel>
#include <QWidget>

#include <gtest/gtest.h>

using namespace velto;
using Stack = ToolFormStack;

namespace {

Stack::HeightForWidth fixed(double h) {
    return [h](double) { return h; };
}

}  // namespace

TEST(ToolFormStack, MeasuresAndPlacesAsATable) {
    struct Case {
        const char* what;
        std::optional<double> width, height;
        std::vector<double> heights;  // the rows, then the trailing child
        QSizeF size;
        std::vector<QRectF> frames;
    };
    const std::vector<Case> cases{
        {"no width: 600 wide with 344 for the rows", std::nullopt, std::nullopt, {20, 30, 50},
         {600, 58}, {{0, 0, 344, 20}, {0, 28, 344, 30}, {360, 0, 240, 50}}},
        {"300: the rows keep 100, the bar still 240", 300.0, std::nullopt, {20, 30},
         {300, 30}, {{0, 0, 100, 20}, {60, 0, 240, 30}}},
        {"356: the gap is just 16", 356.0, std::nullopt, {10, 10}, {356, 10}, {{0, 0, 100, 10}, {116, 0, 240, 10}}},
        {"348: the rows stay 100, the gap shrinks to 8", 348.0, std::nullopt, {10, 10}, {348, 10},
         {{0, 0, 100, 10}, {108, 0, 240, 10}}},
        {"340: the columns touch", 340.0, std::nullopt, {10, 10}, {340, 10}, {{0, 0, 100, 10}, {100, 0, 240, 10}}},
        {"320: below 340 the rows run under the bar", 320.0, std::nullopt, {10, 10}, {320, 10},
         {{0, 0, 100, 10}, {80, 0, 240, 10}}},
        {"a proposed height is taken whole", 500.0, 7.0, {20, 30, 40}, {500, 7},
         {{0, 0, 244, 20}, {0, 28, 244, 30}, {260, 0, 240, 40}}},
        {"a row of no height: measured with a spacing, placed without", std::nullopt, std::nullopt, {20, 0, 30, 10},
         {600, 66}, {{0, 0, 344, 20}, {0, 28, 344, 0}, {0, 28, 344, 30}, {360, 0, 240, 10}}},
        {"one child is the trailing column", std::nullopt, std::nullopt, {44}, {600, 44}, {{360, 0, 240, 44}}},
        {"no child: nothing placed, height 0", std::nullopt, std::nullopt, {}, {600, 0}, {}},
        {"no child with a proposal", 420.0, 90.0, {}, {420, 90}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Stack::HeightForWidth> children;
        for (double h : c.heights) children.push_back(fixed(h));
        const auto a = Stack::arrange(c.width, c.height, 8, children);
        EXPECT_EQ(a.size, c.size);
        EXPECT_EQ(a.frames, c.frames);
    }
}

TEST(ToolFormStack, RowsAreAskedAtTheRowWidthAndTheBarAt240) {
    std::vector<double> asked;
    const auto record = [&asked](double h) {
        return [&asked, h](double width) {
            asked.push_back(width);
            return h;
        };
    };
    Stack::arrange(700.0, std::nullopt, 4, {record(10), record(10), record(20)});
    EXPECT_EQ(asked, (std::vector<double>{444, 444, 240}));
}

TEST(ToolFormStack, TheLayoutPlacesRealWidgets) {
    QWidget form;
    auto* stack = new ToolFormStack(8);
    auto* first = new QLabel("Nível");
    first->setFixedHeight(24);
    auto* hidden = new QLabel("oculta");
    hidden->setFixedHeight(40);
    auto* second = new QLabel("Descrição");
    second->setFixedHeight(30);
    auto* bar = new QWidget;
    bar->setFixedHeight(60);
    stack->addWidget(first);
    stack->addWidget(hidden);
    stack->addWidget(second);
    stack->addSpace();
    stack->addWidget(bar);
    form.setLayout(stack);
    hidden->hide();

    // A hidden row takes no room; the flexible space counts one spacing when measured.
    EXPECT_EQ(stack->heightForWidth(600), std::max(24 + 8 + 30 + 8 + 0, 60));
    EXPECT_EQ(stack->sizeHint(), QSize(600, 70));
    form.resize(600, 200);
    form.show();
    stack->setGeometry(QRect(0, 0, 600, 200));
    EXPECT_EQ(first->geometry(), QRect(0, 0, 344, 24));
    EXPECT_EQ(second->geometry(), QRect(0, 32, 344, 30));
    EXPECT_EQ(bar->geometry(), QRect(360, 0, 240, 60));
}
