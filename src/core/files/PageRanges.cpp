#include "core/files/PageRanges.h"

#include "core/support/Trimming.h"

#include <QStringList>

#include <optional>
#include <unordered_set>

namespace velto::PageRanges {

namespace {

// A decimal integer: an optional sign and ASCII digits only.
std::optional<std::int64_t> readNumber(const QString& text) {
    qsizetype i = 0;
    if (!text.isEmpty() && (text[0] == QLatin1Char('+') || text[0] == QLatin1Char('-'))) i = 1;
    if (i == text.size()) return std::nullopt;
    for (qsizetype k = i; k < text.size(); ++k)
        if (text[k] < QLatin1Char('0') || text[k] > QLatin1Char('9')) return std::nullopt;
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok, 10);
    if (!ok) return std::nullopt;
    return value;
}

}  // namespace

std::expected<std::vector<int>, ParseError> parse(const QString& text, int pageCount) {
    std::vector<int> result;
    std::unordered_set<int> seen;
    for (const QString& piece : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString item = trimmedSpaces(piece);
        if (item.isEmpty()) continue;
        const QStringList parts = item.split(QLatin1Char('-'), Qt::KeepEmptyParts);
        std::int64_t start = 0, end = 0;
        if (parts.size() == 1) {
            const auto page = readNumber(trimmedSpaces(parts[0]));
            if (!page) return std::unexpected(ParseError::invalid(item));
            start = end = *page;
        } else if (parts.size() == 2) {
            const QString first = trimmedSpaces(parts[0]), second = trimmedSpaces(parts[1]);
            const auto from = first.isEmpty() ? std::optional<std::int64_t>(1) : readNumber(first);
            const auto to = second.isEmpty() ? std::optional<std::int64_t>(pageCount) : readNumber(second);
            if (!from || !to || *to < *from) return std::unexpected(ParseError::invalid(item));
            start = *from;
            end = *to;
        } else {
            return std::unexpected(ParseError::invalid(item));
        }
        if (start < 1 || start > pageCount) return std::unexpected(ParseError::outOfBounds(start));
        // The walk stops at the first page past the count, so a huge end never loops long.
        for (std::int64_t page = start; page <= end; ++page) {
            if (page > pageCount) return std::unexpected(ParseError::outOfBounds(page));
            const int index = static_cast<int>(page - 1);
            if (seen.insert(index).second) result.push_back(index);
        }
    }
    if (result.empty()) return std::unexpected(ParseError::invalid(text));
    return result;
}

}  // namespace velto::PageRanges
