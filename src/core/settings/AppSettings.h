#pragma once

#include "core/context/AppContextCategory.h"
#include "core/context/ContextChoices.h"
#include "core/context/ContextTool.h"
#include "core/files/ShelfItemStorage.h"
#include "core/geometry/DisplayMode.h"
#include "core/geometry/PanelSize.h"
#include "core/input/KeyCombo.h"
#include "core/radial/RadialOptions.h"
#include "core/settings/SettingsEnums.h"
#include "core/state/NotchBehavior.h"
#include "core/timers/PomodoroConfig.h"

#include <QString>

#include <cstdint>
#include <map>
#include <vector>

namespace velto {

// The user's whole configuration. Stored in settings.json as one object whose keys are the
// field names; decoding a record is strict (every key present and valid). Tolerance of missing
// and broken keys, and migration of older records, belong to SettingsCoder.
struct AppSettings {
    static constexpr std::int64_t currentSchemaVersion = 5;
    static const std::vector<QString>& defaultHiddenHomeCards();
    static const std::vector<QString>& radialFavoritesPreset();

    std::int64_t schemaVersion = currentSchemaVersion;
    bool openOnClick = true;
    HoverBehavior hoverBehavior = HoverBehavior::expand;
    double hoverDelay = 0.12;
    bool closeOnMouseLeave = true;
    double closeDelay = 0.5;
    bool closeOnClickOutside = true;
    bool toggleHotKeyEnabled = true;
    KeyCombo toggleHotKey = KeyCombo::defaultToggle;
    bool hapticFeedback = true;
    bool showMenuBarIcon = true;
    DisplayMode displayMode = DisplayMode::automatic();
    NonNotchStyle nonNotchStyle = NonNotchStyle::pill;
    FullscreenBehavior fullscreenBehavior = FullscreenBehavior::hide;
    ThemePreference theme = ThemePreference::dark;
    AccentChoice accent = AccentChoice::silver;
    PanelSize panelSize = PanelSize::regular;
    bool animationsEnabled = true;
    AnimationSpeed animationSpeed = AnimationSpeed::normal;
    std::vector<QString> moduleOrder;
    std::vector<QString> hiddenModules;
    std::vector<QString> homeCardOrder;
    std::vector<QString> hiddenHomeCards = defaultHiddenHomeCards();
    std::vector<QString> favoriteApps;
    bool promoteActiveHomeCards = true;
    bool radialEnabled = true;
    RadialTrigger radialTrigger = RadialTrigger::fn;
    RadialSize radialSize = RadialSize::regular;
    RadialStyle radialStyle = RadialStyle::classic;
    bool radialShowsLabels = true;
    bool radialContextual = true;
    RadialRingKind radialStartRing = RadialRingKind::context;
    bool radialLabelsOutside = false;
    std::vector<RadialRingKind> radialRings{RadialRingKind::context, RadialRingKind::general, RadialRingKind::apps,
                                           RadialRingKind::music, RadialRingKind::captures};
    std::vector<QString> radialFavorites;
    QString radialFavoritesName = QStringLiteral("Meu anel");
    double radialHoldDelay = 0.18;
    bool newNoteHotKeyEnabled = true;
    KeyCombo newNoteHotKey{46, {KeyCombo::Modifiers::control, KeyCombo::Modifiers::option}};
    bool clipboardHotKeyEnabled = true;
    KeyCombo clipboardHotKey{9, {KeyCombo::Modifiers::control, KeyCombo::Modifiers::option}};
    bool showMediaWhenCollapsed = true;
    bool volumeHUDEnabled = true;
    bool replaceSystemVolumeHUD = false;
    bool volumeHUDShowsAutomaticChanges = true;
    VolumeHUDStyle volumeHUDStyle = VolumeHUDStyle::bars;
    std::int64_t eventAlertMinutes = 5;
    bool timerSoundEnabled = true;
    PomodoroConfig pomodoro;
    bool clipboardEnabled = true;
    bool clipboardPaused = false;
    std::int64_t clipboardMaxItems = 200;
    std::int64_t clipboardRetentionDays = 30;
    std::vector<QString> clipboardIgnoredBundleIDs = defaultClipboardIgnoredBundleIDs();
    std::int64_t shelfAutoCleanDays = 7;
    ShelfItemStorage shelfDropStorage = ShelfItemStorage::reference;
    bool dropStraightToShelf = false;
    QString capturesFolderPath;
    ScreenshotFileFormat screenshotFormat = ScreenshotFileFormat::png;
    bool copyScreenshotToClipboard = true;
    bool recordSystemAudio = false;
    bool recordMicrophone = false;
    bool studioMode = true;
    bool studioRecordKeys = false;
    bool studioOpenEditor = true;
    bool mailNotifications = true;
    bool mailShowsPreview = true;
    bool mailSound = false;
    bool dazezAdezuEnabled = true;
    // Keyed by the category's raw value; keys that name no category are kept but never read.
    std::map<QString, std::vector<ContextTool>> contextTools;
    // Keyed by the application's id (desktop-file id or window class on this system).
    std::map<QString, AppContextCategory> appContextOverrides;
    std::vector<QString> dazezAdezuIgnoredApps;
    DazezAdezuSides dazezAdezuSides = DazezAdezuSides::right;
    bool searchHotKeyEnabled = true;
    KeyCombo searchHotKey{40, {KeyCombo::Modifiers::control, KeyCombo::Modifiers::option}};
    std::int64_t activityRetentionDays = 7;
    bool hasCompletedOnboarding = false;

    // The user's tool list for the category when one is stored (an empty one included),
    // otherwise the category's built-in list.
    std::vector<ContextTool> tools(AppContextCategory category) const;
    // The toolbar's choices, as the front application's context is worked out from them.
    ContextChoices contextChoices() const;
    // The switches the notch state machine takes with every event.
    NotchBehavior behavior() const;

    bool operator==(const AppSettings&) const = default;

    // Password managers, in front of which copies are never recorded.
    static const std::vector<QString>& defaultClipboardIgnoredBundleIDs();
};

// All 77 keys, each under its field name; decoding needs every key and applies no defaults.
Json toJson(const AppSettings& settings);
void fromJson(const Json& j, AppSettings& settings);

}  // namespace velto
