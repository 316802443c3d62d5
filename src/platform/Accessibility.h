#pragma once

// Other applications' windows, menus, controls and documents as the desktop's accessibility layer
// (AT-SPI) shows them. An application is found by its process; its elements answer reads of their
// role, texts, states, children and actions, and perform actions. A read waits for the application
// until its time-out, so reads happen only on the accessibility thread: run() hands a job to that
// one thread and returns a future, which the caller continues on its own thread.
//
//   accessibility.run([pid](AccessibleTree& tree) { return MenuReader::read(tree, pid); })
//       .then(this, [this](std::vector<MenuCommand> commands) { ... });

#include <QFuture>
#include <QHash>
#include <QMap>
#include <QObject>
#include <QPromise>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace velto {

// One element of another application's tree: its application's connection and its object.
struct AccessibleElement {
    QString bus;
    QString path;

    bool isNull() const { return bus.isEmpty() || path.isEmpty(); }
    bool operator==(const AccessibleElement&) const = default;
};
inline size_t qHash(const AccessibleElement& e, size_t seed = 0) { return qHashMulti(seed, e.bus, e.path); }

namespace accessible {

// Roles by the accessibility layer's own numbers (those the toolbar looks for).
enum Role : quint32 {
    checkBox = 7,
    checkMenuItem = 8,
    comboBox = 11,
    dialog = 16,
    filler = 20,
    frame = 23,
    label = 29,
    menu = 33,
    menuBar = 34,
    menuItem = 35,
    panel = 39,
    popupMenu = 41,
    pushButton = 43,
    radioMenuItem = 45,
    separator = 50,
    tearoffMenuItem = 59,
    text = 61,
    toggleButton = 62,
    window = 69,
    application = 75,
    entry = 79,
    documentFrame = 82,
    documentText = 94,
    documentWeb = 95,
};
// The layer's name of a role ("push button"); "?" for a number it does not define.
QString roleName(quint32 role);

// States by their bit number in the layer's state set.
enum State : quint32 {
    active = 1,
    checked = 4,
    enabled = 8,
    focused = 12,
    selected = 23,
    sensitive = 24,
    showing = 25,
    visible = 30,
};
constexpr bool has(quint64 states, State state) { return (states >> state) & 1u; }
constexpr quint64 bit(State state) { return quint64(1) << state; }

// The time-outs of reads: menus read and pressed, events registered, one element climbed, the rest.
inline constexpr int menuTimeoutMs = 1500;
inline constexpr int watchTimeoutMs = 1000;
inline constexpr int climbTimeoutMs = 500;
inline constexpr int defaultTimeoutMs = 1000;

}  // namespace accessible

// What one element said of itself in a describe(); only the asked fields are filled.
struct AccessibleNode {
    AccessibleElement element;
    bool answered = false;  // false: the element is gone or its application did not answer in time
    quint32 role = 0;
    QString name;
    QString description;
    quint64 states = 0;
    std::vector<AccessibleElement> children;
};

// The reads of the accessibility thread. Each waits at most its time-out in milliseconds; what does
// not answer in time (or is gone) reads as absent.
class AccessibleTree {
public:
    enum Field : unsigned { role = 1, name = 2, description = 4, states = 8, children = 16 };

    virtual ~AccessibleTree() = default;

    // The root of the application of this process: the connection on the bus that belongs to the
    // process. None when no application of that process joined the bus.
    virtual std::optional<AccessibleElement> application(qint64 pid, int timeoutMs) = 0;
    // The applications on the bus with their processes, in the bus's order.
    virtual std::vector<std::pair<AccessibleElement, qint64>> applications(int timeoutMs) = 0;
    // Several elements read together (all asked before any answer is awaited), in the given order.
    virtual std::vector<AccessibleNode> describe(const std::vector<AccessibleElement>& elements, unsigned fields,
                                                 int timeoutMs) = 0;
    AccessibleNode describe(const AccessibleElement& element, unsigned fields, int timeoutMs) {
        return describe(std::vector<AccessibleElement>{element}, fields, timeoutMs).front();
    }
    virtual std::optional<AccessibleElement> parent(const AccessibleElement& element, int timeoutMs) = 0;
    // The key binding of each element's first action as its toolkit writes it ("Ctrl+Shift+S" in Qt,
    // "s;<Alt>f:s;<Primary>s" in GTK), asked together; none where there is none or no answer.
    virtual std::vector<std::optional<QString>> keyBindings(const std::vector<AccessibleElement>& elements,
                                                            int timeoutMs) = 0;
    // The names of the element's actions, in order; none when it has no action interface.
    virtual std::optional<QStringList> actions(const AccessibleElement& element, int timeoutMs) = 0;
    // Performs an action; true when the application says it did.
    virtual bool doAction(const AccessibleElement& element, int index, int timeoutMs) = 0;
    // Where the element is on the screen, in the window system's pixels (origin top left, y down).
    virtual std::optional<QRect> extents(const AccessibleElement& element, int timeoutMs) = 0;
    // A document's attributes ("DocURL", "URI", "MimeType"...); none when it is no document.
    virtual std::optional<QMap<QString, QString>> documentAttributes(const AccessibleElement& element,
                                                                     int timeoutMs) = 0;
    // The elements that label this one.
    virtual std::vector<AccessibleElement> labelledBy(const AccessibleElement& element, int timeoutMs) = 0;
    // The elements below `root` (itself excluded) having one of `roles`, in tree order (depth first),
    // found by the application itself; none when the application offers no such search.
    virtual std::optional<std::vector<AccessibleElement>> matches(const AccessibleElement& root,
                                                                  const std::vector<quint32>& roles,
                                                                  int timeoutMs) = 0;
    // A text element's whole text, and the attributes of the character at `offset` (its font among
    // them: "weight", "family-name"...).
    virtual std::optional<QString> text(const AccessibleElement& element, int timeoutMs) = 0;
    virtual std::optional<QMap<QString, QString>> textAttributes(const AccessibleElement& element, int offset,
                                                                 int timeoutMs) = 0;
};

// The accessibility layer of the desktop. Main thread, except the reads, which run on its one
// accessibility thread through run().
class Accessibility : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Other applications can be read: the accessibility bus answers. Never prompts.
    virtual bool isTrusted() = 0;

    // Runs `job` on the accessibility thread after the jobs handed in before it.
    template <class Job>
    auto run(Job job) -> QFuture<std::invoke_result_t<Job&, AccessibleTree&>> {
        using Result = std::invoke_result_t<Job&, AccessibleTree&>;
        auto promise = std::make_shared<QPromise<Result>>();
        QFuture<Result> future = promise->future();
        promise->start();
        post([promise, job = std::move(job)](AccessibleTree& tree) mutable {
            if constexpr (std::is_void_v<Result>) job(tree);
            else promise->addResult(job(tree));
            promise->finish();
        });
        return future;
    }

    // Hands out, as stateChanged, the focus, selection and showing changes of every application's
    // elements, from the moment the bus confirms until stopEvents(). Asking twice keeps one watch.
    virtual void startEvents() = 0;
    virtual void stopEvents() = 0;

Q_SIGNALS:
    // `state` is the layer's name: "focused", "selected", "showing"...
    void stateChanged(const velto::AccessibleElement& source, const QString& state, bool on);

protected:
    // Queues the job on the accessibility thread; a job dropped at shutdown is destroyed unrun.
    virtual void post(std::function<void(AccessibleTree&)> job) = 0;
};

}  // namespace velto
