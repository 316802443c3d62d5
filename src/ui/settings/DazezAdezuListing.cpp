#include "ui/settings/DazezAdezuListing.h"

#include "core/context/ProfileStore.h"
#include "core/settings/AppSettings.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace velto {

namespace {

int graphemes(const QString& text) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() != -1) ++count;
    return count;
}

}  // namespace

const QStringList& shortcutSymbols() {
    static const QStringList symbols{
        QStringLiteral("keyboard"),        QStringLiteral("paintbrush.pointed"), QStringLiteral("pencil.tip"),
        QStringLiteral("eraser"),          QStringLiteral("lasso"),              QStringLiteral("crop"),
        QStringLiteral("wand.and.stars"),  QStringLiteral("textformat"),         QStringLiteral("square.on.square"),
        QStringLiteral("eye"),             QStringLiteral("eye.slash"),          QStringLiteral("lock"),
        QStringLiteral("plus.magnifyingglass"), QStringLiteral("arrow.uturn.backward"), QStringLiteral("star"),
        QStringLiteral("bolt")};
    return symbols;
}

std::optional<QString> acceptedKey(const QString& typed) {
    // Three named keys are spelt with capitals; whatever case is typed, the table's spelling is kept.
    if (auto named = Shortcut::namedKeySpelling(typed)) return named;
    const QString lower = typed.toLower();
    if (Shortcut::functionKeyNumber(lower) || graphemes(lower) == 1) return lower;
    return std::nullopt;
}

KeyCombo::Modifiers editorModifiers(bool ctrl, bool alt, bool shift) {
    using M = KeyCombo::Modifiers;
    M modifiers;
    // stored form: Ctrl is kept as the command bit, as every shortcut key of a profile keeps it
    if (ctrl) modifiers |= M::command;
    if (alt) modifiers |= M::option;
    if (shift) modifiers |= M::shift;
    return modifiers;
}

std::optional<ProfileItem> shortcutItem(const QString& name, const QString& symbol, const QString& typed,
                                        KeyCombo::Modifiers modifiers) {
    const std::optional<QString> key = acceptedKey(typed);
    if (!key) return std::nullopt;
    const Shortcut shortcut(*key, modifiers);
    // A name typed only of blanks is the user's choice and is kept as typed.
    return ProfileItem(std::nullopt, name.isEmpty() ? shortcut.display() : name, symbol,
                       ProfileAction::shortcut(shortcut));
}

QString itemDetail(const ProfileItem& item) {
    if (const Shortcut* shortcut = item.action.asShortcut()) return dazez_texts::shortcutDetail + shortcut->display();
    if (const QStringList* path = item.action.asMenu()) return dazez_texts::menuDetail + path->join(dazez_texts::menuJoiner);
    if (const auto tool = item.action.asTool()) return dazez_texts::toolDetail + detail(*tool);
    return {};
}

QString profileEntry(const AppProfile& profile, bool modified) {
    return modified ? profile.name + dazez_texts::customised : profile.name;
}

QString chooseSelection(std::optional<QString>& focusProfileID, const QString& selection,
                        const std::optional<QString>& frontBundleID, const ProfileStore& profiles) {
    if (focusProfileID) {
        const QString focus = *focusProfileID;
        focusProfileID.reset();
        return focus;
    }
    if (!selection.isEmpty()) return selection;
    if (frontBundleID)
        if (const auto front = profiles.profile(*frontBundleID)) return front->id;
    return selectionAfterDeletion(profiles.all());
}

QString selectionAfterDeletion(const std::vector<AppProfile>& profiles) {
    return profiles.empty() ? QString() : profiles.front().id;
}

QString profileForApp(ProfileStore& profiles, const QString& bundleID, const QString& name) {
    if (const auto existing = profiles.profile(bundleID)) return existing->id;
    return profiles.createProfile(bundleID, name).id;
}

void addKeyToProfile(ProfileStore& profiles, const QString& profileID, const ProfileItem& item) {
    profiles.update(profileID, [&](AppProfile& p) { p.add(item, dazez_texts::myKeys, p.pinned.size() < kStripKeys); });
}

void moveStripKey(ProfileStore& profiles, const QString& profileID, int position, int step) {
    const std::vector<AppProfile> all = profiles.all();
    const auto shown = std::ranges::find(all, profileID, &AppProfile::id);
    if (shown == all.end()) return;
    const int count = int(shown->pinnedItems().size()), other = position + step;
    // Nothing past either end, so a built-in profile is not copied for a move that moves nothing.
    if (position < 0 || other < 0 || position >= count || other >= count) return;
    profiles.update(profileID, [&](AppProfile& p) {
        std::vector<QString> ids;
        for (const ProfileItem& item : p.pinnedItems()) ids.push_back(item.id);
        std::swap(ids[std::size_t(position)], ids[std::size_t(other)]);
        p.pinned = std::move(ids);
    });
}

ProfileItem toolItem(ContextTool tool) {
    return ProfileItem(std::nullopt, title(tool), symbol(tool), ProfileAction::tool(tool));
}

void editTools(AppSettings& settings, AppContextCategory category,
               const std::function<void(std::vector<ContextTool>&)>& change) {
    std::vector<ContextTool> list = settings.tools(category);
    change(list);
    settings.contextTools[json::toRawQString(category)] = std::move(list);
}

std::vector<ContextTool> addableTools(const std::vector<ContextTool>& list) {
    std::vector<ContextTool> out;
    for (ContextTool tool : allContextTools)
        if (std::ranges::find(list, tool) == list.end()) out.push_back(tool);
    return out;
}

}  // namespace velto
