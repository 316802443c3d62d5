#include "ui/notch/NotchWindowController.h"

#include "core/audio/VolumeHUDState.h"
#include "core/geometry/NotchGeometry.h"
#include "core/logging/Log.h"
#include "core/settings/SettingsStore.h"
#include "platform/FixedSpace.h"
#include "platform/PointerMonitor.h"
#include "ui/notch/DropIntake.h"
#include "ui/notch/MenuTracker.h"
#include "ui/notch/NotchRootViews.h"
#include "ui/notch/NotchContainerView.h"
#include "ui/notch/NotchCoordinates.h"
#include "ui/notch/NotchOutlineSource.h"
#include "ui/notch/NotchOutlineView.h"
#include "ui/notch/NotchPanel.h"
#include "ui/support/AppCommands.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWindow>

#include <limits>

namespace velto {

namespace {

using P = NotchPresentation;

bool isDropTarget(const P& p) { return p.is(ContextKind::dropTarget); }

// The widget class behind one of our windows, for the popover test.
QString windowClassName(QWindow* window) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->windowHandle() == window) return QString::fromLatin1(w->metaObject()->className());
    return QString::fromLatin1(window->metaObject()->className());
}

}  // namespace

NotchWindowController::NotchWindowController(const ScreenDescriptor& screen, NotchDependencies dependencies,
                                             NotchWindowEnvironment environment)
    : m_deps(std::move(dependencies)), m_env(std::move(environment)), m_clock(m_deps.clock) {
    Q_ASSERT(m_env.pointer && m_env.primaryGeometry);
    m_panel = std::make_unique<NotchPanel>();
    m_container = new NotchContainerView(m_panel.get());
    m_model = std::make_unique<NotchViewModel>(screen.displayID, NotchGeometry::metrics(screen), m_deps);

    QWidget* root = m_env.rootViews ? m_env.rootViews->makeRootView(*m_model) : new NotchOutlineView(*m_model);
    m_container->setRootView(root);
    auto* outline = qobject_cast<NotchOutlineView*>(root);
    if (!outline) outline = root->findChild<NotchOutlineView*>();
    if (outline) {
        outline->onOutlineChanged = [this](const QPainterPath& path) { m_panel->setOutline(path); };
        m_panel->setOutline(outline->outline());
    } else if (auto* source = dynamic_cast<NotchOutlineSource*>(root)) {
        source->onOutlineChanged = [this](const QPainterPath& path) { m_panel->setOutline(path); };
        m_panel->setOutline(source->currentOutline());
    }

    if (m_env.menus) {
        connect(m_env.menus, &MenuTracker::began, this, &NotchWindowController::menuBegan);
        connect(m_env.menus, &MenuTracker::ended, this, &NotchWindowController::menuEnded);
    }
    // Decided once the indicator's values have all settled.
    auto later = [this] { QMetaObject::invokeMethod(this, &NotchWindowController::largeHUDChanged, Qt::QueuedConnection); };
    connect(&m_deps.volumeHUD, &VolumeHUDState::isVisibleChanged, this, later);
    connect(&m_deps.volumeHUD, &VolumeHUDState::isLargeChanged, this, later);

    connect(m_container, &NotchContainerView::mouseMoved, this, &NotchWindowController::containerPointerMoved);
    connect(m_container, &NotchContainerView::dragTargetChanged, this, &NotchWindowController::dragTargetChanged);
    connect(m_container, &NotchContainerView::dragMoved, this, &NotchWindowController::dragMovedTo);
    connect(m_container, &NotchContainerView::dropped, this, &NotchWindowController::dropReceived);
    connect(m_container, &NotchContainerView::dragRefused, this, &NotchWindowController::dragRefused);
    m_model->onTransition = [this](P from, P to, NotchEvent event) { presentationChanged(from, to, event); };
    m_model->onTapWhileOpen = [this] {
        if (!m_model->presentation().isOpen()) return;
        m_panel->setAllowsKey(true);
        m_panel->makeKey();
    };
    connect(m_model.get(), &NotchViewModel::metricsChanged, this, &NotchWindowController::reframe);
    // A new tab or setting can change the open panel's size with no pointer move: the input area
    // follows at once, or a click on the grown part would fall to the window below.
    connect(m_model.get(), &NotchViewModel::layoutContextChanged, this, [this] {
        // Only a zone that moved asks for the pointer (a round trip to the server); an area a drag
        // opened whole stays so until the drag is done with it.
        const QRegion area = m_panel->inputArea();
        if (!m_visible || area.isEmpty() || area == QRegion(m_panel->rect()) || area == hoverArea()) return;
        updateMousePassthrough(pointer(), false);
    });

    reframe();
    startSpaceGuard();
}

