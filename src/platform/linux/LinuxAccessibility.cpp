#include "platform/linux/LinuxAccessibility.h"

#include "platform/linux/DBusCalls.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusVariant>

#include <algorithm>
#include <chrono>
#include <future>
#include <map>
#include <thread>

namespace velto {

namespace {

const QString kAccessible = QStringLiteral("org.a11y.atspi.Accessible");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kRegistry = QStringLiteral("org.a11y.atspi.Registry");
const QString kRootPath = QStringLiteral("/org/a11y/atspi/accessible/root");
// At most this many elements' reads are in flight at once: far below the bus's limit of pending
// replies per connection, and big enough that a level of a tree goes out in one batch.
constexpr size_t kBatch = 2048;
// Running applications join a bus a moment after it starts: for this long after our own call
// started it, an application not on it yet is waited for.
constexpr auto kJoinWindow = std::chrono::seconds(3);
constexpr auto kJoinPoll = std::chrono::milliseconds(100);

QDBusMessage message(const AccessibleElement& e, const QString& interface, const QString& method,
                     const QVariantList& args = {}) {
    QDBusMessage m = QDBusMessage::createMethodCall(e.bus, e.path, interface, method);
    if (!args.isEmpty()) m.setArguments(args);
    return m;
}

QDBusMessage propertyRead(const AccessibleElement& e, const QString& name) {
    return message(e, kProperties, QStringLiteral("Get"), {kAccessible, name});
}

QVariant unwrap(const QVariant& v) {
    if (v.userType() == qMetaTypeId<QDBusVariant>()) return v.value<QDBusVariant>().variant();
    return v;
}

AccessibleElement elementOf(const QDBusArgument& arg) {
    AccessibleElement e;
    QDBusObjectPath path;
    arg.beginStructure();
    arg >> e.bus >> path;
    arg.endStructure();
    e.path = path.path();
    return e;
}

std::optional<AccessibleElement> elementOf(const QVariant& v) {
    const QVariant plain = unwrap(v);
    if (plain.userType() != qMetaTypeId<QDBusArgument>()) return std::nullopt;
    AccessibleElement e = elementOf(plain.value<QDBusArgument>());
    if (e.isNull() || e.path == QLatin1String("/org/a11y/atspi/null")) return std::nullopt;
    return e;
}

std::vector<AccessibleElement> elementsOf(const QVariant& v) {
    std::vector<AccessibleElement> out;
    const QVariant plain = unwrap(v);
    if (plain.userType() != qMetaTypeId<QDBusArgument>()) return out;
    const QDBusArgument arg = plain.value<QDBusArgument>();
    arg.beginArray();
    while (!arg.atEnd()) out.push_back(elementOf(arg));
    arg.endArray();
    return out;
}

QMap<QString, QString> stringMapOf(const QVariant& v) {
    QMap<QString, QString> out;
    const QVariant plain = unwrap(v);
    if (plain.userType() != qMetaTypeId<QDBusArgument>()) return out;
    plain.value<QDBusArgument>() >> out;
    return out;
}

quint64 statesOf(const QVariant& v) {
    QList<uint> words;
    const QVariant plain = unwrap(v);
    if (plain.userType() == qMetaTypeId<QDBusArgument>()) plain.value<QDBusArgument>() >> words;
    else words = plain.value<QList<uint>>();
    quint64 states = 0;
    if (!words.isEmpty()) states |= words.at(0);
    if (words.size() > 1) states |= quint64(words.at(1)) << 32;
    return states;
}

const QVariant* first(const std::optional<QVariantList>& answer) {
    return answer && !answer->isEmpty() ? &answer->constFirst() : nullptr;
}

}  // namespace

struct LinuxAccessibility::Bus {
    std::mutex mutex;
    QString name = QStringLiteral("velto-accessibility-%1").arg(quintptr(this), 0, 16);
    bool connected = false;
    bool everConnected = false;
    std::optional<std::chrono::steady_clock::time_point> failedAt;
    // When our own call started the bus (it was not running before).
    std::optional<std::chrono::steady_clock::time_point> startedAt;
    // The processes of the applications on the bus at the last read, by unique connection name
    // (never reused on one bus); those that left are forgotten.
    std::map<QString, qint64> pids;
    std::atomic<bool> closing = false;

