#include "ui/modules/tools/ToolsListing.h"

#include "core/context/ProfileStore.h"
#include "core/search/SearchScorer.h"

#include <algorithm>

namespace velto::ToolsListing {

int columns(std::size_t keys) { return keys <= 2 ? 2 : int((keys + 1) / 2); }

double sectionWidth(std::size_t keys) {
    const int c = columns(keys);
    return kKeyWidth * c + kGridSpacing * (c - 1) + 2 * kSectionMargin;
}

bool showsColors(const SmartContext& context) {
    const QString& id = context.app.bundleID;
    const bool adobe = id == QLatin1String("com.adobe.Photoshop") || id == QLatin1String("com.adobe.illustrator");
    const auto& widgets = context.profile.widgets;
    return adobe && std::find(widgets.begin(), widgets.end(), ProfileWidget::adobeColors) != widgets.end();
}

double contentWidth(const std::optional<SmartContext>& context) {
    if (!context) return kNoContextWidth;
    std::vector<double> cards;
    if (showsColors(*context)) cards.push_back(kColorsCardWidth);
    for (const ProfileSection& section : context->profile.sections) cards.push_back(sectionWidth(section.items.size()));
    cards.push_back(kMenuCardWidth);
    double width = 0;
    for (double w : cards) width += w;
    return width + kCardGap * double(cards.size() - 1);
}

QString profileState(const SmartContext& context, bool modified) {
    if (!context.hasOwnProfile) return QStringLiteral("sem perfil — ferramentas de ") + title(context.category).toLower();
    return modified ? tools_texts::customized : tools_texts::ready;
}

QString emptyMessage(bool toolbarEnabled) {
    return toolbarEnabled ? tools_texts::nothingInFront : tools_texts::switchedOff;
}

QString cardTitle(const QString& appName) { return QStringLiteral("Menus do ") + appName; }

QString placeholder(std::size_t commands, MenuRead read) {
    if (commands > 0) return QStringLiteral("Buscar entre %1 comandos").arg(commands);
    switch (read) {
    case MenuRead::reading: return tools_texts::readingMenus;
    case MenuRead::ended: return tools_texts::noMenus;
    case MenuRead::unavailable: return tools_texts::menusUnavailable;
    }
    return tools_texts::readingMenus;
}

QString noResult(const QString& query) { return QStringLiteral("Nenhum comando com “") + query + QStringLiteral("”."); }

std::vector<MenuCommand> search(const std::vector<MenuCommand>& commands, const QString& query) {
    const SearchScorer::Query prepared = SearchScorer::prepare(query);
    std::vector<std::pair<double, const MenuCommand*>> kept;
    if (prepared.isEmpty()) return {};
    for (const MenuCommand& command : commands)
        if (const auto score = SearchScorer::score(
                prepared, SearchScorer::fold(command.path.join(QLatin1Char(' ')), prepared.turkic)))
            kept.emplace_back(*score, &command);
    std::stable_sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<MenuCommand> results;
    for (std::size_t i = 0; i < std::min(kept.size(), kResults); ++i) results.push_back(*kept[i].second);
    return results;
}

ProfileItem commandItem(const QStringList& path) {
    return ProfileItem(std::nullopt, path.isEmpty() ? QString() : path.back(), tools_texts::commandSymbol,
                       ProfileAction::menu(path));
}

std::vector<MenuCommand> mostUsed(const SmartContext& context, const std::vector<MenuCommand>& commands) {
    std::vector<MenuCommand> rows;
    for (const ProfileItem& key : context.learned) {
        const QStringList* path = key.action.asMenu();
        if (!path) continue;
        MenuCommand row{*path, true, std::nullopt};
        for (const MenuCommand& command : commands)
            if (command.path == *path) {
                row.shortcut = command.shortcut;
                break;
            }
        rows.push_back(std::move(row));
    }
    return rows;
}

bool isInProfile(const SmartContext& context, const ProfileItem& item) {
    if (!context.hasOwnProfile) return false;
    const auto all = context.profile.allItems();
    return std::any_of(all.begin(), all.end(), [&](const ProfileItem& i) { return i.id == item.id; });
}

void pin(ProfileStore& profiles, const SmartContext& context, const ProfileItem& item) {
    const QString target = context.hasOwnProfile ? context.profile.id
                                                 : profiles.createProfile(context.app.bundleID, context.app.name).id;
    profiles.update(target, [&item](AppProfile& profile) { profile.add(item, tools_texts::menusSection, true); });
}

}  // namespace velto::ToolsListing