NotchWindowController::~NotchWindowController() { tearDown(); }

void NotchWindowController::tearDown() {
    if (m_tornDown) return;
    m_tornDown = true;
    for (auto id : m_timers) m_clock.cancel(id);
    m_timers.clear();
    m_hoverTask = m_dragExitTask = m_spaceGuard = 0;
    m_panel->orderOut();
    m_panel->close();
}

Clock::TimerId NotchWindowController::schedule(double seconds, std::function<void()> action) {
    auto id = std::make_shared<Clock::TimerId>(0);
    *id = m_clock.schedule(seconds, [this, id, action = std::move(action)] {
        m_timers.erase(*id);
        action();
    });
    m_timers.insert(*id);
    return *id;
}

void NotchWindowController::cancel(Clock::TimerId& timer) {
    if (!timer) return;
    m_clock.cancel(timer);
    m_timers.erase(timer);
    timer = 0;
}

std::optional<Point> NotchWindowController::pointer() const {
    const auto location = m_env.pointer->pointerLocation();
    if (!location) return std::nullopt;
    return Point{location->x(), location->y()};
}

Rect NotchWindowController::canvas() const { return NotchLayout::canvasFrame(m_model->layoutContext()); }

bool NotchWindowController::inHoverZone(std::optional<Point> point) const {
    return point && notchcoords::contains(NotchLayout::hoverZone(m_model->presentation(), m_model->layoutContext()), *point);
}

void NotchWindowController::reframe() {
    const QRect frame = notchcoords::toQt(canvas(), m_env.primaryGeometry()).toRect();
    if (m_panel->geometry() != frame) m_panel->setGeometry(frame);
    m_container->setGeometry(0, 0, frame.width(), frame.height());
    // The input area is in window coordinates: it moves with the frame.
    updateMousePassthrough(pointer(), isDropTarget(m_model->presentation()));
}

void NotchWindowController::handleMouseMoved(Point point) {
    if (!m_visible) return;
    const bool inside = notchcoords::contains(
        NotchLayout::hoverTriggerZone(m_model->presentation(), m_model->layoutContext()), point);
    updateMousePassthrough(point, false);
    if (inside == m_pointerInside) return;
    m_pointerInside = inside;
    cancel(m_hoverTask);
    const AppSettings settings = m_deps.settings.settings();
    if (inside) {
        m_hoverTask = schedule(settings.hoverDelay, [this] {
            m_hoverTask = 0;
            // Haptics do nothing on this system. A notch hidden meanwhile is not opened behind
            // the user's back.
            if (m_pointerInside && m_visible) m_model->send(NotchEvent::hoverEntered);
        });
    } else {
        const double delay =
            m_model->presentation().kind() == P::Kind::preview ? previewCloseDelay : settings.closeDelay;
        m_hoverTask = schedule(delay, [this] {
            m_hoverTask = 0;
            if (m_pointerInside || m_menuDepth != 0 || m_clock.elapsed() < m_menuGraceUntil) return;
            if (!m_model->isPresentingSystemUI()) m_model->send(NotchEvent::hoverExited);
        });
    }
}

