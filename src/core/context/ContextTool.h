#pragma once

#include "core/context/AppContextCategory.h"
#include "core/persistence/JsonCoding.h"

#include <QString>

#include <array>
#include <map>
#include <vector>

namespace velto {

// The built-in tools a context toolbar key can run. Stored by raw value (the case name).
enum class ContextTool {
    captureRegion,
    captureWindow,
    colorPicker,
    clipboard,
    shelf,
    newNote,
    notes,
    copyURL,
    saveLink,
    finderActions,
    compressSelection,
    timer,
    nextMeeting,
    cameraPreview,
    recordScreen,
    search,
    webShareScreen,
};

inline constexpr std::array<ContextTool, 17> allContextTools{
    ContextTool::captureRegion, ContextTool::captureWindow,     ContextTool::colorPicker,
    ContextTool::clipboard,     ContextTool::shelf,             ContextTool::newNote,
    ContextTool::notes,         ContextTool::copyURL,           ContextTool::saveLink,
    ContextTool::finderActions, ContextTool::compressSelection, ContextTool::timer,
    ContextTool::nextMeeting,   ContextTool::cameraPreview,     ContextTool::recordScreen,
    ContextTool::search,        ContextTool::webShareScreen};

template <>
struct json::EnumTable<ContextTool> {
    static constexpr std::array<std::pair<ContextTool, std::string_view>, 17> entries{{
        {ContextTool::captureRegion, "captureRegion"},
        {ContextTool::captureWindow, "captureWindow"},
        {ContextTool::colorPicker, "colorPicker"},
        {ContextTool::clipboard, "clipboard"},
        {ContextTool::shelf, "shelf"},
        {ContextTool::newNote, "newNote"},
        {ContextTool::notes, "notes"},
        {ContextTool::copyURL, "copyURL"},
        {ContextTool::saveLink, "saveLink"},
        {ContextTool::finderActions, "finderActions"},
        {ContextTool::compressSelection, "compressSelection"},
        {ContextTool::timer, "timer"},
        {ContextTool::nextMeeting, "nextMeeting"},
        {ContextTool::cameraPreview, "cameraPreview"},
        {ContextTool::recordScreen, "recordScreen"},
        {ContextTool::search, "search"},
        {ContextTool::webShareScreen, "webShareScreen"},
    }};
};

// Reading from JSON also accepts the names of earlier versions ("recipes" is finderActions);
// writing always gives the current name. Building from a raw value accepts current names only.
template <>
struct json::Decoder<ContextTool> {
    static ContextTool decode(const Json& j);
};

QString title(ContextTool tool);
QString detail(ContextTool tool);
QString symbol(ContextTool tool);

// The tools a category gets when the user has not chosen its own list.
std::vector<ContextTool> defaultContextTools(AppContextCategory category);
// The user's list for the category among `chosen` (keyed by the category's raw value) when one is
// there (an empty one included), otherwise the category's built-in list.
std::vector<ContextTool> toolsFor(const std::map<QString, std::vector<ContextTool>>& chosen,
                                  AppContextCategory category);

}  // namespace velto
