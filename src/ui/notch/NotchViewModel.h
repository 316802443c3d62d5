#pragma once

#include "core/actions/DroppedItem.h"
#include "core/context/ProfileItem.h"
#include "core/geometry/NotchLayout.h"
#include "core/persistence/AtomicFile.h"
#include "core/state/NotchEvent.h"
#include "core/state/NotchState.h"
#include "platform/DeviceState.h"
#include "platform/DesktopPreferences.h"
#include "ui/kit/Animation.h"
#include "ui/notch/PanelSelection.h"
#include "ui/support/AppCommands.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace velto {

class ActivityCenter;
class CalendarService;
class DropDestinations;
class DropIntake;
class FileIcons;
class Workspace;
class Clock;
class HotKeyController;
class MediaService;
class ModuleRegistry;
class PowerInfo;
class NotchModule;
class SettingsStore;
class SmartContextSource;
class VolumeHUDState;
class MailBannerState;
struct ActivityEvent;
struct AppSettings;

// What one notch reads and calls of the rest of the application, shared, never owned. The
// pointers may be none; each one's meaning then is noted.
struct NotchDependencies {
    Clock& clock;
    SettingsStore& settings;
    ModuleRegistry& modules;
    ActivityCenter& activity;  // live activities, feedback, and the drop's error events
    VolumeHUDState& volumeHUD;
    AppCommands& commands;     // settings, search, radial menu; handed to modules
    // What plays; media shows beside the collapsed notch while it plays a known track.
    MediaService& media;
    // The new-mail banner's state: while it holds a message the collapsed notch makes room for it
    // and draws it.
    MailBannerState& mailBanner;
    // The front application's toolbar: its context, icon and keys.
    SmartContextSource& smart;
    // The desktop's colour scheme and motion wish.
    DesktopPreferences& desktop;
    // Where the views reveal and open files.
    Workspace& workspace;

    // The shortcuts the panel's hints name (none: the hints name no key).
    HotKeyController* hotKeys = nullptr;
    // The agenda whose next meeting the hover preview names (none: no meeting shown).
    CalendarService* calendar = nullptr;
    // The machine's battery, for the open panel's badge (none: no badge).
    PowerInfo* power = nullptr;
    // Where dropped things go (none: a favourite or a shelf entry is not added, nothing is sent,
    // and a move into the notch folder fails: the file stays where it was).
    DropDestinations* drops = nullptr;
    // The icon a dropped file flies with (none: the icon theme's icon for its type).
    const FileIcons* fileIcons = nullptr;
};

// The state of one notch panel, one per display that shows a notch. The presentation changes
// only through send(); every other field notifies only when its value changes. Main thread.
class NotchViewModel : public PanelSelection {
    Q_OBJECT
public:
    // Which part of the drop target lies under a drag.
    enum class DropZone { airdrop = 0, actions = 1, notch = 2 };
    static std::optional<DropZone> dropZone(int rawValue);

    // One flight of dropped items into the notch; equal by id alone.
    struct Droplet {
        QUuid id;
        QPointF start;  // panel coordinates, y down from the panel's top edge
        QImage image;   // null when nothing flies
        bool operator==(const Droplet& other) const { return id == other.id; }
    };

    // Beside the collapsed notch: the context keys split between the two sides.
    struct SideTools {
        std::vector<ProfileItem> left;
        std::vector<ProfileItem> right;
        bool operator==(const SideTools&) const = default;
    };

    NotchViewModel(quint32 displayID, const NotchMetrics& metrics, NotchDependencies dependencies,
                   QObject* parent = nullptr);
    ~NotchViewModel() override;

    const NotchDependencies& dependencies() const { return m_deps; }
    quint32 displayID() const { return m_displayID; }

    // The one way to change the presentation.
    void send(NotchEvent event);

    const NotchState& state() const { return m_state; }
    NotchPresentation presentation() const { return m_state.presentation; }
    // How the last change of state is to be animated (none: at once).
    const kit::Animation& stateAnimation() const { return m_stateAnimation; }
    // Monotonic seconds of the clock at the last change of presentation; none before the first.
    std::optional<double> presentationChangedAt() const { return m_presentationChangedAt; }

    const NotchMetrics& metrics() const { return m_metrics; }
    void setMetrics(const NotchMetrics& metrics);

    const QList<DroppedItem>& droppedItems() const { return m_droppedItems; }

    bool isDropTargeted() const { return m_dropTargeted; }
    void setDropTargeted(bool targeted);

    DropZone currentDropZone() const { return m_dropZone; }
    const kit::Animation& dropZoneAnimation() const { return m_dropZoneAnimation; }
    void setDropZone(DropZone zone, const kit::Animation& animation = kit::Animation::none());