    ~Bus() {
        if (everConnected) QDBusConnection::disconnectFromBus(name);
    }

    // The connection when one is open; never dials, so it is safe on the main thread.
    std::optional<QDBusConnection> current() {
        std::lock_guard lock(mutex);
        if (connected) return QDBusConnection(name);
        return std::nullopt;
    }

    // Connects on first use; a failure is tried again after a few seconds, not on every read.
    // Dialing can wait for the bus launcher, so only the accessibility thread calls this.
    std::optional<QDBusConnection> connection() {
        std::lock_guard lock(mutex);
        if (connected) return QDBusConnection(name);
        const auto now = std::chrono::steady_clock::now();
        if (failedAt && now - *failedAt < std::chrono::seconds(5)) return std::nullopt;
        const auto running = QDBusConnection::sessionBus().interface()->isServiceRegistered(QStringLiteral("org.a11y.Bus"));
        const bool startsIt = running.isValid() && !running.value();
        const auto address = dbus::call(QDBusConnection::sessionBus(), QStringLiteral("org.a11y.Bus"),
                                        QStringLiteral("/org/a11y/bus"), QStringLiteral("org.a11y.Bus"),
                                        QStringLiteral("GetAddress"), {}, nullptr, accessible::defaultTimeoutMs);
        if (address && !address->isEmpty() && !address->constFirst().toString().isEmpty()) {
            QDBusConnection c = QDBusConnection::connectToBus(address->constFirst().toString(), name);
            everConnected = true;
            if (c.isConnected()) {
                connected = true;
                failedAt.reset();
                if (startsIt) startedAt = std::chrono::steady_clock::now();
                return c;
            }
            QDBusConnection::disconnectFromBus(name);
        }
        failedAt = now;
        return std::nullopt;
    }
};

class LinuxAccessibility::Tree final : public AccessibleTree {
public:
    explicit Tree(std::shared_ptr<Bus> bus) : m_bus(std::move(bus)) {}

    // One call's first answer; none when the bus or the element does not answer in time.
    std::optional<QVariant> ask(const QDBusMessage& call, int timeoutMs) {
        auto c = m_bus->connection();
        if (!c) return std::nullopt;
        const auto answer = dbus::callAll(*c, {call}, timeoutMs);
        const QVariant* v = first(answer.front());
        return v ? std::optional<QVariant>(*v) : std::nullopt;
    }

    std::optional<AccessibleElement> application(qint64 pid, int timeoutMs) override {
        if (pid <= 0) return std::nullopt;
        for (;;) {
            for (const auto& [root, owner] : applications(timeoutMs))
                if (owner == pid) return root;
            if (!joining()) return std::nullopt;
            std::this_thread::sleep_for(kJoinPoll);
        }
    }

