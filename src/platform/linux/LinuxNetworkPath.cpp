#include "platform/linux/LinuxNetworkPath.h"

#include "platform/linux/DBusCalls.h"

#include <QDBusArgument>
#include <QDBusServiceWatcher>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>

#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>
#include <unistd.h>

namespace velto {

namespace {
const QString nm = QStringLiteral("org.freedesktop.NetworkManager");
const QString nmPath = QStringLiteral("/org/freedesktop/NetworkManager");
const QString nmActive = QStringLiteral("org.freedesktop.NetworkManager.Connection.Active");
constexpr uint nmConnectedSite = 60;
}  // namespace

namespace linuxnetwork {

NetworkLink fromNetworkManager(uint state, const QStringList& activeTypes) {
    if (state < nmConnectedSite) return NetworkLink::offline;
    if (activeTypes.contains(QLatin1String("802-11-wireless"))) return NetworkLink::wifi;
    if (activeTypes.contains(QLatin1String("802-3-ethernet"))) return NetworkLink::ethernet;
    return NetworkLink::other;
}

QString defaultRouteInterface(const QByteArray& ipv4Routes, const QByteArray& ipv6Routes) {
    // /proc/net/route: "Iface Destination Gateway Flags ...", hexadecimal, one header line.
    const QList<QByteArray> v4 = ipv4Routes.split('\n');
    for (qsizetype i = 1; i < v4.size(); ++i) {
        const QList<QByteArray> f = v4[i].simplified().split(' ');
        if (f.size() < 8) continue;
        bool ok = false;
        const uint flags = f[3].toUInt(&ok, 16);
        if (ok && f[1] == "00000000" && f[7] == "00000000" && (flags & 0x1)) return QString::fromLatin1(f[0]);
    }
    // /proc/net/ipv6_route: destination, prefix length, ..., flags, interface last.
    for (const QByteArray& line : ipv6Routes.split('\n')) {
        const QList<QByteArray> f = line.simplified().split(' ');
        if (f.size() < 10) continue;
        bool ok = false;
        const uint flags = f[8].toUInt(&ok, 16);
        if (ok && f[0] == QByteArray(32, '0') && f[1] == "00" && (flags & 0x1) && f[9] != "lo")
            return QString::fromLatin1(f[9]);
    }
    return {};
}

NetworkLink interfaceKind(const QString& folder, const QString& interface) {
    const QString base = folder + QLatin1Char('/') + interface;
    if (QFileInfo::exists(base + QStringLiteral("/wireless")) || QFileInfo::exists(base + QStringLiteral("/phy80211")))
        return NetworkLink::wifi;
    QFile type(base + QStringLiteral("/type"));
    // 1 is Ethernet; virtual links (bridges, tunnels of other kinds) are something else.
    if (type.open(QIODevice::ReadOnly) && type.readAll().trimmed() == "1" &&
        QFileInfo::exists(base + QStringLiteral("/device")))
        return NetworkLink::ethernet;
    return NetworkLink::other;
}

}  // namespace linuxnetwork

LinuxNetworkPath::LinuxNetworkPath(QObject* parent) : LinuxNetworkPath(QDBusConnection::systemBus(), parent) {}

LinuxNetworkPath::LinuxNetworkPath(const QDBusConnection& bus, QObject* parent) : NetworkPath(parent), m_bus(bus) {}

LinuxNetworkPath::~LinuxNetworkPath() {
    if (m_netlink >= 0) ::close(m_netlink);
}

void LinuxNetworkPath::start() {
    if (m_started) return;
    m_started = true;
    m_bus.connect(nm, nmPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"),
                  this, SLOT(read()));
    m_bus.connect(nm, nmPath, nm, QStringLiteral("StateChanged"), this, SLOT(read()));
    auto* watcher = new QDBusServiceWatcher(nm, m_bus, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, this, &LinuxNetworkPath::read);
    watchKernel();
    read();
}

void LinuxNetworkPath::read() {
    const NetworkLink link = readNetworkManager().value_or(readKernel());
    if (link == m_link) return;
    m_link = link;
    Q_EMIT linkChanged(link);
}

std::optional<NetworkLink> LinuxNetworkPath::readNetworkManager() {
    const auto props = dbus::getAll(m_bus, nm, nmPath, nm);
    if (!props) return std::nullopt;
    QStringList types;
    const auto active = qdbus_cast<QList<QDBusObjectPath>>(props->value(QStringLiteral("ActiveConnections")));
    for (const QDBusObjectPath& path : active)
        if (const auto type = dbus::get(m_bus, nm, path.path(), nmActive, QStringLiteral("Type")))
            types.append(type->toString());
    return linuxnetwork::fromNetworkManager(uint(dbus::intOf(*props, QStringLiteral("State"))), types);
}

NetworkLink LinuxNetworkPath::readKernel() const {
    auto readFile = [](const char* path) {
        QFile f(QString::fromLatin1(path));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QString interface =
        linuxnetwork::defaultRouteInterface(readFile("/proc/net/route"), readFile("/proc/net/ipv6_route"));
    if (interface.isEmpty()) return NetworkLink::offline;
    return linuxnetwork::interfaceKind(QStringLiteral("/sys/class/net"), interface);
}

// Route and link notices of the kernel wake us when the default route may have moved.
void LinuxNetworkPath::watchKernel() {
    m_netlink = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC | SOCK_NONBLOCK, NETLINK_ROUTE);
    if (m_netlink < 0) return;
    sockaddr_nl address{};
    address.nl_family = AF_NETLINK;
    address.nl_groups = RTMGRP_LINK | RTMGRP_IPV4_ROUTE | RTMGRP_IPV6_ROUTE;
    if (::bind(m_netlink, reinterpret_cast<sockaddr*>(&address), sizeof address) < 0) {
        ::close(m_netlink);
        m_netlink = -1;
        return;
    }
    m_notifier = new QSocketNotifier(m_netlink, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        char buffer[8192];
        while (::recv(m_netlink, buffer, sizeof buffer, 0) > 0) {
        }
        read();
    });
}

}  // namespace velto
