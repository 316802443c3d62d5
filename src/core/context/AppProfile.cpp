#include "core/context/AppProfile.h"

#include "core/context/AppContextCategory.h"

#include <algorithm>

namespace velto {

AppProfile::AppProfile(QString id, QString name, std::vector<QString> bundleIDs, std::vector<ProfileSection> sections,
                       std::vector<ProfileWidget> widgets, std::optional<std::vector<QString>> pinned, bool isBuiltIn)
    : id(std::move(id)), name(std::move(name)), bundleIDs(std::move(bundleIDs)), sections(std::move(sections)),
      widgets(std::move(widgets)), isBuiltIn(isBuiltIn) {
    if (pinned) {
        this->pinned = std::move(*pinned);
        return;
    }
    for (const ProfileItem& item : allItems()) {
        if (this->pinned.size() == kDefaultPins) break;
        this->pinned.push_back(item.id);
    }
}

std::vector<ProfileItem> AppProfile::allItems() const {
    std::vector<ProfileItem> out;
    for (const ProfileSection& section : sections) out.insert(out.end(), section.items.begin(), section.items.end());
    return out;
}

std::vector<ProfileItem> AppProfile::pinnedItems() const {
    std::vector<ProfileItem> out;
    for (const QString& pin : pinned) {
        for (const ProfileSection& section : sections) {
            auto it = std::ranges::find(section.items, pin, &ProfileItem::id);
            if (it == section.items.end()) continue;
            out.push_back(*it);
            break;
        }
    }
    return out;
}

bool AppProfile::matches(const QString& bundleID) const {
    return std::ranges::any_of(bundleIDs, [&](const QString& entry) { return idEntryMatches(entry, bundleID); });
}

void AppProfile::togglePin(const QString& itemID) {
    if (auto it = std::ranges::find(pinned, itemID); it != pinned.end())
        pinned.erase(it);
    else
        pinned.push_back(itemID);
}

void AppProfile::removeItem(const QString& itemID) {
    for (ProfileSection& section : sections) std::erase_if(section.items, [&](const ProfileItem& i) { return i.id == itemID; });
    std::erase_if(sections, [](const ProfileSection& s) { return s.items.empty(); });
    std::erase(pinned, itemID);
}

void AppProfile::add(const ProfileItem& item, const QString& sectionTitle, bool pin) {
    const bool present = std::ranges::any_of(
        sections, [&](const ProfileSection& s) { return std::ranges::find(s.items, item.id, &ProfileItem::id) != s.items.end(); });
    if (present) {
        if (pin && std::ranges::find(pinned, item.id) == pinned.end()) pinned.push_back(item.id);
        return;
    }
    if (auto it = std::ranges::find(sections, sectionTitle, &ProfileSection::title); it != sections.end())
        it->items.push_back(item);
    else
        sections.emplace_back(sectionTitle, std::vector<ProfileItem>{item});
    if (pin) pinned.push_back(item.id);
}

Json toJson(const ProfileSection& section) {
    return Json{{"id", section.id.toStdString()}, {"title", section.title.toStdString()}, {"items", json::encode(section.items)}};
}

void fromJson(const Json& j, ProfileSection& section) {
    section.id = json::field<QString>(j, "id");
    section.title = json::field<QString>(j, "title");
    section.items = json::field<std::vector<ProfileItem>>(j, "items");
}

Json toJson(const AppProfile& profile) {
    return Json{{"id", profile.id.toStdString()},
                {"name", profile.name.toStdString()},
                {"bundleIDs", json::encode(profile.bundleIDs)},
                {"sections", json::encode(profile.sections)},
                {"widgets", json::encode(profile.widgets)},
                {"pinned", json::encode(profile.pinned)},
                {"isBuiltIn", profile.isBuiltIn}};
}

void fromJson(const Json& j, AppProfile& profile) {
    profile.id = json::field<QString>(j, "id");
    profile.name = json::field<QString>(j, "name");
    profile.bundleIDs = json::field<std::vector<QString>>(j, "bundleIDs");
    profile.sections = json::field<std::vector<ProfileSection>>(j, "sections");
    profile.widgets = json::field<std::vector<ProfileWidget>>(j, "widgets");
    profile.pinned = json::field<std::vector<QString>>(j, "pinned");
    profile.isBuiltIn = json::field<bool>(j, "isBuiltIn");
}

}  // namespace velto
