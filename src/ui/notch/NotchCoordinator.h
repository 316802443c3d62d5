#pragma once

#include "ui/notch/NotchViewModel.h"
#include "ui/notch/NotchWindowController.h"

#include <QObject>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace velto {

class DragMonitor;
class DragSessionWatcher;
class FullscreenDetector;
class HotKeyGrabber;
class ScreenList;
class WindowList;
struct AppSettings;
struct PointerEvent;

// The window system as the notch coordinator sees it.
struct NotchCoordinatorEnvironment {
    ScreenList* screens = nullptr;      // required
    PointerMonitor* pointer = nullptr;  // required
    DragMonitor* drag = nullptr;        // required
    WindowList* windows = nullptr;      // required: full-screen windows, desktop switches
    FixedSpace* fixedSpace = nullptr;
    MenuTracker* menus = nullptr;
    qint64 ownPid = 0;                  // our windows never count as full-screen
    // The primary screen's geometry in Qt's coordinates (required).
    std::function<QRectF()> primaryGeometry;
    // Makes each notch's root view (none: the bare outline).
    NotchRootViews* rootViews = nullptr;
    // A shelf or tray item is being dragged out of the panel (none: never).
    std::function<bool()> isDragSourceActive;
    // Watches the system for waking from sleep (default on: the login manager over D-Bus).
    bool observeWake = true;
    // Takes Escape from the desktop for an open panel that does not hold the keyboard, only while
    // the pointer is over one (none: Escape reaches a panel only once the panel holds the keyboard).
    HotKeyGrabber* escapeKeys = nullptr;
};

// Owns the notch windows of every chosen display: one controller per display, rebuilt when the
// screens, the display setting or the sleep state change; routes every pointer event and every
// key of the panels to them; hides notches under full-screen windows when asked; and opens the
// notch for the rest of the application. Main thread.
class NotchCoordinator : public QObject {
    Q_OBJECT
public:
    static constexpr double wakeDelay = 1.0;
    static constexpr double spaceChangeDelay = 1.1;
    // Another client held Escape when a panel wanted it: asked again this much later, at most
    // this many times in all, until the panel no longer wants it.
    static constexpr double escapeRetryDelay = 0.25;
    static constexpr int escapeAttempts = 4;

    // `dependencies` are what every display's view model gets.
    NotchCoordinator(NotchDependencies dependencies, NotchCoordinatorEnvironment environment,
                     QObject* parent = nullptr);
    ~NotchCoordinator() override;

    // Builds the windows and starts every observer. Called once.
    void start();

    bool isUserHidden() const { return m_userHidden; }
    void setUserHidden(bool hidden);
    // Only the flag: the status item flips it and applies visibility itself.
    void writeUserHidden(bool hidden);
    void applyVisibility();

    // Whether any display's panel is open, shown or not.
    bool isAnyPanelOpen() const;

    void open();
    void open(const QString& moduleID);
    // Closes every open panel (the `dismiss` event).
    void closePanels();
    // Keeps every open panel open until the hold ends.
    SystemWindowHold holdOpenPanels();
    // Another surface keeps Escape for itself while it is open (the radial menu): the panels leave
    // the key to it meanwhile.
    void yieldEscape(bool yielded);
    // Whether Escape is taken from the desktop for a panel now.
    bool holdsEscape() const { return m_escapeGrab != 0; }
    void openSearch();
    void openFiles(const QList<QUrl>& files);
    void toggleFromHotKey();
    // Plays the drop of a file at a point of the panel (y down from its top), for the probes.
    void debugDropAnimation(const QUrl& file, QPointF at);

    // In the order of the screens, primary first.
    std::vector<NotchWindowController*> controllers() const;
    NotchWindowController* controller(quint32 displayID) const;
    // The controller that answers the open operations.
    NotchWindowController* preferredController() const;
    FullscreenDetector& fullscreen() { return *m_fullscreen; }

    // Hands the panels' key presses to their controllers; a used key goes no further.
    bool eventFilter(QObject* watched, QEvent* event) override;

Q_SIGNALS:
    void userHiddenChanged();

private Q_SLOTS:
    void prepareForSleep(bool sleeping);

private:
    void rebuildScreens();
    void route(const PointerEvent& event);
    void settingsChanged(const AppSettings& old, const AppSettings& now);
    void applyAppearance(NotchWindowController& controller);
    void unhide();
    void makeKeyIfOpen(NotchWindowController& controller);
    // Takes Escape while a shown panel wants it from outside (the pointer over it) and no window
    // of ours has the keyboard, and gives it back at once otherwise.
    void updateEscapeGrab();
    void grabEscape();
    void escapePressed(quint32 grabID);
    Clock::TimerId schedule(double seconds, std::function<void()> action);

    NotchDependencies m_deps;
    NotchCoordinatorEnvironment m_env;
    std::vector<std::pair<quint32, std::unique_ptr<NotchWindowController>>> m_controllers;
    std::unique_ptr<DragSessionWatcher> m_drag;
    std::unique_ptr<FullscreenDetector> m_fullscreen;
    bool m_userHidden = false;
    bool m_dragStartedInPanel = false;
    bool m_started = false;
    std::set<Clock::TimerId> m_timers;
    // Where the pointer monitor last saw the pointer (global, y up).
    std::optional<Point> m_pointer;
    bool m_escapeWanted = false;
    quint32 m_escapeGrab = 0;
    bool m_escapeYielded = false;
    int m_escapeTries = 0;
    Clock::TimerId m_escapeRetry = 0;
};

}  // namespace velto
