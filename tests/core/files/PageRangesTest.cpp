#include "core/files/PageRanges.h"

#include <gtest/gtest.h>

using namespace velto;
using PageRanges::ParseError;

TEST(PageRanges, ListsPagesInTypedOrderOnce) {
    struct Case {
        QString text;
        int pages;
        std::vector<int> expected;
    };
    const std::vector<Case> cases{
        {"1-3, 5, 8-", 10, {0, 1, 2, 4, 7, 8, 9}},
        {"3, 1, 2", 10, {2, 0, 1}},
        {"1-3, 2", 10, {0, 1, 2}},
        {"2, 1-3", 10, {1, 0, 2}},
        {"-3", 10, {0, 1, 2}},
        {"-", 4, {0, 1, 2, 3}},
        {" 2 - 4 ", 5, {1, 2, 3}},
        {"\t+2", 5, {1}},
        {"1,,2", 5, {0, 1}},
        {"5-5", 5, {4}},
    };
    for (const auto& c : cases) {
        const auto result = PageRanges::parse(c.text, c.pages);
        ASSERT_TRUE(result) << c.text.toStdString();
        EXPECT_EQ(*result, c.expected) << c.text.toStdString();
    }
}

TEST(PageRanges, Errors) {
    struct Case {
        QString text;
        int pages;
        ParseError expected;
    };
    const std::vector<Case> cases{
        {"", 5, ParseError::invalid("")},
        {",,", 5, ParseError::invalid(",,")},
        {" , ", 5, ParseError::invalid(" , ")},
        {"2, x", 5, ParseError::invalid("x")},
        {"5-3", 5, ParseError::invalid("5-3")},
        {"1-2-3", 5, ParseError::invalid("1-2-3")},
        {" 1 - a ", 5, ParseError::invalid("1 - a")},
        {"1, ٣", 5, ParseError::invalid("٣")},
        {"99999999999999999999", 5, ParseError::invalid("99999999999999999999")},
        {"0", 5, ParseError::outOfBounds(0)},
        {"7", 5, ParseError::outOfBounds(7)},
        {"4-9", 5, ParseError::outOfBounds(6)},
        {"1", 0, ParseError::outOfBounds(1)},
        {"2-9223372036854775807", 5, ParseError::outOfBounds(6)},
        {"1, 2, 9", 5, ParseError::outOfBounds(9)},  // what came before is discarded
    };
    for (const auto& c : cases) {
        const auto result = PageRanges::parse(c.text, c.pages);
        ASSERT_FALSE(result) << c.text.toStdString();
        EXPECT_EQ(result.error(), c.expected) << c.text.toStdString();
    }
}
