#pragma once

#include "core/persistence/JsonCoding.h"

#include <QString>

#include <optional>

namespace velto {

// How a reported result is classified; the views choose tint and symbol from it.
enum class FeedbackStyle { success, error, info };

template <>
struct json::EnumTable<FeedbackStyle> {
    static constexpr std::array<std::pair<FeedbackStyle, std::string_view>, 3> entries{
        {{FeedbackStyle::success, "success"}, {FeedbackStyle::error, "error"}, {FeedbackStyle::info, "info"}}};
};

// Only the three raw values give a style.
inline std::optional<FeedbackStyle> feedbackStyle(const QString& raw) {
    return json::fromRaw<FeedbackStyle>(raw.toStdString());
}

}  // namespace velto