void NotchWindowController::handleMouseDown(Point point, QWindow* window) {
    if (!m_visible || window == m_panel->windowHandle()) return;
    if (m_model->presentation().kind() == P::Kind::collapsed || m_model->isPresentingSystemUI()) return;
    if (m_menuDepth != 0 || m_clock.elapsed() < m_menuGraceUntil) return;
    if (window) {
        if (window->transientParent() == m_panel->windowHandle()) return;
        if (windowClassName(window).contains(QLatin1String("Popover"))) return;
        // Menus and tool tips float above the panel.
        const Qt::WindowType type = window->type();
        if (type == Qt::Popup || type == Qt::ToolTip) return;
        if (window->modality() != Qt::NonModal) return;
    }
    const bool inside = inHoverZone(point);
    // Another application's click that landed on the notch area.
    if (!window && inside) return;
    m_model->send(NotchEvent::clickOutside);
}

void NotchWindowController::handleDrag(Point point) {
    if (!m_visible || m_dragRefused) return;
    const P presentation = m_model->presentation();
    if (notchcoords::contains(NotchLayout::dropZone(presentation, m_model->layoutContext()), point)) {
        cancel(m_dragExitTask);
        // The drag must find the window to drop on it, or to tell it its types.
        if (m_panel->inputArea() != QRegion(m_panel->rect())) updateMousePassthrough(point, true);
        if (!isDropTarget(presentation)) m_model->send(NotchEvent::dragEntered);
    } else if (isDropTarget(presentation) && !m_dragExitTask) {
        m_dragExitTask = schedule(dragExitDelay, [this] {
            m_dragExitTask = 0;
            m_model->send(NotchEvent::dragExited);
            updateMousePassthrough(pointer(), false);
        });
    }
}

void NotchWindowController::containerPointerMoved() {
    // A running pointer monitor already reports every move with no button held, over the panel
    // too, to every controller: reading the pointer again here would cost a round trip to the
    // window system per move.
    if (m_env.pointer->isRunning() && QGuiApplication::mouseButtons() == Qt::NoButton) return;
    if (auto p = pointer()) handleMouseMoved(*p);
}

void NotchWindowController::dragTargetChanged(bool targeted) {
    m_model->setDropTargeted(targeted);
    if (targeted) {
        cancel(m_dragExitTask);
        m_model->send(NotchEvent::dragEntered);
    }
}

void NotchWindowController::dragMovedTo(QPointF point) {
    const NotchViewModel::DropZone zone =
        dropZoneAt(notchcoords::fromCanvas(point, canvas()), m_model->layoutContext());
    if (zone != m_model->currentDropZone()) m_model->setDropZone(zone, kit::Animation::spring(0.18, 0.85));
}

// The drop's own path: the droplet starts where the pointer let go, and the model takes the items
// (into the shelf's folder or the tray).
void NotchWindowController::dropReceived(const QList<DroppedItem>& items, QPointF point) {
    m_model->drops().startDroplet(point, items);
    m_model->drops().receive(items);
}

void NotchWindowController::dragRefused() {
    m_dragRefused = true;
    cancel(m_dragExitTask);
    m_model->setDropTargeted(false);
    if (isDropTarget(m_model->presentation())) m_model->send(NotchEvent::dragExited);
    // Nothing of the panel stands in the drag's way to the windows below.
    updateMousePassthrough(std::nullopt, false);
}

void NotchWindowController::handleDragEnded() {
    m_dragRefused = false;
    schedule(dragEndDelay, [this] {
        if (isDropTarget(m_model->presentation())) m_model->send(NotchEvent::dragExited);
        m_model->setDropTargeted(false);
        updateMousePassthrough(pointer(), false);
    });
}

void NotchWindowController::updateMousePassthrough(std::optional<Point> point, bool forceInteractive) {
    QRegion area;
    if (forceInteractive) {
        area = QRegion(m_panel->rect());
    } else if (m_visible && point) {
        // Only the hover zone takes the pointer, so a click just beside it is never caught. The input
        // shape is the zone wherever the pointer is: the X server then sends a click in the zone to the
        // panel at once, where waiting to see the pointer arrive let a quick click fall to the window
        // below. No point (a refused drag) leaves nothing to take.
        area = hoverArea();
    }
    m_panel->setInputArea(area);
}

