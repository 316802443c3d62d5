#pragma once

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

namespace velto {

class ActivityCenter;

// The one place that would touch a software-update framework. Linux has none that an
// application carries for itself (the distribution's package manager updates it), so updates are
// never configured: start() does nothing, no update entry is offered, preferences read false.
// Main thread only.
class AppUpdater : public QObject {
    Q_OBJECT
public:
    explicit AppUpdater(QObject* parent = nullptr);
    ~AppUpdater() override;

    // Whether an update feed and its signing key are configured: never on this system.
    static bool isConfigured();

    // A version found and not shown by the framework, offered by the status menu.
    const std::optional<QString>& pendingVersion() const { return m_pendingVersion; }

    // Starts the framework when configured and not started yet; otherwise does nothing.
    void start(ActivityCenter& activity);
    bool isAvailable() const { return m_started; }
    // Clears the waiting version and, when started, asks the framework to check now.
    void checkForUpdates();

    // The framework's preferences; false (and writes ignored) while it is not started.
    bool automaticallyChecks() const { return false; }
    void setAutomaticallyChecks(bool) {}
    bool automaticallyDownloads() const { return false; }
    void setAutomaticallyDownloads(bool) {}
    std::optional<QDateTime> lastCheck() const { return std::nullopt; }

Q_SIGNALS:
    void pendingVersionChanged();

private:
    void setPendingVersion(std::optional<QString> version);

    std::optional<QString> m_pendingVersion;
    bool m_started = false;
    QPointer<ActivityCenter> m_activity;
};

}  // namespace velto
