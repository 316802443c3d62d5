#pragma once

// The session's accessibility bus as an assistive program sees it: the applications that joined
// it, their controls by accessible name and role, and a control's default action. A test drives
// another process's buttons with it the way a screen reader does. The application must join the
// bus: start it with QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1.
//
//   test::AccessibilityBus bus;
//   auto run = bus.find(QStringLiteral("Converter 2 imagens"), QStringLiteral("push button"));
//   ASSERT_TRUE(run && bus.press(*run));

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QRect>
#include <QRegularExpression>
#include <QTest>

#include <optional>

namespace velto::test {

struct AccessibleRef {
    QString service;
    QString path;
};

class AccessibilityBus {
public:
    AccessibilityBus() {
        // The bus launcher (started on demand by the session bus) names the bus's address.
        const QDBusMessage reply = QDBusConnection::sessionBus().call(
            QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                           QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress")));
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
            m_address = reply.arguments().front().toString();
    }
    ~AccessibilityBus() {
        if (m_connected) QDBusConnection::disconnectFromBus(kName);
    }
    AccessibilityBus(const AccessibilityBus&) = delete;
    AccessibilityBus& operator=(const AccessibilityBus&) = delete;

    bool isAvailable() { return connection().isConnected(); }
    // The bus itself, for listening to its events.
    QDBusConnection dbus() { return connection(); }

    // The first control named `name` (with the role `role` when given) in any application on the
    // bus, searched again until `milliseconds` pass: a control appears when its view is built.
    std::optional<AccessibleRef> find(const QString& name, const QString& role = {}, int milliseconds = 8000) {
        return findWhere([&](const QString& n) { return n == name; }, role, milliseconds);
    }
    // The same for a control whose name starts with `prefix` (a name that carries a running count).
    std::optional<AccessibleRef> findStartingWith(const QString& prefix, const QString& role = {},
                                                  int milliseconds = 8000) {
        return findWhere([&](const QString& n) { return n.startsWith(prefix); }, role, milliseconds);
    }

    // The same for a control whose name the pattern matches.
    std::optional<AccessibleRef> findMatching(const QRegularExpression& pattern, const QString& role = {},
                                              int milliseconds = 8000) {
        return findWhere([&](const QString& n) { return pattern.match(n).hasMatch(); }, role, milliseconds);
    }

    // The control's first action ("Press" for a button), as an assistive program invokes it.
    std::optional<AccessibleRef> findContaining(const QString& part, const QString& role = {}, int milliseconds = 8000) {
        return findWhere([&](const QString& n) { return n.contains(part); }, role, milliseconds);
    }

    // The control's rectangle on the screen; empty when it has none.
    QRect extents(const AccessibleRef& ref) {
        const QDBusMessage reply = call(ref, QStringLiteral("org.a11y.atspi.Component"), QStringLiteral("GetExtents"),
                                        {QVariant::fromValue(uint(0))});
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
        const QDBusArgument box = reply.arguments().front().value<QDBusArgument>();
        int x = 0, y = 0, width = 0, height = 0;
        box.beginStructure();
        box >> x >> y >> width >> height;
        box.endStructure();
        return {x, y, width, height};
    }

    bool press(const AccessibleRef& ref) {
        const QDBusMessage reply = call(ref, QStringLiteral("org.a11y.atspi.Action"), QStringLiteral("DoAction"), {0});
        return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
               reply.arguments().front().toBool();
    }

    QString name(const AccessibleRef& ref) {
        const QDBusMessage reply = call(ref, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                                        {QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("Name")});
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
        return reply.arguments().front().value<QDBusVariant>().variant().toString();
    }

    QString description(const AccessibleRef& ref) {
        const QDBusMessage reply = call(ref, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                                        {QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("Description")});
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
        return reply.arguments().front().value<QDBusVariant>().variant().toString();
    }

    // Whether the control is on screen now (its "showing" state): a hidden one stays on the bus.
    bool showing(const AccessibleRef& ref) {
        const QDBusMessage reply = call(ref, QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("GetState"));
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return false;
        const QList<uint> words = qdbus_cast<QList<uint>>(reply.arguments().front());
        constexpr uint showingBit = 1u << 25;  // ATSPI_STATE_SHOWING
        return !words.isEmpty() && (words.front() & showingBit) != 0;
    }

    QString role(const AccessibleRef& ref) {
        const QDBusMessage reply = call(ref, QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("GetRoleName"));
        return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
                   ? reply.arguments().front().toString()
                   : QString();
    }

    QList<AccessibleRef> children(const AccessibleRef& ref) {
        QList<AccessibleRef> out;
        const QDBusMessage reply = call(ref, QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("GetChildren"));
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return out;
        const QDBusArgument list = reply.arguments().front().value<QDBusArgument>();
        list.beginArray();
        while (!list.atEnd()) {
            QString service;
            QDBusObjectPath path;
            list.beginStructure();
            list >> service >> path;
            list.endStructure();
            out.append({service, path.path()});
        }
        list.endArray();
        return out;
    }

private:
    static constexpr const char* kName = "velto-test-a11y";

    QDBusConnection connection() {
        if (!m_connected && !m_address.isEmpty()) {
            m_connected = true;
            return QDBusConnection::connectToBus(m_address, kName);
        }
        return QDBusConnection(kName);
    }

    QDBusMessage call(const AccessibleRef& ref, const QString& interface, const QString& method,
                      const QVariantList& args = {}) {
        QDBusMessage message = QDBusMessage::createMethodCall(ref.service, ref.path, interface, method);
        message.setArguments(args);
        return connection().call(message, QDBus::Block, 3000);
    }

    template <class Matches>
    std::optional<AccessibleRef> findWhere(const Matches& wanted, const QString& role, int milliseconds) {
        QElapsedTimer waited;
        waited.start();
        do {
            for (const AccessibleRef& app : children({QStringLiteral("org.a11y.atspi.Registry"),
                                                      QStringLiteral("/org/a11y/atspi/accessible/root")})) {
                if (auto found = search(app, wanted, role, 0)) return found;
            }
            QTest::qWait(100);
        } while (waited.elapsed() < milliseconds);
        return std::nullopt;
    }

    // Depth-first; a deep tree stops at a depth no form reaches.
    template <class Matches>
    std::optional<AccessibleRef> search(const AccessibleRef& at, const Matches& wanted, const QString& wantedRole,
                                        int depth) {
        if (depth > 40) return std::nullopt;
        if (depth > 0 && wanted(name(at)) && (wantedRole.isEmpty() || role(at) == wantedRole)) return at;
        for (const AccessibleRef& child : children(at)) {
            if (auto found = search(child, wanted, wantedRole, depth + 1)) return found;
        }
        return std::nullopt;
    }

    QString m_address;
    bool m_connected = false;
};

}  // namespace velto::test
