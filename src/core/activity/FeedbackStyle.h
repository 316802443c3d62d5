#pragma once

#include "core/persistence/JsonCoding.h"

namespace velto {

// The style of an activity event and of a drop action's outcome.
enum class FeedbackStyle { success, error, info };

template <>
struct json::EnumTable<FeedbackStyle> {
    static constexpr std::array<std::pair<FeedbackStyle, std::string_view>, 3> entries{
        {{FeedbackStyle::success, "success"}, {FeedbackStyle::error, "error"}, {FeedbackStyle::info, "info"}}};
};

}  // namespace velto
