#pragma once

// The menu commands of the applications in front, read in the background and kept per application
// for the life of the process; presses of a command for the toolbar's keys; and the learning of
// which commands the user picks in the watched application. Main thread.
//
// The accessibility layer tells no "item chosen": a pick is the last menu item that got the focus
// or the selection, counted when its menu closes within 0.3 s of a Return (or keypad Enter) or of a
// left-button release inside that item. Escape, or a release elsewhere, counts nothing. The keys and
// the pointer are listened to only while a menu of the watched application is open.
//
//   connect(&menus, &MenuBarService::menuUsed, &learning, &MenuLearning::record);
//   menus.observe(front.pid, front.bundleID);

#include "core/context/MenuCommand.h"
#include "platform/Accessibility.h"

#include <QFuture>
#include <QObject>
#include <QRect>
#include <QSet>
#include <QStringList>

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace velto {

class Clock;
class KeyMonitor;
class PointerMonitor;
struct KeyEvent;
struct PointerEvent;

class MenuBarService : public QObject {
    Q_OBJECT
public:
    // How close a Return or a release and the menu's closing must be to count a pick.
    static constexpr double pickWindow = 0.3;

    MenuBarService(Accessibility& accessibility, KeyMonitor& keys, PointerMonitor& pointer, Clock& clock,
                   QObject* parent = nullptr);
    ~MenuBarService() override;

    bool isTrusted() const;

    // The last non-empty read of each application.
    const std::map<QString, std::vector<MenuCommand>>& commands() const { return m_commands; }
    // Changes whenever a read replaces a list in `commands()`, for callers that keep work done on it.
    quint64 revision() const { return m_revision; }
    const QSet<QString>& loading() const { return m_loading; }
    // Whether a read of the application has ended in this process, whatever it found (an
    // application that publishes no menus, an xterm, ends with nothing).
    bool hasRead(const QString& bundleID) const { return m_read.contains(bundleID); }

    // Reads the application's menus in the background unless a read of it is running; an empty read
    // keeps what was read before.
    void refresh(qint64 pid, const QString& bundleID);
    // Presses the command; true when the press was delivered.
    QFuture<bool> perform(const QStringList& path, qint64 pid);

    // Watches the application's menu picks; nothing when untrusted or already watching the pid.
    void observe(qint64 pid, const QString& bundleID);
    void stopObserving();
    qint64 observedPID() const { return m_observedPID; }
    const QString& observedBundleID() const { return m_observedBundleID; }

Q_SIGNALS:
    // A command was picked in the watched application's menus: its id and the command's path.
    void menuUsed(const QString& bundleID, const QStringList& path);
    void commandsChanged(const QString& bundleID);
    void loadingChanged();

private:
    struct Item {
        AccessibleElement element;
        std::optional<QRect> extents;  // window-system pixels
    };
    void stateChanged(const AccessibleElement& source, const QString& state, bool on);
    void keyEvent(const KeyEvent& event);
    void pointerEvent(const PointerEvent& event);
    void menuClosed();
    void trigger(const Item& item);
    void veto();
    void count(const AccessibleElement& item);
    void listen(bool on);
    void settleLater();

    Accessibility& m_accessibility;
    KeyMonitor& m_keys;
    PointerMonitor& m_pointer;
    Clock& m_clock;
    std::map<QString, std::vector<MenuCommand>> m_commands;
    quint64 m_revision = 0;
    QSet<QString> m_loading;
    QSet<QString> m_read;

    qint64 m_observedPID = 0;
    QString m_observedBundleID;
    QString m_bus;            // the watched application's connection
    quint64 m_observation = 0;  // bumped by every observe and stop, so late answers are dropped

    std::optional<Item> m_item;  // the menu item last focused or selected
    struct Moment {
        AccessibleElement item;
        std::optional<QRect> extents;
        double at = 0;
    };
    std::optional<Moment> m_trigger;  // the last Return or release inside the item
    std::optional<Moment> m_closed;   // the last closing of a menu with an item chosen
    double m_vetoUntil = -1;
    quint64 m_settle = 0;
};

}  // namespace velto
