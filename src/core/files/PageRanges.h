#pragma once

#include <QString>

#include <cstdint>
#include <expected>
#include <vector>

namespace velto {

// A typed page list such as "1-3, 5, 8-" read into zero-based page indices in the typed order.
namespace PageRanges {

struct ParseError {
    enum class Kind { invalid, outOfBounds };
    Kind kind = Kind::invalid;
    QString item;           // invalid: the offending item, or the whole text when nothing was listed
    std::int64_t page = 0;  // outOfBounds: the one-based page outside 1…page count

    static ParseError invalid(QString item) { return {Kind::invalid, std::move(item), 0}; }
    static ParseError outOfBounds(std::int64_t page) { return {Kind::outOfBounds, {}, page}; }
    bool operator==(const ParseError&) const = default;
};

// Each page at most once, at its first position: "3, 1, 2" gives [2, 0, 1].
std::expected<std::vector<int>, ParseError> parse(const QString& text, int pageCount);

}  // namespace PageRanges
}  // namespace velto
