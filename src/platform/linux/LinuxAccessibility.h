#pragma once

#include "platform/Accessibility.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QThreadPool>

#include <atomic>
#include <future>
#include <memory>
#include <mutex>
#include <optional>

namespace velto {

// AT-SPI over a connection of our own to the accessibility bus (its address from the session bus's
// bus launcher). The reads run on one thread of their own; several elements' reads are sent
// together before any answer is awaited, so a menu or a page costs a few round trips, not one per
// element. An application's root is the bus connection whose process is the application's.
class LinuxAccessibility final : public Accessibility {
    Q_OBJECT
public:
    explicit LinuxAccessibility(QObject* parent = nullptr);
    ~LinuxAccessibility() override;

    bool isTrusted() override;
    void startEvents() override;
    void stopEvents() override;

    // How many applications' processes are remembered: those on the bus at the last read, at most.
    size_t knownProcessCount() const;

protected:
    void post(std::function<void(AccessibleTree&)> job) override;

private Q_SLOTS:
    void onStateChanged(const QDBusMessage& message);

private:
    class Tree;
    struct Bus;
    // The open connection, or none (asking for a new dial in the background); never dials here.
    std::optional<QDBusConnection> connectionNow();
    std::shared_ptr<Bus> m_bus;
    std::unique_ptr<Tree> m_tree;
    QThreadPool m_thread;
    bool m_events = false;
    std::shared_future<void> m_firstDial;
    std::shared_ptr<std::atomic<bool>> m_redialing = std::make_shared<std::atomic<bool>>(false);
};

}  // namespace velto
