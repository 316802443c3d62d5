#pragma once

// The profiles that ship with the application, and the rules that make a profile or a symbol when
// none is stored. Built once on first use, from any thread; never changed.
//
//   for (const AppProfile& p : ProfileCatalog::builtIn()) ...          // photoshop ... zoom
//   const AppProfile& keys = ProfileCatalog::profile(*meeting);          // web.meet, web.teams, web.zoom
//   AppProfile tools = ProfileCatalog::fallback(category, settings.tools(category));
//   ProfileCatalog::symbol(QStringLiteral("Salvar como…"));            // "square.and.arrow.down"

#include "core/context/AppContextCategory.h"
#include "core/context/AppProfile.h"
#include "core/context/ContextTool.h"
#include "core/context/WebMeeting.h"

#include <QString>

#include <vector>

namespace velto::ProfileCatalog {

// The ten application profiles in catalogue order: Photoshop, Illustrator, After Effects, Figma,
// the browsers, the file manager's tools, the music players, the code editors, the AI assistant
// and Zoom.
const std::vector<AppProfile>& builtIn();

// The keys of meetings held in a browser tab; no application matches them.
const AppProfile& meetWeb();
const AppProfile& teamsWeb();
const AppProfile& zoomWeb();
// The meeting's profile, by its service alone.
const AppProfile& profile(const WebMeeting& meeting);

// Undo and redo, shared by several profiles.
const std::vector<ProfileItem>& undo();

// The category's tools as a profile: id "fallback." and the category, named by the category, one
// section "Velto Deck" with one key per tool in order, the first eight pinned, no applications.
AppProfile fallback(AppContextCategory category, const std::vector<ContextTool>& tools);

// A symbol for a learned menu command, by the first keyword of a fixed table found anywhere in
// its lower-cased title; "filemenu.and.selection" when none is.
QString symbol(const QString& menuTitle);

// A tool key: the tool's title and symbol, id "t:" and its raw value.
ProfileItem toolItem(ContextTool tool);

}  // namespace velto::ProfileCatalog
