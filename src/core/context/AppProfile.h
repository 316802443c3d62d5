#pragma once

// The profile of one application or family: its keys in titled sections, the keys pinned to the
// strip beside the notch, and the extra widgets it asks for. Plain values; the editing operations
// never fail (an id that names nothing changes nothing, or is pinned all the same).
//
//   AppProfile p("custom.org.gnome.TextEditor", "Editor de texto", {"org.gnome.TextEditor"}, {}, {},
//                std::vector<QString>{}, false);
//   p.add(item, "Arquivo", /*pin=*/true);   // a new section "Arquivo" at the end, the item pinned
//   p.togglePin(item.id);                    // unpinned again
//   p.removeItem(item.id);                   // and the now empty section goes too

#include "core/context/ProfileItem.h"
#include "core/persistence/JsonCoding.h"

#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace velto {

struct ProfileSection {
    QString id;  // the title, for sections made here
    QString title;
    std::vector<ProfileItem> items;

    ProfileSection() = default;
    ProfileSection(QString title, std::vector<ProfileItem> items)
        : id(title), title(std::move(title)), items(std::move(items)) {}

    bool operator==(const ProfileSection&) const = default;
};

// An extra panel of a profile: the colour swatches of the two Adobe design applications, or the
// media keys. Stored by raw value.
enum class ProfileWidget { adobeColors, media };

template <>
struct json::EnumTable<ProfileWidget> {
    static constexpr std::array<std::pair<ProfileWidget, std::string_view>, 2> entries{{
        {ProfileWidget::adobeColors, "adobeColors"},
        {ProfileWidget::media, "media"},
    }};
};

struct AppProfile {
    QString id;    // "custom." and the application id for a profile the user made
    QString name;  // shown for the profile
    // The applications it serves: an entry ending in "." covers every id that begins with it,
    // any other must equal the id.
    std::vector<QString> bundleIDs;
    std::vector<ProfileSection> sections;
    std::vector<ProfileWidget> widgets;
    std::vector<QString> pinned;  // item ids shown on the strip, in strip order
    bool isBuiltIn = false;

    AppProfile() = default;
    // Without `pinned`, the ids of the first eight items are pinned.
    AppProfile(QString id, QString name, std::vector<QString> bundleIDs, std::vector<ProfileSection> sections,
               std::vector<ProfileWidget> widgets, std::optional<std::vector<QString>> pinned, bool isBuiltIn);

    static constexpr std::size_t kDefaultPins = 8;

    // Every section's items in order; equal ids in different sections all appear.
    std::vector<ProfileItem> allItems() const;
    // For each pinned id in order, the first item with it; ids that name no item are skipped, an
    // id pinned twice gives its item twice.
    std::vector<ProfileItem> pinnedItems() const;
    // Whether an entry of `bundleIDs` covers the application id (never for an empty list).
    bool matches(const QString& bundleID) const;

    // Removes the id's first pin, or appends it when it is not pinned.
    void togglePin(const QString& itemID);
    // Removes every item with the id, then every section left empty (also those empty before),
    // then every pin of the id.
    void removeItem(const QString& itemID);
    // An id already present leaves the sections alone (and is pinned when `pin` asks and it is
    // not); otherwise the item goes to the end of the first section with that title (exact), or
    // of a new section at the end, and is pinned when `pin` asks.
    void add(const ProfileItem& item, const QString& sectionTitle, bool pin);

    bool operator==(const AppProfile&) const = default;
};

// Every key is required; keys not listed are ignored.
Json toJson(const ProfileSection& section);
void fromJson(const Json& j, ProfileSection& section);
Json toJson(const AppProfile& profile);
void fromJson(const Json& j, AppProfile& profile);

}  // namespace velto
