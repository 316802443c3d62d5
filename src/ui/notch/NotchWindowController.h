#pragma once

#include "core/geometry/ScreenDescriptor.h"
#include "core/support/Clock.h"
#include "ui/notch/NotchViewModel.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <set>

class QKeyEvent;
class QWindow;

namespace velto {

class FixedSpace;
class MenuTracker;
class NotchContainerView;
class NotchOutlineView;
class NotchPanel;
class NotchRootViews;
class PointerMonitor;

// What a notch window needs of the window system besides the view model's services.
struct NotchWindowEnvironment {
    PointerMonitor* pointer = nullptr;    // where the pointer is now (required)
    FixedSpace* fixedSpace = nullptr;     // none: the standard mode
    MenuTracker* menus = nullptr;         // none: menus are not watched
    // The primary screen's geometry in Qt's coordinates (required).
    std::function<QRectF()> primaryGeometry;
    // Makes the notch's root view (none: the bare outline, NotchOutlineView).
    NotchRootViews* rootViews = nullptr;
};

// A shortcut of the open panel.
struct PanelKeyCommand {
    enum class Kind { close, openSettings, adjacentModule, homePage, selectModule };
    Kind kind;
    int value = 0;  // the step, the direction or the module index
    bool operator==(const PanelKeyCommand&) const = default;
};

// Everything that shows the notch on one display: the panel, its container, the view model and
// the root view. It decides what counts as inside the notch, when the hover and close delays
// run out, what counts as a click outside, when the panel lets the pointer through and when it
// may take the keyboard; it turns all of that into events for the view model. Main thread.
class NotchWindowController : public QObject {
    Q_OBJECT
public:
    static constexpr double previewCloseDelay = 0.18;
    static constexpr double dragExitDelay = 0.22;
    static constexpr double dragEndDelay = 0.3;
    static constexpr double menuGrace = 0.8;
    static constexpr double menuCloseDelay = 1.0;
    static constexpr double spaceGuardInterval = 2.0;

    NotchWindowController(const ScreenDescriptor& screen, NotchDependencies dependencies,
                          NotchWindowEnvironment environment);
    ~NotchWindowController() override;

    NotchViewModel& model() { return *m_model; }
    NotchPanel& panel() { return *m_panel; }
    NotchContainerView& container() { return *m_container; }
    quint32 displayID() const { return m_model->displayID(); }

    // The coordinator shows this display's notch (not hidden by the user or a full-screen window).
    bool isVisible() const { return m_visible; }
    void setVisible(bool visible) { m_visible = visible; }
    bool pointerInside() const { return m_pointerInside; }
    int menuDepth() const { return m_menuDepth; }

    // Pointer positions are global, y up.
    void handleMouseMoved(Point point);
    // `window`: this application's window that took the press, none for other applications.
    void handleMouseDown(Point point, QWindow* window);
    // A drag from another application that carries, or may carry, files, links or text: over the
    // drop zone the drop target opens and the panel takes the drag. The container's enter event,
    // which sees the drag's real types, may refuse it: the drop target then closes and the notch
    // leaves that drag alone until it ends.
    void handleDrag(Point point);
    void handleDragEnded();
    // A key pressed in this panel; true when the panel used it.
    bool handleKey(const QKeyEvent& event);
    // Escape is to close this panel although the panel does not hold the keyboard: the expanded
    // panel and the drop's result name it as their way out, while the pointer (global, y up) is
    // over them, no window of the system is shown over them and the panel was not given the
    // keyboard. With the pointer elsewhere Escape is the application's the user types in.
    bool wantsEscapeFromOutside(std::optional<Point> pointer) const;

    void showPanel();
    void reassertOrder(bool repair);
    void updateMousePassthrough(std::optional<Point> point, bool forceInteractive);
    // Sets the panel to the canvas of the current layout.
    void reframe();
    // Stops every timer and closes the panel; the coordinator calls this before dropping it.
    void tearDown();

    // The drop target's zone at a point (global, y up).
    static NotchViewModel::DropZone dropZoneAt(Point point, const NotchLayoutContext& context);
    // The panel's shortcuts; `control` stands for the primary shortcut key.
    static std::optional<PanelKeyCommand> keyCommand(int key, Qt::KeyboardModifiers modifiers, bool capsLock);

private:
    // The input area of the hover zone of the moment, in window coordinates.
    QRegion hoverArea() const;
    void presentationChanged(NotchPresentation from, NotchPresentation to, NotchEvent event);
    // What the container reports, in panel coordinates (y down).
    void containerPointerMoved();
    void dragTargetChanged(bool targeted);
    void dragMovedTo(QPointF point);
    void dropReceived(const QList<DroppedItem>& items, QPointF point);
    void dragRefused();
    void menuBegan();
    void menuEnded();
    void largeHUDChanged();
    void startSpaceGuard();
    void guardTick();
    std::optional<Point> pointer() const;
    Rect canvas() const;
    bool inHoverZone(std::optional<Point> point) const;
    void cancel(Clock::TimerId& timer);
    Clock::TimerId schedule(double seconds, std::function<void()> action);

    NotchDependencies m_deps;
    NotchWindowEnvironment m_env;
    Clock& m_clock;
    std::unique_ptr<NotchPanel> m_panel;
    NotchContainerView* m_container;
    std::unique_ptr<NotchViewModel> m_model;

    bool m_pointerInside = false;
    Clock::TimerId m_hoverTask = 0;
    Clock::TimerId m_dragExitTask = 0;
    bool m_dragRefused = false;  // the container refused the drag under way
    bool m_visible = false;
    int m_menuDepth = 0;
    double m_menuGraceUntil = -1e300;
    Clock::TimerId m_spaceGuard = 0;
    std::set<Clock::TimerId> m_timers;  // every pending timer, cancelled with the controller
    bool m_tornDown = false;
};

}  // namespace velto
