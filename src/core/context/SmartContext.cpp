#include "core/context/SmartContext.h"

#include "core/context/ProfileCatalog.h"
#include "core/context/ProfileStore.h"

#include <algorithm>

namespace velto {

ProfileItem SmartContext::learnedItem(const MenuUsage::Entry& entry) {
    const QString title = entry.path.isEmpty() ? QString() : entry.path.back();
    return ProfileItem(std::nullopt, title, ProfileCatalog::symbol(title), ProfileAction::menu(entry.path));
}

std::optional<SmartContext> SmartContext::resolve(const ContextChoices& choices, const std::optional<FrontApp>& front,
                                                  const std::optional<WebMeeting>& meeting,
                                                  const ProfileStore& profiles) {
    if (!choices.enabled || !front) return std::nullopt;
    if (std::ranges::find(choices.ignoredApps, front->bundleID) != choices.ignoredApps.end())
        return std::nullopt;

    SmartContext context;
    context.app = *front;
    if (meeting) {
        context.category = AppContextCategory::meeting;
        context.profile = ProfileCatalog::profile(*meeting);
        context.hasOwnProfile = true;
        return context;
    }
    context.category = categoryFor(front->bundleID, choices.overrides);
    for (const MenuUsage::Entry& entry : profiles.usage().top(front->bundleID, kLearned))
        context.learned.push_back(learnedItem(entry));
    if (auto own = profiles.profile(front->bundleID)) {
        context.profile = std::move(*own);
        context.hasOwnProfile = true;
    } else {
        context.profile = ProfileCatalog::fallback(context.category, toolsFor(choices.tools, context.category));
    }
    return context;
}

std::vector<ProfileItem> SmartContext::stripItems() const {
    if (hasOwnProfile) return profile.pinnedItems();
    std::vector<ProfileItem> out = profile.allItems();
    if (out.size() > kStripPart) out.resize(kStripPart);
    const std::size_t learnedCount = std::min(learned.size(), kStripPart);
    out.insert(out.end(), learned.begin(), learned.begin() + std::ptrdiff_t(learnedCount));
    return out;
}

}  // namespace velto
