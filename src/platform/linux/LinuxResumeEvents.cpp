#include "platform/linux/LinuxResumeEvents.h"

#include <QDBusConnection>

namespace velto {

LinuxResumeEvents::LinuxResumeEvents(QObject* parent) : ResumeEvents(parent) {}

void LinuxResumeEvents::start() {
    if (m_started) return;
    m_started = true;
    QDBusConnection bus = QDBusConnection::systemBus();
    if (bus.isConnected())
        bus.connect(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                    QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"), this,
                    SLOT(prepareForSleep(bool)));
}

void LinuxResumeEvents::prepareForSleep(bool sleeping) {
    if (!sleeping) Q_EMIT woke();
}

}  // namespace velto
