#pragma once

#include <QObject>

namespace velto {

enum class NetworkLink { offline, wifi, ethernet, other };

// How the machine reaches the network, followed by change notices (no polling). Main thread.
class NetworkPath : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Begins following; later calls do nothing. Until then the link reads offline.
    virtual void start() = 0;
    virtual NetworkLink link() const = 0;

Q_SIGNALS:
    void linkChanged(velto::NetworkLink link);
};

}  // namespace velto
