#pragma once

#include "core/context/AppContextCategory.h"
#include "core/context/ContextTool.h"

#include <QString>

#include <map>
#include <vector>

namespace velto {

// What the user chose for the toolbar, as the settings keep it (`AppSettings::contextChoices()`):
// read where it lies, for the time of one resolve.
struct ContextChoices {
    bool enabled;
    const std::vector<QString>& ignoredApps;                         // exact ids
    const std::map<QString, AppContextCategory>& overrides;           // id → category
    const std::map<QString, std::vector<ContextTool>>& tools;         // by category (toolsFor)
};

}  // namespace velto
