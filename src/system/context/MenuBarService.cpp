#include "system/context/MenuBarService.h"

#include "core/support/Clock.h"
#include "platform/KeyMonitor.h"
#include "platform/PointerMonitor.h"
#include "platform/ScreenCoordinates.h"
#include "system/context/MenuReader.h"

#include <QGuiApplication>
#include <QScreen>

#include <X11/keysym.h>

namespace velto {

MenuBarService::MenuBarService(Accessibility& accessibility, KeyMonitor& keys, PointerMonitor& pointer, Clock& clock,
                               QObject* parent)
    : QObject(parent), m_accessibility(accessibility), m_keys(keys), m_pointer(pointer), m_clock(clock) {
    connect(&m_accessibility, &Accessibility::stateChanged, this, &MenuBarService::stateChanged);
    connect(&m_keys, &KeyMonitor::keyEvent, this, &MenuBarService::keyEvent);
    connect(&m_pointer, &PointerMonitor::pointerEvent, this, &MenuBarService::pointerEvent);
}

MenuBarService::~MenuBarService() {
    m_clock.cancel(m_settle);
    // The monitors are shared and outlive this service; its hold on them ends here.
    listen(false);
    if (m_observedPID) m_accessibility.stopEvents();
}

bool MenuBarService::isTrusted() const { return m_accessibility.isTrusted(); }

void MenuBarService::refresh(qint64 pid, const QString& bundleID) {
    if (!isTrusted() || m_loading.contains(bundleID)) return;
    m_loading.insert(bundleID);
    Q_EMIT loadingChanged();
    m_accessibility.run([pid](AccessibleTree& tree) { return MenuReader::read(tree, pid); })
        .then(this, [this, bundleID](std::vector<MenuCommand> read) {
            m_loading.remove(bundleID);
            m_read.insert(bundleID);
            // An empty read (the application did not answer) keeps the list read before.
            if (!read.empty()) {
                m_commands[bundleID] = std::move(read);
                ++m_revision;
            }
            Q_EMIT loadingChanged();
            if (m_commands.count(bundleID)) Q_EMIT commandsChanged(bundleID);
        });
}

QFuture<bool> MenuBarService::perform(const QStringList& path, qint64 pid) {
    if (!isTrusted()) return QtFuture::makeReadyFuture(false);
    return m_accessibility.run([path, pid](AccessibleTree& tree) { return MenuReader::press(tree, path, pid); });
}

void MenuBarService::observe(qint64 pid, const QString& bundleID) {
    if (!isTrusted() || pid == m_observedPID) return;
    stopObserving();
    const quint64 observation = m_observation;
    m_accessibility.run([pid](AccessibleTree& tree) { return tree.application(pid, accessible::watchTimeoutMs); })
        .then(this, [this, observation, pid, bundleID](std::optional<AccessibleElement> app) {
            // Not on the bus (yet): nothing is watched, and a later call tries again.
            if (observation != m_observation || !app) return;
            m_bus = app->bus;
            m_observedPID = pid;
            m_observedBundleID = bundleID;
            m_accessibility.startEvents();
        });
}

void MenuBarService::stopObserving() {
    ++m_observation;
    if (m_observedPID) m_accessibility.stopEvents();
    m_observedPID = 0;
    m_bus.clear();
    m_item.reset();
    m_trigger.reset();
    m_closed.reset();
    listen(false);
}

void MenuBarService::stateChanged(const AccessibleElement& source, const QString& state, bool on) {
    if (m_bus.isEmpty() || source.bus != m_bus) return;
    if (state == QLatin1String("showing")) {
        if (!on) menuClosed();
        return;
    }
    if (!on || (state != QLatin1String("focused") && state != QLatin1String("selected"))) return;
    const quint64 observation = m_observation;
    m_accessibility
        .run([source](AccessibleTree& tree) {
            const AccessibleNode node = tree.describe(source, AccessibleTree::role, accessible::climbTimeoutMs);
            std::optional<QRect> extents;
            if (node.answered && MenuReader::isMenuItemRole(node.role))
                extents = tree.extents(source, accessible::climbTimeoutMs);
            return std::make_pair(node.answered && MenuReader::isMenuItemRole(node.role), extents);
        })
        .then(this, [this, observation, source](std::pair<bool, std::optional<QRect>> found) {
            if (observation != m_observation || !found.first) return;
            m_item = Item{source, found.second};
            listen(true);
        });
}

void MenuBarService::keyEvent(const KeyEvent& event) {
    if (!event.pressed) return;
    if (event.keysym == XK_Escape) {
        veto();
        return;
    }
    if (event.keysym != XK_Return && event.keysym != XK_KP_Enter) return;
    if (m_item) trigger(*m_item);
    else if (m_closed && m_clock.elapsed() - m_closed->at <= pickWindow) {
        // The menu closed on the key before the key reached us.
        const AccessibleElement item = m_closed->item;
        m_closed.reset();
        count(item);
    }
}

void MenuBarService::pointerEvent(const PointerEvent& event) {
    if (event.kind != PointerEvent::Kind::released || event.button != Qt::LeftButton) return;
    const QScreen* primary = QGuiApplication::primaryScreen();
    const QPoint at = primary ? screencoords::fromGlobal(event.location, primary->geometry()).toPoint()
                              : event.location.toPoint();
    const auto inside = [&at](const std::optional<QRect>& r) { return r && r->contains(at); };
    if (m_item && inside(m_item->extents)) {
        trigger(*m_item);
    } else if (!m_item && m_closed && inside(m_closed->extents) && m_clock.elapsed() - m_closed->at <= pickWindow) {
        const AccessibleElement item = m_closed->item;
        m_closed.reset();
        count(item);
    } else {
        veto();
    }
}

void MenuBarService::trigger(const Item& item) {
    const double now = m_clock.elapsed();
    if (m_closed && m_closed->item == item.element && now - m_closed->at <= pickWindow) {
        m_closed.reset();
        count(item.element);
        return;
    }
    m_trigger = Moment{item.element, item.extents, now};
}

void MenuBarService::menuClosed() {
    const double now = m_clock.elapsed();
    if (now < m_vetoUntil) m_item.reset();
    if (!m_item) return;
    const Item item = *m_item;
    m_item.reset();
    if (m_trigger && m_trigger->item == item.element && now - m_trigger->at <= pickWindow) {
        m_trigger.reset();
        count(item.element);
    } else {
        m_closed = Moment{item.element, item.extents, now};
    }
    settleLater();
}

void MenuBarService::veto() {
    m_vetoUntil = m_clock.elapsed() + pickWindow;
    m_item.reset();
    m_trigger.reset();
    m_closed.reset();
    settleLater();
}

void MenuBarService::count(const AccessibleElement& item) {
    const quint64 observation = m_observation;
    m_accessibility.run([item](AccessibleTree& tree) { return MenuReader::path(tree, item); })
        .then(this, [this, observation](QStringList path) {
            if (observation != m_observation || path.isEmpty() || m_observedBundleID.isEmpty()) return;
            Q_EMIT menuUsed(m_observedBundleID, path);
        });
    settleLater();
}

void MenuBarService::listen(bool on) {
    if (on) {
        m_keys.startFor(this);
        m_pointer.startFor(this);
    } else {
        m_keys.stopFor(this);
        m_pointer.stopFor(this);
    }
}

void MenuBarService::settleLater() {
    m_clock.cancel(m_settle);
    // Once no menu is open and nothing waits for a partner, the keys and the pointer go quiet.
    m_settle = m_clock.schedule(pickWindow + 0.05, [this] {
        m_settle = 0;
        if (!m_item) listen(false);
    });
}

}  // namespace velto
