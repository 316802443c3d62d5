#pragma once

#include "platform/Accessibility.h"

#include <QThreadPool>

#include <map>
#include <mutex>

namespace velto {

// Applications' trees built by a test. The reads run on a thread of their own as the desktop's do;
// the test builds and changes the trees from the main thread (under a lock) and plays the events.
//
//   MemoryAccessibility a11y;
//   auto app = a11y.addApplication(4242, "Editor");
//   auto frame = a11y.add(app, accessible::frame, "Janela", MemoryAccessibility::shown | accessible::bit(accessible::active));
class MemoryAccessibility final : public Accessibility {
    Q_OBJECT
public:
    // Enabled, sensitive, showing and visible: an ordinary control on screen.
    static constexpr quint64 shown = accessible::bit(accessible::enabled) | accessible::bit(accessible::sensitive) |
                                     accessible::bit(accessible::showing) | accessible::bit(accessible::visible);

    struct Node {
        QString parent;  // path; empty for an application
        quint32 role = 0;
        QString name;
        QString description;
        quint64 states = shown;
        std::vector<QString> children;
        std::optional<QStringList> actions;
        std::optional<QString> keyBinding;
        std::optional<QRect> extents;
        std::optional<QMap<QString, QString>> document;
        std::vector<AccessibleElement> labelledBy;
        std::optional<QString> text;
        QMap<QString, QString> textAttributes;
        bool answers = true;      // false: reads of it time out
        bool actionWorks = true;  // what DoAction answers
    };

    explicit MemoryAccessibility(QObject* parent = nullptr);
    ~MemoryAccessibility() override;

    bool isTrusted() override { return trusted; }
    void startEvents() override { ++eventStarts; events = true; }
    void stopEvents() override { events = false; }

    // An application of the process on the bus; `offersSearch`: it answers matches().
    AccessibleElement addApplication(qint64 pid, const QString& name, bool offersSearch = false);
    AccessibleElement add(const AccessibleElement& parent, quint32 role, const QString& name, quint64 states = shown);
    // Changes a node under the lock.
    void edit(const AccessibleElement& element, const std::function<void(Node&)>& change);
    // Takes the element (and what lies below it) out of its application.
    void remove(const AccessibleElement& element);
    void removeApplication(qint64 pid);

    // Hands out a state change as the bus would, while events are started.
    void emitState(const AccessibleElement& source, const QString& state, bool on);

    // Waits until every job handed in so far has run.
    void waitForIdle();

    // The actions performed, in order.
    struct Performed {
        AccessibleElement element;
        int index = 0;
    };
    std::vector<Performed> performed() const;
    // How many elements were read, over all jobs.
    int elementsRead() const;

    bool trusted = true;
    bool events = false;
    int eventStarts = 0;

protected:
    void post(std::function<void(AccessibleTree&)> job) override;

private:
    class Tree;
    friend class Tree;
    struct App {
        qint64 pid = 0;
        bool offersSearch = false;
        std::map<QString, Node> nodes;
    };
    Node* find(const AccessibleElement& e);

    mutable std::mutex m_mutex;
    std::map<QString, App> m_apps;  // by bus name, in the order added (names grow)
    int m_nextApp = 1;
    int m_nextNode = 1;
    std::vector<Performed> m_performed;
    int m_elementsRead = 0;
    std::unique_ptr<Tree> m_tree;
    QThreadPool m_thread;
};

}  // namespace velto
