#pragma once

#include "platform/Notifier.h"

#include <QDBusConnection>

#include <optional>

namespace velto {

namespace freedesktopnotify {
// A body for a server that reads markup in bodies: "&", "<" and ">" are escaped so that the text
// shows as written.
QString escapeBody(const QString& body);
}  // namespace freedesktopnotify

// org.freedesktop.Notifications on the session bus: application "Velto Deck", the sound
// "message-new-instant", the body escaped when the server reads markup.
class FreedesktopNotifier final : public Notifier {
    Q_OBJECT
public:
    // The questions asked while the caller waits; the notification itself is answered later.
    static constexpr int timeoutMs = 250;
    static constexpr int notifyTimeoutMs = 5000;

    explicit FreedesktopNotifier(QObject* parent = nullptr);
    explicit FreedesktopNotifier(const QDBusConnection& bus, QObject* parent = nullptr);

    bool isAvailable() const override { return m_bus.isConnected(); }
    bool serverAnswers() override;
    void notify(const QString& title, const QString& body, quint32 replaces,
                std::function<void(Result)> done) override;

private:
    bool readsMarkup();

    QDBusConnection m_bus;
    std::optional<bool> m_markup;  // asked once per server
};

}  // namespace velto
