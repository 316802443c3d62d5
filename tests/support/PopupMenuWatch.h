#pragma once

// The popup menus other applications show, as an assistive program learns of them. Qt lists no
// popup among an application's windows on the accessibility bus, so a menu is found by the event
// it sends as it shows.
//
//   test::AccessibilityBus bus;
//   test::PopupMenuWatch menus(bus);
//   ... right-click a text field ...
//   EXPECT_EQ(menus.nextMenu(), (QStringList{"Desfazer\tCtrl+Z", ...}));

#include "support/AccessibilityBus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QStringList>
#include <QTest>

#include <optional>

namespace velto::test {

class PopupMenuWatch : public QObject {
    Q_OBJECT
public:
    explicit PopupMenuWatch(AccessibilityBus& bus) : m_bus(bus) {
        QDBusConnection c = m_bus.dbus();
        m_connected = c.connect(QString(), QString(), QStringLiteral("org.a11y.atspi.Event.Object"),
                                QStringLiteral("StateChanged"), this, SLOT(onStateChanged(QDBusMessage)));
        // Toolkits send an event only while some listener asked the registry for it.
        registry(QStringLiteral("RegisterEvent"), {QStringLiteral("object:state-changed"), QStringList(), QString()});
    }
    ~PopupMenuWatch() override {
        registry(QStringLiteral("DeregisterEvent"), {QStringLiteral("object:state-changed")});
        m_bus.dbus().disconnect(QString(), QString(), QStringLiteral("org.a11y.atspi.Event.Object"),
                                QStringLiteral("StateChanged"), this, SLOT(onStateChanged(QDBusMessage)));
    }
    PopupMenuWatch(const PopupMenuWatch&) = delete;
    PopupMenuWatch& operator=(const PopupMenuWatch&) = delete;

    bool isListening() const { return m_connected; }

    // The items of the next popup menu that shows (separators left out), as a screen reader
    // names them; empty when none shows within `milliseconds`.
    // A menu can say it shows before its items are on the bus: they are read once there are some.
    QStringList nextMenu(int milliseconds = 8000) {
        std::optional<AccessibleRef> menu;
        QStringList items;
        QTest::qWaitFor([&] {
            while (!menu && !m_shown.isEmpty()) {
                const AccessibleRef shown = m_shown.takeFirst();
                if (m_bus.role(shown) == QLatin1String("popup menu")) menu = shown;
            }
            if (!menu) return false;
            items.clear();
            for (const AccessibleRef& child : m_bus.children(*menu))
                if (m_bus.role(child) != QLatin1String("separator")) items << m_bus.name(child);
            return !items.isEmpty();
        }, milliseconds);
        return items;
    }

private Q_SLOTS:
    void onStateChanged(const QDBusMessage& message) {
        const QVariantList args = message.arguments();
        if (args.size() >= 2 && args.at(0).toString() == QLatin1String("showing") && args.at(1).toInt() == 1)
            m_shown.append({message.service(), message.path()});
    }

private:
    void registry(const QString& method, const QVariantList& arguments) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.a11y.atspi.Registry"), QStringLiteral("/org/a11y/atspi/registry"),
            QStringLiteral("org.a11y.atspi.Registry"), method);
        call.setArguments(arguments);
        m_bus.dbus().call(call, QDBus::Block, 3000);
    }

    AccessibilityBus& m_bus;
    bool m_connected = false;
    QList<AccessibleRef> m_shown;
};

}  // namespace velto::test