    std::vector<std::pair<AccessibleElement, qint64>> applications(int timeoutMs) override {
        std::vector<std::pair<AccessibleElement, qint64>> out;
        auto c = m_bus->connection();
        if (!c) return out;
        const auto children = dbus::call(*c, kRegistry, kRootPath, kAccessible, QStringLiteral("GetChildren"), {},
                                         nullptr, timeoutMs);
        if (!first(children)) return out;
        const std::vector<AccessibleElement> roots = elementsOf(*first(children));
        // The processes of connections not seen before, asked together.
        std::vector<QDBusMessage> asks;
        std::vector<QString> asked;
        {
            std::lock_guard lock(m_bus->mutex);
            for (const AccessibleElement& root : roots)
                if (!m_bus->pids.count(root.bus) && std::find(asked.begin(), asked.end(), root.bus) == asked.end()) {
                    QDBusMessage m = QDBusMessage::createMethodCall(
                        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetConnectionUnixProcessID"));
                    m.setArguments({root.bus});
                    asks.push_back(m);
                    asked.push_back(root.bus);
                }
        }
        const auto answers = dbus::callAll(*c, asks, timeoutMs);
        std::lock_guard lock(m_bus->mutex);
        std::erase_if(m_bus->pids, [&roots](const auto& known) {
            return std::none_of(roots.begin(), roots.end(), [&](const AccessibleElement& r) { return r.bus == known.first; });
        });
        for (size_t i = 0; i < asked.size(); ++i)
            if (const QVariant* pid = first(answers[i])) m_bus->pids[asked[i]] = pid->toLongLong();
        for (const AccessibleElement& root : roots) {
            const auto known = m_bus->pids.find(root.bus);
            out.emplace_back(root, known == m_bus->pids.end() ? 0 : known->second);
        }
        return out;
    }

    std::vector<AccessibleNode> describe(const std::vector<AccessibleElement>& elements, unsigned fields,
                                         int timeoutMs) override {
        std::vector<AccessibleNode> out(elements.size());
        for (size_t i = 0; i < elements.size(); ++i) out[i].element = elements[i];
        auto c = m_bus->connection();
        if (!c || elements.empty()) return out;
        // The order of the reads of one element in the batch.
        std::vector<unsigned> asked;
        for (unsigned f : {role, name, description, states, children})
            if (fields & f) asked.push_back(f);
        if (asked.empty()) {
            for (AccessibleNode& node : out) node.answered = true;
            return out;
        }
        for (size_t start = 0; start < elements.size(); start += kBatch) {
            const size_t end = std::min(elements.size(), start + kBatch);
            std::vector<QDBusMessage> calls;
            calls.reserve((end - start) * asked.size());
            for (size_t i = start; i < end; ++i) {
                const AccessibleElement& e = elements[i];
                for (unsigned f : asked) {
                    switch (f) {
                    case role: calls.push_back(message(e, kAccessible, QStringLiteral("GetRole"))); break;
                    case name: calls.push_back(propertyRead(e, QStringLiteral("Name"))); break;
                    case description: calls.push_back(propertyRead(e, QStringLiteral("Description"))); break;
                    case states: calls.push_back(message(e, kAccessible, QStringLiteral("GetState"))); break;
                    case children: calls.push_back(message(e, kAccessible, QStringLiteral("GetChildren"))); break;
                    }
                }
            }
            const auto answers = dbus::callAll(*c, calls, timeoutMs);
            size_t k = 0;
            for (size_t i = start; i < end; ++i) {
                AccessibleNode& node = out[i];
                bool all = true;
                for (unsigned f : asked) {
                    const QVariant* v = first(answers[k++]);
                    if (!v) {
                        all = false;
                        continue;
                    }
                    switch (f) {
                    case role: node.role = v->toUInt(); break;
                    case name: node.name = unwrap(*v).toString(); break;
                    case description: node.description = unwrap(*v).toString(); break;
                    case states: node.states = statesOf(*v); break;
                    case children: node.children = elementsOf(*v); break;
                    }
                }
                node.answered = all;
            }
        }
        return out;
    }

    std::optional<AccessibleElement> parent(const AccessibleElement& element, int timeoutMs) override {
        const std::optional<QVariant> v = ask(propertyRead(element, QStringLiteral("Parent")), timeoutMs);
        if (!v) return std::nullopt;
        return elementOf(*v);
    }

    std::vector<std::optional<QString>> keyBindings(const std::vector<AccessibleElement>& elements,
                                                    int timeoutMs) override {
        std::vector<std::optional<QString>> out(elements.size());
        auto c = m_bus->connection();
        if (!c) return out;
        for (size_t start = 0; start < elements.size(); start += kBatch) {
            const size_t end = std::min(elements.size(), start + kBatch);
            std::vector<QDBusMessage> calls;
            for (size_t i = start; i < end; ++i)
                calls.push_back(message(elements[i], QStringLiteral("org.a11y.atspi.Action"),
                                        QStringLiteral("GetKeyBinding"), {0}));
            const auto answers = dbus::callAll(*c, calls, timeoutMs);
            for (size_t i = start; i < end; ++i)
                if (const QVariant* v = first(answers[i - start]); v && !v->toString().isEmpty())
                    out[i] = v->toString();
        }
        return out;
    }

    std::optional<QStringList> actions(const AccessibleElement& element, int timeoutMs) override {
        const std::optional<QVariant> v =
            ask(message(element, QStringLiteral("org.a11y.atspi.Action"), QStringLiteral("GetActions")), timeoutMs);
        if (!v || v->userType() != qMetaTypeId<QDBusArgument>()) return std::nullopt;
        QStringList names;
        const QDBusArgument arg = v->value<QDBusArgument>();
        arg.beginArray();
        while (!arg.atEnd()) {
            QString actionName, actionDescription, binding;
            arg.beginStructure();
            arg >> actionName >> actionDescription >> binding;
            arg.endStructure();
            names << actionName;
        }
        arg.endArray();
        return names;
    }

    bool doAction(const AccessibleElement& element, int index, int timeoutMs) override {
        const std::optional<QVariant> v =
            ask(message(element, QStringLiteral("org.a11y.atspi.Action"),
                        QStringLiteral("DoAction"), {index}), timeoutMs);
        return v && v->toBool();
    }

    std::optional<QRect> extents(const AccessibleElement& element, int timeoutMs) override {
        // Coordinates of the screen (0), not of the window.
        const std::optional<QVariant> v =
            ask(message(element, QStringLiteral("org.a11y.atspi.Component"),
                        QStringLiteral("GetExtents"), {0u}), timeoutMs);
        if (!v || v->userType() != qMetaTypeId<QDBusArgument>()) return std::nullopt;
        int x = 0, y = 0, w = 0, h = 0;
        const QDBusArgument arg = v->value<QDBusArgument>();
        arg.beginStructure();
        arg >> x >> y >> w >> h;
        arg.endStructure();
        return QRect(x, y, w, h);
    }

    std::optional<QMap<QString, QString>> documentAttributes(const AccessibleElement& element,
                                                             int timeoutMs) override {
        const std::optional<QVariant> v =
            ask(message(element, QStringLiteral("org.a11y.atspi.Document"),
                        QStringLiteral("GetAttributes")), timeoutMs);
        if (!v) return std::nullopt;
        return stringMapOf(*v);
    }

    std::vector<AccessibleElement> labelledBy(const AccessibleElement& element, int timeoutMs) override {
        std::vector<AccessibleElement> out;
        const std::optional<QVariant> v =
            ask(message(element, kAccessible, QStringLiteral("GetRelationSet")), timeoutMs);
        if (!v || v->userType() != qMetaTypeId<QDBusArgument>()) return out;
        constexpr uint kLabelledBy = 2;
        const QDBusArgument arg = v->value<QDBusArgument>();
        arg.beginArray();
        while (!arg.atEnd()) {
            uint type = 0;
            arg.beginStructure();
            arg >> type;
            arg.beginArray();
            while (!arg.atEnd()) {
                AccessibleElement target = elementOf(arg);
                if (type == kLabelledBy) out.push_back(target);
            }
            arg.endArray();
            arg.endStructure();
        }
        arg.endArray();
        return out;
    }

    std::optional<std::vector<AccessibleElement>> matches(const AccessibleElement& root,
                                                          const std::vector<quint32>& roles,
                                                          int timeoutMs) override {
        auto c = m_bus->connection();
        if (!c) return std::nullopt;
        // The match rule: any state, any attribute, one of the roles (a 128-bit set), any interface.
        constexpr int matchAll = 1, matchAny = 2;
        QList<int> roleBits(4, 0);
        for (quint32 r : roles)
            if (r < 128) roleBits[int(r / 32)] |= int(1u << (r % 32));
        QDBusArgument rule;
        rule.beginStructure();
        rule << QList<int>() << matchAll << QMap<QString, QString>() << matchAll << roleBits << matchAny
             << QStringList() << matchAll << false;
        rule.endStructure();
        constexpr uint canonicalOrder = 1;
        const auto answer = dbus::callAll(
            *c,
            {message(root, QStringLiteral("org.a11y.atspi.Collection"), QStringLiteral("GetMatches"),
                     {QVariant::fromValue(rule), canonicalOrder, 0, true})},
            timeoutMs);
        const QVariant* v = first(answer.front());
        if (!v) return std::nullopt;
        return elementsOf(*v);
    }

    std::optional<QString> text(const AccessibleElement& element, int timeoutMs) override {
        const std::optional<QVariant> v =
            ask(message(element, QStringLiteral("org.a11y.atspi.Text"), QStringLiteral("GetText"), {0, -1}), timeoutMs);
        if (!v) return std::nullopt;
        return v->toString();
    }

    std::optional<QMap<QString, QString>> textAttributes(const AccessibleElement& element, int offset,
                                                         int timeoutMs) override {
        // With the defaults: a font the whole text has is no run of its own.
        const std::optional<QVariant> v =
            ask(message(element, QStringLiteral("org.a11y.atspi.Text"),
                        QStringLiteral("GetAttributeRun"), {offset, true}), timeoutMs);
        if (!v) return std::nullopt;
        return stringMapOf(*v);
    }

private:
    // Whether applications may still be joining the bus our own call started.
    bool joining() const {
        std::lock_guard lock(m_bus->mutex);
        return m_bus->startedAt && std::chrono::steady_clock::now() - *m_bus->startedAt < kJoinWindow &&
               !m_bus->closing;
    }

    std::shared_ptr<Bus> m_bus;
};

LinuxAccessibility::LinuxAccessibility(QObject* parent)
    : Accessibility(parent), m_bus(std::make_shared<Bus>()), m_tree(std::make_unique<Tree>(m_bus)) {
    // One thread, kept for the life of the service: the connection is used from it alone.
    m_thread.setMaxThreadCount(1);
    m_thread.setExpiryTimeout(-1);
    // The first dial starts at once on the accessibility thread; the first question waits for it.
    auto dialed = std::make_shared<std::promise<void>>();
    m_firstDial = dialed->get_future().share();
    m_thread.start([bus = m_bus, dialed] {
        bus->connection();
        dialed->set_value();
    });
}

LinuxAccessibility::~LinuxAccessibility() {
    m_bus->closing = true;
    // Reads not begun are dropped; the registry is still told we no longer listen, so that
    // applications stop sending events for nobody.
    m_thread.clear();
    stopEvents();
    m_thread.waitForDone();
}

size_t LinuxAccessibility::knownProcessCount() const {
    std::lock_guard lock(m_bus->mutex);
    return m_bus->pids.size();
}

std::optional<QDBusConnection> LinuxAccessibility::connectionNow() {
    m_firstDial.wait();
    if (auto c = m_bus->current()) return c;
    // A bus that was missing is looked for again on the accessibility thread (the dial itself
    // spaces its tries), so a settings pane or a toolbar asking here never waits for the launcher.
    if (!m_redialing->exchange(true))
        m_thread.start([bus = m_bus, flag = m_redialing] {
            bus->connection();
            flag->store(false);
        });
    return std::nullopt;
}

bool LinuxAccessibility::isTrusted() { return connectionNow().has_value(); }

void LinuxAccessibility::post(std::function<void(AccessibleTree&)> job) {
    m_thread.start([tree = m_tree.get(), job = std::move(job)] { job(*tree); });
}

void LinuxAccessibility::startEvents() {
    if (m_events) return;
    auto c = connectionNow();
    if (!c) return;
    m_events = c->connect(QString(), QString(), QStringLiteral("org.a11y.atspi.Event.Object"),
                          QStringLiteral("StateChanged"), this, SLOT(onStateChanged(QDBusMessage)));
    if (!m_events) return;
    // Toolkits send an event only while some listener asked the registry for it.
    post([bus = m_bus](AccessibleTree&) {
        if (auto c = bus->connection())
            dbus::call(*c, kRegistry, QStringLiteral("/org/a11y/atspi/registry"), kRegistry,
                       QStringLiteral("RegisterEvent"), {QStringLiteral("object:state-changed"), QStringList(), QString()},
                       nullptr, accessible::watchTimeoutMs);
    });
}

void LinuxAccessibility::stopEvents() {
    if (!m_events) return;
    m_events = false;
    if (auto c = m_bus->current())
        c->disconnect(QString(), QString(), QStringLiteral("org.a11y.atspi.Event.Object"),
                      QStringLiteral("StateChanged"), this, SLOT(onStateChanged(QDBusMessage)));
    post([bus = m_bus](AccessibleTree&) {
        if (auto c = bus->connection())
            dbus::call(*c, kRegistry, QStringLiteral("/org/a11y/atspi/registry"), kRegistry,
                       QStringLiteral("DeregisterEvent"), {QStringLiteral("object:state-changed")}, nullptr,
                       accessible::watchTimeoutMs);
    });
}

void LinuxAccessibility::onStateChanged(const QDBusMessage& message) {
    const QVariantList args = message.arguments();
    if (args.size() < 2) return;
    Q_EMIT stateChanged(AccessibleElement{message.service(), message.path()}, args.at(0).toString(),
                        args.at(1).toInt() != 0);
}

}  // namespace velto
