#pragma once

#include "core/persistence/JsonCoding.h"

#include <QString>

#include <array>

namespace velto {

// The kind of application in front, which decides the built-in context tools it gets.
// Stored by its raw value (the case name), which is also its id.
enum class AppContextCategory { design, browser, finder, code, meeting, writing, general };

inline constexpr std::array<AppContextCategory, 7> allAppContextCategories{
    AppContextCategory::design,  AppContextCategory::browser, AppContextCategory::finder, AppContextCategory::code,
    AppContextCategory::meeting, AppContextCategory::writing, AppContextCategory::general};

template <>
struct json::EnumTable<AppContextCategory> {
    static constexpr std::array<std::pair<AppContextCategory, std::string_view>, 7> entries{{
        {AppContextCategory::design, "design"},
        {AppContextCategory::browser, "browser"},
        {AppContextCategory::finder, "finder"},
        {AppContextCategory::code, "code"},
        {AppContextCategory::meeting, "meeting"},
        {AppContextCategory::writing, "writing"},
        {AppContextCategory::general, "general"},
    }};
};

QString title(AppContextCategory category);
QString symbol(AppContextCategory category);

}  // namespace velto
