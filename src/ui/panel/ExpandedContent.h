#pragma once

// The open panel: a header along the top on both sides of the notch (module tabs split by the
// room each side has, the overflow menu, the storage warning and the radial, search and settings
// buttons), the selected module's view below, and the feedback toast over the bottom.
//
//   auto* panel = new ExpandedContent(clock, settings, modules, model, model.commands(), &activity);
//   panel->setGeometryInputs({190, 32}, 1160);  // the notch, the outline's core width
//   panel->refresh();                           // after the selection or the search changed

#include "core/radial/RadialOptions.h"
#include "platform/DeviceState.h"
#include "ui/panel/StorageIssuesButton.h"
#include "ui/support/AppCommands.h"

#include <QHash>
#include <QPointer>
#include <QSizeF>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

namespace velto {

class ActivityCenter;
class BatteryBadge;
class Clock;
class HotKeyTexts;
class ModuleContext;
class ModuleOverflowButton;
class ModuleRegistry;
class ModuleTab;
class NotchModule;
class NotchTopBand;
class NotchViewModel;
class PanelSelection;
class PanelViews;
class PowerInfo;
class SettingsStore;
class Workspace;
namespace kit {
class FeedbackToast;
class NotchIconButton;
}  // namespace kit

class ExpandedContent : public QWidget {
    Q_OBJECT
public:
    // `panel` is the selection and search of the panel it lies in; `commands` open the settings,
    // the search and the radial menu, close the panel and keep it open under a window of the
    // system, and the module views get them as well. The rest may be none: `activity` (no
    // feedback toast), `workspace` (where the feedback's files are revealed), `hotKeys` (the
    // search button names its usual keys), `storage` (the header's warning never shows), `power`
    // (no battery badge), and `views` with `searched`, which make the in-panel search over that
    // view model's query (no search panel is drawn).
    ExpandedContent(Clock& clock, SettingsStore& settings, ModuleRegistry& modules, PanelSelection& panel,
                    AppCommands& commands, ActivityCenter* activity = nullptr, Workspace* workspace = nullptr,
                    const HotKeyTexts* hotKeys = nullptr, StorageIssueSources* storage = nullptr,
                    const PowerInfo* power = nullptr, PanelViews* views = nullptr, NotchViewModel* searched = nullptr,
                    QWidget* parent = nullptr);
    ~ExpandedContent() override;

    void setGeometryInputs(QSizeF notchSize, double coreWidth);
    // Re-reads everything it shows.
    void refresh();

    // --- rules ---
    struct TabLayout {
        std::vector<NotchModule*> left;
        std::vector<NotchModule*> right;
        std::vector<NotchModule*> overflow;
    };
    static constexpr double kTabRoom = 38;
    // How long the pointer rests on the radial button before the menu readies its opening.
    static constexpr double kRadialRest = 0.1;
    static TabLayout tabLayout(const std::vector<NotchModule*>& modules, const NotchModule* selected, double left,
                               double right);
    // Half of the header band beside the notch gap, less the band's padding.
    static double halfBandWidth(double coreWidth, double notchWidth);
    // Room for tabs on the left and the right (the right keeps room for the buttons).
    static std::pair<double, double> tabCapacities(double halfBandWidth, bool radialEnabled);
    static QString radialTriggerText(RadialTrigger trigger);
    static QString radialTooltip(RadialTrigger trigger);
    static QString searchTooltip(const std::optional<QString>& hotKey);
    enum class ContentKind { search, empty, failure, module };
    static ContentKind contentKind(bool isSearching, bool hasSelectedModule, bool hasFailure);

    // What is on show, for tests.
    TabLayout currentTabs() const { return m_tabs; }
    std::vector<ModuleTab*> leftTabs() const;
    std::vector<ModuleTab*> rightTabs() const;
    ModuleOverflowButton* overflowButton() const { return m_overflow; }
    StorageIssuesButton* storageButton() const { return m_storage; }
    kit::NotchIconButton* radialButton() const { return m_radial; }
    kit::NotchIconButton* searchButton() const { return m_search; }
    kit::NotchIconButton* settingsButton() const { return m_settingsButton; }
    BatteryBadge* batteryBadge() const { return m_battery; }
    NotchTopBand* header() const { return m_band; }
    ContentKind currentContent() const { return m_contentKind; }
    QWidget* contentView() const { return m_content; }
    QWidget* contentArea() const { return m_area; }
    kit::FeedbackToast* toast() const;

protected:
    void resizeEvent(QResizeEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::vector<NotchModule*> visibleModules() const;
    ModuleContext moduleContext() const;
    void refreshTabs();
    void refreshButtons();
    void refreshContent();
    void refreshToast();
    void placeToast();
    ModuleTab* tabFor(NotchModule* module, const std::vector<NotchModule*>& all, NotchModule* selected);
    void later(double seconds, std::function<void()> action);

    Clock& m_clock;
    SettingsStore& m_settings;
    ModuleRegistry& m_modules;
    PanelSelection& m_panel;
    AppCommands& m_commands;
    ActivityCenter* m_activity;
    Workspace* m_workspace;
    const HotKeyTexts* m_hotKeys;
    PanelViews* m_views;
    NotchViewModel* m_searched;
    QSizeF m_notch{190, 32};
    double m_coreWidth = 0;

    NotchTopBand* m_band;
    QWidget* m_leading;
    QWidget* m_trailing;
    QWidget* m_leftRow;
    QWidget* m_rightRow;
    ModuleOverflowButton* m_overflow;
    StorageIssuesButton* m_storage;
    kit::NotchIconButton* m_radial;
    kit::NotchIconButton* m_search;
    kit::NotchIconButton* m_settingsButton;
    BatteryBadge* m_battery;
    QHash<QString, QPointer<ModuleTab>> m_tabWidgets;
    TabLayout m_tabs;

    QWidget* m_area;
    ContentKind m_contentKind = ContentKind::empty;
    QString m_contentIdentity;
    QPointer<QWidget> m_content;
    QPointer<kit::FeedbackToast> m_toast;
};

}  // namespace velto
