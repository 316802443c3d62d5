#include "ui/notch/NotchCoordinator.h"

#include "core/files/LocalFileURL.h"
#include "core/geometry/DisplaySelection.h"
#include "core/geometry/NotchGeometry.h"
#include "core/input/KeyCodes.h"
#include "core/logging/Log.h"
#include "core/settings/SettingsStore.h"
#include "platform/DragMonitor.h"
#include "platform/HotKeyGrabber.h"
#include "platform/PointerMonitor.h"
#include "platform/ScreenDescriptors.h"
#include "platform/ScreenList.h"
#include "platform/WindowList.h"
#include "system/display/DragSessionWatcher.h"
#include "system/display/FullscreenDetector.h"
#include "ui/kit/NotchPalette.h"
#include "ui/notch/DropIntake.h"
#include "ui/notch/NotchPanel.h"

#include <QApplication>
#include <QDBusConnection>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWindow>

#include <algorithm>

namespace velto {

NotchCoordinator::NotchCoordinator(NotchDependencies dependencies, NotchCoordinatorEnvironment environment,
                                   QObject* parent)
    : QObject(parent), m_deps(std::move(dependencies)), m_env(std::move(environment)) {
    Q_ASSERT(m_env.screens && m_env.pointer && m_env.drag && m_env.windows && m_env.primaryGeometry);
    m_drag = std::make_unique<DragSessionWatcher>(*m_env.drag);
    m_fullscreen = std::make_unique<FullscreenDetector>(*m_env.windows, *m_env.screens, m_deps.clock, m_env.ownPid);
}

NotchCoordinator::~NotchCoordinator() {
    for (auto id : m_timers) m_deps.clock.cancel(id);
    if (m_escapeGrab) m_env.escapeKeys->ungrab(m_escapeGrab);
    if (qApp) qApp->removeEventFilter(this);
    m_fullscreen->onChange = nullptr;
}

Clock::TimerId NotchCoordinator::schedule(double seconds, std::function<void()> action) {
    auto id = std::make_shared<Clock::TimerId>(0);
    *id = m_deps.clock.schedule(seconds, [this, id, action = std::move(action)] {
        m_timers.erase(*id);
        action();
    });
    m_timers.insert(*id);
    return *id;
}

void NotchCoordinator::start() {
    if (m_started) return;
    m_started = true;
    rebuildScreens();

    if (const auto at = m_env.pointer->pointerLocation()) m_pointer = Point{at->x(), at->y()};
    connect(m_env.pointer, &PointerMonitor::pointerEvent, this, &NotchCoordinator::route);
    // Shared with the parts that listen for a while (menu uses, the radial, recordings): their
    // stops must not silence the notch.
    m_env.pointer->startFor(this);

    qApp->installEventFilter(this);
    if (m_env.escapeKeys) {
        connect(m_env.escapeKeys, &HotKeyGrabber::activated, this, &NotchCoordinator::escapePressed);
        // A window of ours taking the keyboard gets Escape as a key of its own.
        connect(qApp, &QGuiApplication::focusWindowChanged, this, &NotchCoordinator::updateEscapeGrab);
    }

    m_fullscreen->onChange = [this](const std::set<quint32>&) { applyVisibility(); };
    m_fullscreen->start();

    connect(m_env.screens, &ScreenList::screensChanged, this, [this] {
        rebuildScreens();
        m_fullscreen->scheduleEvaluation();
    });
    if (m_env.observeWake)
        QDBusConnection::systemBus().connect(QStringLiteral("org.freedesktop.login1"),
                                             QStringLiteral("/org/freedesktop/login1"),
                                             QStringLiteral("org.freedesktop.login1.Manager"),
                                             QStringLiteral("PrepareForSleep"), this, SLOT(prepareForSleep(bool)));
    connect(m_env.windows, &WindowList::desktopChanged, this, [this] {
        schedule(spaceChangeDelay, [this] {
            for (auto* c : controllers()) c->reassertOrder(true);
        });
    });

    QPointer<NotchCoordinator> self(this);
    m_deps.settings.observe([self](const AppSettings& old, const AppSettings& now) {
        if (self) self->settingsChanged(old, now);
    });
    // Under the "system" theme the desktop switching between light and dark recolours the panels.
    connect(&m_deps.desktop, &DesktopPreferences::changed, this, [this] {
        if (m_deps.settings.settings().theme != ThemePreference::system) return;
        for (auto* c : controllers()) applyAppearance(*c);
    });
}

void NotchCoordinator::prepareForSleep(bool sleeping) {
    if (sleeping) return;
    schedule(wakeDelay, [this] {
        rebuildScreens();
        m_fullscreen->scheduleEvaluation();
    });
}

std::vector<NotchWindowController*> NotchCoordinator::controllers() const {
    std::vector<NotchWindowController*> list;
    for (const auto& [id, c] : m_controllers) list.push_back(c.get());
    return list;
}

NotchWindowController* NotchCoordinator::controller(quint32 displayID) const {
    for (const auto& [id, c] : m_controllers)
        if (id == displayID) return c.get();
    return nullptr;
}

void NotchCoordinator::rebuildScreens() {
    const AppSettings& settings = m_deps.settings.settings();
    const auto screens = descriptors(*m_env.screens);
    const auto chosen = DisplaySelection::targets(settings.displayMode, screens);
    auto isTarget = [&](quint32 id) { return std::find(chosen.begin(), chosen.end(), id) != chosen.end(); };

    std::erase_if(m_controllers, [&](auto& entry) {
        if (isTarget(entry.first)) return false;
        entry.second->tearDown();
        return true;
    });

    // Visited in the screens' order, primary first.
    std::vector<std::pair<quint32, std::unique_ptr<NotchWindowController>>> ordered;
    for (const auto& screen : screens) {
        const quint32 id = screen.displayID;
        if (!isTarget(id) || std::any_of(ordered.begin(), ordered.end(), [&](auto& e) { return e.first == id; }))
            continue;
        auto existing = std::find_if(m_controllers.begin(), m_controllers.end(),
                                     [&](auto& e) { return e.first == id && e.second; });
        if (existing != m_controllers.end()) {
            // Setting equal metrics changes nothing: the window keeps its frame.
            existing->second->model().setMetrics(NotchGeometry::metrics(screen));
            ordered.push_back(std::move(*existing));
            continue;
        }
        NotchWindowEnvironment env;
        env.pointer = m_env.pointer;
        env.fixedSpace = m_env.fixedSpace;
        env.menus = m_env.menus;
        env.primaryGeometry = m_env.primaryGeometry;
        env.rootViews = m_env.rootViews;
        auto created = std::make_unique<NotchWindowController>(screen, m_deps, std::move(env));
        applyAppearance(*created);
        connect(&created->model(), &NotchViewModel::stateChanged, this, &NotchCoordinator::updateEscapeGrab);
        connect(&created->model(), &NotchViewModel::presentingSystemUIChanged, this, &NotchCoordinator::updateEscapeGrab);
        ordered.emplace_back(id, std::move(created));
    }
    m_controllers = std::move(ordered);

    applyVisibility();
    Log::info(Log::notch(), QStringLiteral("Notch ativo em %1 tela(s)").arg(m_controllers.size()));
}

void NotchCoordinator::applyAppearance(NotchWindowController& c) {
    const AppSettings& s = m_deps.settings.settings();
    kit::installPalette(&c.panel(), kit::NotchPalette::forScheme(kit::colorScheme(s.theme, c.model().desktopColorScheme()), s.accent));
}

void NotchCoordinator::applyVisibility() {
    const AppSettings& settings = m_deps.settings.settings();
    const auto& covered = m_fullscreen->fullscreenDisplays();
    for (auto& [id, c] : m_controllers) {
        const bool allowed = settings.fullscreenBehavior == FullscreenBehavior::keepVisible || !covered.contains(id);
        const bool shown = allowed && !m_userHidden;
        if (shown == c->isVisible()) continue;
        c->setVisible(shown);
        if (shown) {
            c->showPanel();
        } else {
            c->model().send(NotchEvent::dismiss);
            c->panel().orderOut();
        }
    }
    updateEscapeGrab();
}

void NotchCoordinator::writeUserHidden(bool hidden) {
    if (m_userHidden == hidden) return;
    m_userHidden = hidden;
    Q_EMIT userHiddenChanged();
}

void NotchCoordinator::setUserHidden(bool hidden) {
    writeUserHidden(hidden);
    applyVisibility();
}

void NotchCoordinator::unhide() {
    if (!m_userHidden) return;
    writeUserHidden(false);
    applyVisibility();
}

bool NotchCoordinator::isAnyPanelOpen() const {
    return std::any_of(m_controllers.begin(), m_controllers.end(),
                       [](auto& e) { return e.second->model().presentation().isOpen(); });
}

NotchWindowController* NotchCoordinator::preferredController() const {
    if (auto screen = m_env.screens->screenUnderPointer())
        if (auto* c = controller(screen->id); c && c->isVisible()) return c;
    for (const auto& [id, c] : m_controllers)
        if (c->isVisible()) return c.get();
    return m_controllers.empty() ? nullptr : m_controllers.front().second.get();
}

void NotchCoordinator::makeKeyIfOpen(NotchWindowController& c) {
    if (!c.model().presentation().isOpen()) return;
    c.panel().setAllowsKey(true);
    c.panel().makeKey();
}

void NotchCoordinator::updateEscapeGrab() {
    if (!m_env.escapeKeys || !m_started) return;
    const auto all = controllers();
    const bool wanted = !m_escapeYielded && !QGuiApplication::focusWindow() &&
                        std::any_of(all.begin(), all.end(), [this](auto* c) { return c->wantsEscapeFromOutside(m_pointer); });
    // Asked at every pointer move: only a change reaches the window system.
    if (wanted == m_escapeWanted) return;
    m_escapeWanted = wanted;
    if (wanted) {
        m_escapeTries = 0;
        grabEscape();
        return;
    }
    if (m_escapeRetry) {
        m_deps.clock.cancel(m_escapeRetry);
        m_timers.erase(m_escapeRetry);
        m_escapeRetry = 0;
    }
    if (!m_escapeGrab) return;
    m_env.escapeKeys->ungrab(m_escapeGrab);
    m_escapeGrab = 0;
    Log::debug(Log::notch(), QStringLiteral("Esc devolvido"));
}

void NotchCoordinator::grabEscape() {
    ++m_escapeTries;
    const auto grabbed = m_env.escapeKeys->grab(keycodes::escape, 0);
    if (grabbed) {
        m_escapeGrab = *grabbed;
        Log::debug(Log::notch(), QStringLiteral("Esc tomado para o painel aberto"));
        return;
    }
    Log::debug(Log::notch(), QStringLiteral("Esc não pôde ser tomado para o painel (código %1)").arg(grabbed.error().code));
    // Another client keeps it for a moment (a menu that swallows its release): asked again a few
    // times; a client that keeps it longer keeps it until the pointer comes over a panel again.
    if (grabbed.error().kind != HotKeyFailure::Kind::alreadyTaken || m_escapeTries >= escapeAttempts) return;
    m_escapeRetry = schedule(escapeRetryDelay, [this] {
        m_escapeRetry = 0;
        if (m_escapeWanted && !m_escapeGrab) grabEscape();
    });
}

void NotchCoordinator::escapePressed(quint32 grabID) {
    if (!m_escapeGrab || grabID != m_escapeGrab) return;
    for (auto* c : controllers())
        if (c->wantsEscapeFromOutside(m_pointer)) c->model().send(NotchEvent::escape);
}

void NotchCoordinator::yieldEscape(bool yielded) {
    if (m_escapeYielded == yielded) return;
    m_escapeYielded = yielded;
    updateEscapeGrab();
}

void NotchCoordinator::closePanels() {
    for (const auto& [id, c] : m_controllers)
        if (c->model().presentation().isOpen()) c->model().send(NotchEvent::dismiss);
}

SystemWindowHold NotchCoordinator::holdOpenPanels() {
    std::vector<SystemWindowHold> holds;
    for (const auto& [id, c] : m_controllers)
        if (c->model().presentation().isOpen()) holds.push_back(c->model().holdOpenForSystemWindow());
    if (holds.empty()) return {};
    return SystemWindowHold::releasing([holds = std::make_shared<std::vector<SystemWindowHold>>(std::move(holds))] {
        holds->clear();
    });
}

void NotchCoordinator::open() {
    unhide();
    if (auto* c = preferredController()) c->model().send(NotchEvent::openRequested);
}

void NotchCoordinator::open(const QString& moduleID) {
    unhide();
    auto* c = preferredController();
    if (!c) return;
    c->model().selectModule(moduleID);
    c->model().send(NotchEvent::openRequested);
    makeKeyIfOpen(*c);
}

void NotchCoordinator::openSearch() {
    unhide();
    auto* c = preferredController();
    if (!c) return;
    c->model().setSearching(true);
    c->model().send(NotchEvent::openRequested);
    makeKeyIfOpen(*c);
}

void NotchCoordinator::openFiles(const QList<QUrl>& files) {
    unhide();
    // Only files of this machine are handed on: an address is never taken for a path.
    QList<DroppedItem> items;
    for (const auto& url : files)
        if (auto file = localFileURL(url)) items << DroppedItem::file(*file);
    if (items.isEmpty()) return;
    auto* c = preferredController();
    if (!c) return;
    c->model().send(NotchEvent::dragEntered);
    c->model().setDropZone(NotchViewModel::DropZone::actions);
    c->model().drops().receive(items);
}

void NotchCoordinator::toggleFromHotKey() {
    unhide();
    auto* preferred = preferredController();
    for (auto* c : controllers())
        if (c != preferred) c->model().send(NotchEvent::dismiss);
    if (preferred) preferred->model().send(NotchEvent::hotKey);
}

void NotchCoordinator::debugDropAnimation(const QUrl& file, QPointF at) {
    auto* c = preferredController();
    if (!c) return;
    c->model().send(NotchEvent::dragEntered);
    c->model().drops().startDroplet(at, {DroppedItem::file(file)});
    QPointer<NotchViewModel> model(&c->model());
    schedule(0.05, [model] {
        if (model) model->send(NotchEvent::dismiss);
    });
}

void NotchCoordinator::route(const PointerEvent& event) {
    const Point p{event.location.x(), event.location.y()};
    // Escape is taken from the application in front only while the pointer is over an open panel.
    m_pointer = p;
    updateEscapeGrab();
    switch (event.kind) {
    case PointerEvent::Kind::moved:
        if (event.leftButtonHeld) {
            if (m_dragStartedInPanel || (m_env.isDragSourceActive && m_env.isDragSourceActive())) return;
            // A drag whose types are unknown may carry content: the panel's own enter event decides.
            if (m_drag->mouseDragged() == DragOffer::none) return;
            for (auto* c : controllers()) c->handleDrag(p);
            return;
        }
        for (auto* c : controllers()) c->handleMouseMoved(p);
        return;
    case PointerEvent::Kind::pressed: {
        if (event.button != Qt::LeftButton && event.button != Qt::RightButton) return;
        m_drag->mouseDown();
        const auto all = controllers();
        m_dragStartedInPanel = event.window && std::any_of(all.begin(), all.end(), [&](NotchWindowController* c) {
                                   return c->panel().windowHandle() == event.window;
                               });
        for (auto* c : all) c->handleMouseDown(p, event.window);
        return;
    }
    case PointerEvent::Kind::released:
        if (event.button != Qt::LeftButton) return;
        if (m_drag->mouseUp())
            for (auto* c : controllers()) c->handleDragEnded();
        return;
    }
}

bool NotchCoordinator::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
    // A field that empties itself on Esc (the search's) gets it before the panel closes.
    if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && watched->property("velto.ownsEscape").toBool())
        return false;
    QWidget* window = static_cast<QWidget*>(watched)->window();
    for (auto* c : controllers())
        if (window == &c->panel()) return c->handleKey(*static_cast<QKeyEvent*>(event));
    return false;
}

void NotchCoordinator::settingsChanged(const AppSettings& old, const AppSettings& now) {
    if (!(old.displayMode == now.displayMode)) rebuildScreens();
    if (old.panelSize != now.panelSize || old.nonNotchStyle != now.nonNotchStyle)
        for (auto* c : controllers()) c->reframe();
    if (old.fullscreenBehavior != now.fullscreenBehavior) applyVisibility();
    if (old.theme != now.theme)
        for (auto* c : controllers()) applyAppearance(*c);
}

}  // namespace velto
