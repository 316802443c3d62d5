#pragma once

#include "core/persistence/JsonCoding.h"

#include <QString>

#include <array>
#include <map>
#include <vector>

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

// The applications each category knows, by id: an entry ending in "." covers every id that begins
// with it, any other must equal the id exactly (case counts). The Mac's ids stay beside the desktop
// ids (.deb and Flatpak) of the same products; no id matches entries of two categories. `general`
// has no list.
struct KnownApplications {
    AppContextCategory category;
    std::vector<QString> entries;
};
const std::vector<KnownApplications>& knownApplications();

// The id of the AI assistant's desktop application: the last Mac entry of the code editors, and
// the one application of the assistant's built-in profile.
inline constexpr const char* kAssistantAppID = "com.anthropic.claudefordesktop";

// Whether an id entry (of this table or of a profile) covers the application id.
bool idEntryMatches(const QString& entry, const QString& bundleID);

// The category of an application: the user's override when there is one (whatever it names),
// else the first category of the table with a matching entry, else `general`.
AppContextCategory categoryFor(const QString& bundleID,
                               const std::map<QString, AppContextCategory>& overrides = {});

}  // namespace velto