    const std::optional<QString>& selectedModuleID() const { return m_selectedModuleID; }
    const kit::Animation& selectionAnimation() const { return m_selectionAnimation; }
    // The selected module among the visible ones, else the first visible one.
    NotchModule* selectedModule() const override;
    std::vector<NotchModule*> visibleModules() const;
    void selectModule(const QString& id) override;
    void selectModule(int index);
    void selectAdjacentModule(int step);

    bool isPresentingSystemUI() const { return m_presentingSystemUI; }
    void setPresentingSystemUI(bool presenting);
    // Presents a window of the system until the hold ends; holds may overlap.
    SystemWindowHold holdOpenForSystemWindow();
    // The application's commands as a view in this panel gives them: closePanel() sends this
    // panel the `dismiss` event, a hold keeps this panel open; the rest are the dependencies'.
    AppCommands& commands();

    bool isSearching() const override { return m_searching; }
    // Setting false always empties the query.
    void setSearching(bool searching);
    const QString& searchQuery() const { return m_searchQuery; }
    void setSearchQuery(const QString& query);

    const std::optional<Droplet>& droplet() const { return m_droplet; }
    int gulpSerial() const { return m_gulpSerial; }

    bool showsSmartStrip() const { return m_showsSmartStrip; }
    void setShowsSmartStrip(bool shows);
    bool sideToolsOpen() const { return m_sideToolsOpen; }
    void setSideToolsOpen(bool open);

    int homePageSerial() const { return m_homePageSerial; }
    int homePageDirection() const { return m_homePageDirection; }
    // Emits homePageRequested(direction).
    void requestHomePage(int direction);

    // Called after every change of presentation (old, new, event); the window controller sets it.
    std::function<void(NotchPresentation, NotchPresentation, NotchEvent)> onTransition;
    // Called by the root view when the notch is clicked while open.
    std::function<void()> onTapWhileOpen;

    // Derived on every read.
    NotchLayoutContext layoutContext() const;
    std::optional<CollapsedSides> collapsedSides() const;
    std::optional<SideTools> sideTools() const;
    bool showsMediaWhenCollapsed() const;
    // The rule of that: the setting is on and the player plays a known track (no player: never).
    static bool showsMedia(const AppSettings& settings, const MediaService* media);
    std::optional<double> expandedContentWidth() const;
    kit::Animation motion(bool opening) const;
    // The desktop's wishes, read through the dependencies.
    ColorScheme desktopColorScheme() const;
    bool prefersReducedMotion() const;
    kit::Animation shapeAnimation() const;

    // What happens to dropped items, and the droplet's flight.
    DropIntake& drops() { return *m_drops; }

    // The textual form of a presentation in the log.
    static QString describe(const NotchPresentation& presentation);

Q_SIGNALS:
    void stateChanged();
    void metricsChanged();
    void droppedItemsChanged();
    void dropTargetedChanged();
    void dropZoneChanged();
    void selectedModuleChanged();
    void presentingSystemUIChanged();
    void searchingChanged();
    void searchQueryChanged();
    void dropletChanged();
    void gulpSerialChanged();
    void showsSmartStripChanged();
    void sideToolsOpenChanged();
    // Anything the layout context is made of may have changed.
    void layoutContextChanged();

private:
    const AppSettings& settings() const;
    // The drop intake sets the dropped items and the droplet and counts the gulps.
    friend class DropIntake;
    void setDroppedItems(QList<DroppedItem> items);
    void setDroplet(std::optional<Droplet> droplet);
    void gulp();
    void activateSelected();
    Clock& clock() const;

    quint32 m_displayID;
    NotchMetrics m_metrics;
    NotchDependencies m_deps;
    NotchState m_state;
    kit::Animation m_stateAnimation;
    QList<DroppedItem> m_droppedItems;
    bool m_dropTargeted = false;
    DropZone m_dropZone = DropZone::actions;
    kit::Animation m_dropZoneAnimation;
    std::optional<QString> m_selectedModuleID;
    kit::Animation m_selectionAnimation;
    bool m_presentingSystemUI = false;
    int m_systemWindowHolds = 0;
    class PanelCommands;
    std::unique_ptr<PanelCommands> m_commands;
    bool m_searching = false;
    std::optional<Droplet> m_droplet;
    int m_gulpSerial = 0;
    bool m_showsSmartStrip = false;
    QString m_searchQuery;
    int m_homePageSerial = 0;
    int m_homePageDirection = 0;
    bool m_sideToolsOpen = false;
    std::optional<double> m_presentationChangedAt;
    // Last, so that it goes first: it reads the dependencies and the state above until then.
    std::unique_ptr<DropIntake> m_drops;
};

}  // namespace velto
