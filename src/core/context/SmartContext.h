#pragma once

// What the toolbar offers for the application in front: its category, the profile in effect, and
// the menu commands the user runs most in it. Worked out afresh from the settings, the front
// application, the web meeting and the profile store each time a surface draws; never kept.
//
//   auto context = SmartContext::resolve(settings.settings().contextChoices(), front.frontApp(),
//                                        front.webMeeting(), profiles);
//   if (!context) return;                           // off, nothing in front, or ignored
//   for (const ProfileItem& key : context->stripItems()) ...

#include "core/context/AppContextCategory.h"
#include "core/context/AppProfile.h"
#include "core/context/ContextChoices.h"
#include "core/context/FrontApp.h"
#include "core/context/MenuUsage.h"
#include "core/context/WebMeeting.h"

#include <optional>
#include <vector>

namespace velto {

class ProfileStore;

struct SmartContext {
    FrontApp app;
    // The application's category; `meeting` while a web meeting is recognised.
    AppContextCategory category = AppContextCategory::general;
    AppProfile profile;
    // The profile is the application's own (stored, built-in, or the meeting's), not only its
    // category's tools.
    bool hasOwnProfile = false;
    // Keys of the most used menu commands, most used first; at most kLearned.
    std::vector<ProfileItem> learned;

    static constexpr std::size_t kLearned = 6;
    // Keys of the category's tools and learned keys the strip shows without an own profile.
    static constexpr std::size_t kStripPart = 4;

    // None when the toolbar is off, nothing is known to be in front, or the front application is
    // on the ignore list (exact id). A recognised meeting wins over every profile, the browser's
    // own included, and brings no learned keys; else the store's profile for the application;
    // else the category's tools as set in the settings.
    static std::optional<SmartContext> resolve(const ContextChoices& choices, const std::optional<FrontApp>& front,
                                               const std::optional<WebMeeting>& meeting, const ProfileStore& profiles);

    // The key for a learned menu command: id "m:" and the path, titled by its last title, with a
    // symbol guessed from it.
    static ProfileItem learnedItem(const MenuUsage::Entry& entry);

    // With an own profile its pinned keys (the caller caps them); otherwise the profile's first 4
    // keys and then the first 4 learned ones.
    std::vector<ProfileItem> stripItems() const;
};

}  // namespace velto