QRegion NotchWindowController::hoverArea() const {
    const Rect zone = NotchLayout::hoverZone(m_model->presentation(), m_model->layoutContext());
    return QRegion(notchcoords::inCanvas(zone, canvas()).toAlignedRect()).intersected(m_panel->rect());
}

std::optional<PanelKeyCommand> NotchWindowController::keyCommand(int key, Qt::KeyboardModifiers modifiers,
                                                                 bool capsLock) {
    using K = PanelKeyCommand::Kind;
    const bool exactlyCommand = !capsLock && modifiers == Qt::ControlModifier;
    const bool command = modifiers.testFlag(Qt::ControlModifier);
    switch (key) {
    case Qt::Key_Escape: return PanelKeyCommand{K::close};
    case Qt::Key_W:
        if (exactlyCommand) return PanelKeyCommand{K::close};
        break;
    case Qt::Key_Comma:
        if (exactlyCommand) return PanelKeyCommand{K::openSettings};
        break;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        if (command) return PanelKeyCommand{K::adjacentModule, modifiers.testFlag(Qt::ShiftModifier) ? -1 : 1};
        break;
    case Qt::Key_Left:
    case Qt::Key_Right:
        if (command) return PanelKeyCommand{K::homePage, key == Qt::Key_Left ? -1 : 1};
        break;
    default:
        if (key >= Qt::Key_1 && key <= Qt::Key_9 && exactlyCommand)
            return PanelKeyCommand{K::selectModule, key - Qt::Key_1};
        break;
    }
    return std::nullopt;
}

bool NotchWindowController::handleKey(const QKeyEvent& event) {
    // Caps Lock is the X11 Lock bit of the key's state.
    const bool capsLock = event.nativeModifiers() & 0x2;
    const auto command = keyCommand(event.key(), event.modifiers(), capsLock);
    if (!command) return false;
    using K = PanelKeyCommand::Kind;
    switch (command->kind) {
    case K::close: m_model->send(NotchEvent::escape); break;
    case K::openSettings:
        m_model->send(NotchEvent::dismiss);
        m_deps.commands.openSettings(std::nullopt);
        break;
    case K::adjacentModule: m_model->selectAdjacentModule(command->value); break;
    case K::homePage: m_model->requestHomePage(command->value); break;
    case K::selectModule: m_model->selectModule(command->value); break;
    }
    return true;
}

bool NotchWindowController::wantsEscapeFromOutside(std::optional<Point> pointer) const {
    if (!m_visible || m_tornDown || m_panel->isKey() || m_model->isPresentingSystemUI()) return false;
    const P p = m_model->presentation();
    return (p.kind() == P::Kind::expanded || p.is(ContextKind::dropResult)) && inHoverZone(pointer);
}

NotchViewModel::DropZone NotchWindowController::dropZoneAt(Point point, const NotchLayoutContext& context) {
    const NotchShapeSpec s = NotchLayout::shape(P::dropTarget(), context);
    const NotchMetrics& m = context.metrics;
    const double width = s.coreSize.width + 2 * s.topRadius;
    const double inset = s.topRadius + 12;
    const double minX = m.centerX + s.horizontalOffset - width / 2 + inset;
    const double zoneWidth = width - 2 * inset;
    const double d = point.x - minX;
    if (d < 101) return NotchViewModel::DropZone::airdrop;
    if (d < 207 || d >= zoneWidth - 181) return NotchViewModel::DropZone::actions;
    return NotchViewModel::DropZone::notch;
}

