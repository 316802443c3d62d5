#pragma once

#include "platform/NetworkPath.h"

#include <QDBusConnection>
#include <QString>

class QSocketNotifier;

namespace velto {

namespace linuxnetwork {
// NetworkManager's overall state and the types of its active connections ("802-11-wireless",
// "802-3-ethernet", ...): connected from state 60 on, Wi-Fi before a wired link.
NetworkLink fromNetworkManager(uint state, const QStringList& activeTypes);
// The interface of the kernel's default route (IPv4, else IPv6) in the route tables' text.
QString defaultRouteInterface(const QByteArray& ipv4Routes, const QByteArray& ipv6Routes);
// A network interface's kind, from its folder under /sys/class/net.
NetworkLink interfaceKind(const QString& sysClassNetFolder, const QString& interface);
}  // namespace linuxnetwork

// NetworkManager's state and active connections, followed by its signals; without
// NetworkManager, the interface of the kernel's default route, followed by the kernel's route
// notices (netlink). Nothing polls.
class LinuxNetworkPath final : public NetworkPath {
    Q_OBJECT
public:
    explicit LinuxNetworkPath(QObject* parent = nullptr);
    explicit LinuxNetworkPath(const QDBusConnection& bus, QObject* parent = nullptr);
    ~LinuxNetworkPath() override;

    void start() override;
    NetworkLink link() const override { return m_link; }

private Q_SLOTS:
    void read();

private:
    std::optional<NetworkLink> readNetworkManager();
    NetworkLink readKernel() const;
    void watchKernel();

    QDBusConnection m_bus;
    bool m_started = false;
    NetworkLink m_link = NetworkLink::offline;
    int m_netlink = -1;
    QSocketNotifier* m_notifier = nullptr;
};

}  // namespace velto
