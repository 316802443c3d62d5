#include "platform/linux/LinuxResumeEvents.h"

#include <QDBusConnection>
#include <QNetworkInformation>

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
    if (!QNetworkInformation::instance() &&
        !QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability))
        return;
    connect(QNetworkInformation::instance(), &QNetworkInformation::reachabilityChanged, this,
            [this](QNetworkInformation::Reachability reachability) {
                Q_EMIT networkChanged(reachability != QNetworkInformation::Reachability::Disconnected);
            });
}

void LinuxResumeEvents::prepareForSleep(bool sleeping) {
    if (!sleeping) Q_EMIT woke();
}

}  // namespace velto
