#include "core/settings/AppSettings.h"

#include <type_traits>

namespace velto {

const std::vector<QString>& AppSettings::defaultHiddenHomeCards() {
    static const std::vector<QString> cards{QStringLiteral("notes"), QStringLiteral("clipboard"),
                                            QStringLiteral("system"), QStringLiteral("captures")};
    return cards;
}

const std::vector<QString>& AppSettings::radialFavoritesPreset() {
    static const std::vector<QString> preset{QStringLiteral("darkMode"),     QStringLiteral("inputSource"),
                                             QStringLiteral("desktopIcons"), QStringLiteral("dockAutoHide"),
                                             QStringLiteral("captureGroup"), QStringLiteral("hideOthers")};
    return preset;
}

const std::vector<QString>& AppSettings::defaultClipboardIgnoredBundleIDs() {
    static const std::vector<QString> ids{
        QStringLiteral("com.apple.keychainaccess"),
        QStringLiteral("com.apple.Passwords"),
        QStringLiteral("com.1password.1password"),
        QStringLiteral("com.agilebits.onepassword7"),
        QStringLiteral("com.bitwarden.desktop"),  // also Bitwarden's Flatpak id
        QStringLiteral("com.lastpass.LastPass"),
        QStringLiteral("com.dashlane.dashlanephonefinal"),
        QStringLiteral("com.keepassxc.keepassxc"),
        QStringLiteral("com.proton.pass.electron"),
        // The same password managers as desktop-file ids here: KeePassXC (Debian and Flatpak),
        // Bitwarden and 1Password (their .deb packages).
        QStringLiteral("org.keepassxc.KeePassXC"),
        QStringLiteral("bitwarden"),
        QStringLiteral("1password"),
    };
    return ids;
}

std::vector<ContextTool> AppSettings::tools(AppContextCategory category) const {
    return toolsFor(contextTools, category);
}

ContextChoices AppSettings::contextChoices() const {
    return ContextChoices{dazezAdezuEnabled, dazezAdezuIgnoredApps, appContextOverrides, contextTools};
}

NotchBehavior AppSettings::behavior() const {
    return NotchBehavior{hoverBehavior, openOnClick, closeOnMouseLeave, closeOnClickOutside};
}

namespace {

// Every stored field with its key, in declaration order. The one list behind both coding
// directions, so a field cannot be written under one name and read under another.
template <class Settings, class Visit>
    requires std::is_same_v<std::remove_const_t<Settings>, AppSettings>
void forEachField(Settings& s, Visit&& f) {
    f("schemaVersion", s.schemaVersion);
    f("openOnClick", s.openOnClick);
    f("hoverBehavior", s.hoverBehavior);
    f("hoverDelay", s.hoverDelay);
    f("closeOnMouseLeave", s.closeOnMouseLeave);
    f("closeDelay", s.closeDelay);
    f("closeOnClickOutside", s.closeOnClickOutside);
    f("toggleHotKeyEnabled", s.toggleHotKeyEnabled);
    f("toggleHotKey", s.toggleHotKey);
    f("hapticFeedback", s.hapticFeedback);
    f("showMenuBarIcon", s.showMenuBarIcon);
    f("displayMode", s.displayMode);
    f("nonNotchStyle", s.nonNotchStyle);
    f("fullscreenBehavior", s.fullscreenBehavior);
    f("theme", s.theme);
    f("accent", s.accent);
    f("panelSize", s.panelSize);
    f("animationsEnabled", s.animationsEnabled);
    f("animationSpeed", s.animationSpeed);
    f("moduleOrder", s.moduleOrder);
    f("hiddenModules", s.hiddenModules);
    f("homeCardOrder", s.homeCardOrder);
    f("hiddenHomeCards", s.hiddenHomeCards);
    f("favoriteApps", s.favoriteApps);
    f("promoteActiveHomeCards", s.promoteActiveHomeCards);
    f("radialEnabled", s.radialEnabled);
    f("radialTrigger", s.radialTrigger);
    f("radialSize", s.radialSize);
    f("radialStyle", s.radialStyle);
    f("radialShowsLabels", s.radialShowsLabels);
    f("radialContextual", s.radialContextual);
    f("radialStartRing", s.radialStartRing);
    f("radialLabelsOutside", s.radialLabelsOutside);
    f("radialRings", s.radialRings);
    f("radialFavorites", s.radialFavorites);
    f("radialFavoritesName", s.radialFavoritesName);
    f("radialHoldDelay", s.radialHoldDelay);
    f("newNoteHotKeyEnabled", s.newNoteHotKeyEnabled);
    f("newNoteHotKey", s.newNoteHotKey);
    f("clipboardHotKeyEnabled", s.clipboardHotKeyEnabled);
    f("clipboardHotKey", s.clipboardHotKey);
    f("showMediaWhenCollapsed", s.showMediaWhenCollapsed);
    f("volumeHUDEnabled", s.volumeHUDEnabled);
    f("replaceSystemVolumeHUD", s.replaceSystemVolumeHUD);
    f("volumeHUDShowsAutomaticChanges", s.volumeHUDShowsAutomaticChanges);
    f("volumeHUDStyle", s.volumeHUDStyle);
    f("eventAlertMinutes", s.eventAlertMinutes);
    f("timerSoundEnabled", s.timerSoundEnabled);
    f("pomodoro", s.pomodoro);
    f("clipboardEnabled", s.clipboardEnabled);
    f("clipboardPaused", s.clipboardPaused);
    f("clipboardMaxItems", s.clipboardMaxItems);
    f("clipboardRetentionDays", s.clipboardRetentionDays);
    f("clipboardIgnoredBundleIDs", s.clipboardIgnoredBundleIDs);
    f("shelfAutoCleanDays", s.shelfAutoCleanDays);
    f("shelfDropStorage", s.shelfDropStorage);
    f("dropStraightToShelf", s.dropStraightToShelf);
    f("capturesFolderPath", s.capturesFolderPath);
    f("screenshotFormat", s.screenshotFormat);
    f("copyScreenshotToClipboard", s.copyScreenshotToClipboard);
    f("recordSystemAudio", s.recordSystemAudio);
    f("recordMicrophone", s.recordMicrophone);
    f("studioMode", s.studioMode);
    f("studioRecordKeys", s.studioRecordKeys);
    f("studioOpenEditor", s.studioOpenEditor);
    f("mailNotifications", s.mailNotifications);
    f("mailShowsPreview", s.mailShowsPreview);
    f("mailSound", s.mailSound);
    f("dazezAdezuEnabled", s.dazezAdezuEnabled);
    f("contextTools", s.contextTools);
    f("appContextOverrides", s.appContextOverrides);
    f("dazezAdezuIgnoredApps", s.dazezAdezuIgnoredApps);
    f("dazezAdezuSides", s.dazezAdezuSides);
    f("searchHotKeyEnabled", s.searchHotKeyEnabled);
    f("searchHotKey", s.searchHotKey);
    f("activityRetentionDays", s.activityRetentionDays);
    f("hasCompletedOnboarding", s.hasCompletedOnboarding);
}

}  // namespace

Json toJson(const AppSettings& settings) {
    Json j = Json::object();
    forEachField(settings, [&j](const char* key, const auto& value) { j[key] = json::encode(value); });
    return j;
}

void fromJson(const Json& j, AppSettings& settings) {
    forEachField(settings, [&j](const char* key, auto& value) {
        value = json::field<std::remove_cvref_t<decltype(value)>>(j, key);
    });
}

}  // namespace velto