void NotchWindowController::presentationChanged(P from, P to, NotchEvent event) {
    Log::debug(Log::notch(), QStringLiteral("Notch %1: %2 → %3")
                                 .arg(displayID())
                                 .arg(NotchViewModel::describe(from), NotchViewModel::describe(to)));
    const auto kind = to.kind();
    if (kind == P::Kind::collapsed || kind == P::Kind::preview) {
        m_panel->setAllowsKey(false);
        if (m_panel->isKey()) {
            // Hands the keyboard back to the window that had it.
            m_panel->orderOut();
            if (m_visible) showPanel();
        }
    } else if (kind == P::Kind::expanded &&
               (event == NotchEvent::tap || event == NotchEvent::hotKey || event == NotchEvent::openRequested)) {
        if (m_model->presentation().isOpen()) {
            m_panel->setAllowsKey(true);
            m_panel->makeKey();
        }
    } else {
        m_panel->setAllowsKey(true);
    }
    if (event == NotchEvent::hotKey || event == NotchEvent::openRequested) m_pointerInside = inHoverZone(pointer());
    if (kind == P::Kind::collapsed && event != NotchEvent::hoverExited) {
        // Closed on purpose (a tool that opens a window of its own, Escape): a pending hover must
        // not open it again, and the pointer left where the panel was counts as outside until it
        // comes onto the closed notch.
        cancel(m_hoverTask);
        const auto p = pointer();
        m_pointerInside =
            p && notchcoords::contains(NotchLayout::hoverTriggerZone(to, m_model->layoutContext()), *p);
    }
    if (kind == P::Kind::collapsed) m_model->setPresentingSystemUI(false);
    updateMousePassthrough(pointer(), isDropTarget(to));
}

void NotchWindowController::showPanel() {
    m_panel->orderFront();
    if (m_env.fixedSpace && m_env.fixedSpace->isAvailable() && m_panel->windowHandle())
        m_env.fixedSpace->place(m_panel->windowHandle());
}

void NotchWindowController::reassertOrder(bool repair) {
    if (!m_visible) return;
    if (!repair) return showPanel();
    const bool fixed = m_env.fixedSpace && m_env.fixedSpace->isAvailable();
    if (m_panel->isVisible() && (fixed || m_panel->isOnActiveSpace())) return showPanel();
    m_panel->orderOut();
    m_panel->repairWindowState();
    reframe();
    showPanel();
}

void NotchWindowController::menuBegan() {
    if (m_model->presentation().kind() == P::Kind::collapsed) return;
    ++m_menuDepth;
    cancel(m_hoverTask);
}

void NotchWindowController::menuEnded() {
    if (m_menuDepth < 1) return;
    --m_menuDepth;
    m_menuGraceUntil = m_clock.elapsed() + menuGrace;
    m_pointerInside = inHoverZone(pointer());
    if (m_pointerInside) return;
    cancel(m_hoverTask);
    m_hoverTask = schedule(menuCloseDelay, [this] {
        m_hoverTask = 0;
        if (!m_pointerInside && !m_model->isPresentingSystemUI() && m_menuDepth == 0)
            m_model->send(NotchEvent::hoverExited);
    });
}

void NotchWindowController::largeHUDChanged() {
    const bool large = m_deps.volumeHUD.showsLarge();
    m_panel->setLevel(large ? NotchPanel::overlayLevel : NotchPanel::normalLevel);
}

void NotchWindowController::startSpaceGuard() {
    // Where the window manager keeps the notch on every desktop the guard would never act: no
    // timer at all, so that the idle notch does not wake for it.
    if (m_env.fixedSpace && m_env.fixedSpace->isAvailable()) return;
    m_spaceGuard = schedule(spaceGuardInterval, [this] {
        m_spaceGuard = 0;
        guardTick();
        if (!m_tornDown) startSpaceGuard();
    });
}

void NotchWindowController::guardTick() {
    if ((m_env.fixedSpace && m_env.fixedSpace->isAvailable()) || !m_visible) return;
    if (m_panel->isOnActiveSpace() && m_panel->isVisible()) return;
    Log::info(Log::notch(), QStringLiteral("Notch fora da mesa atual: recolocando"));
    reassertOrder(true);
}

}  // namespace velto
