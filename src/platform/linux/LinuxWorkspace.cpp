#include "platform/linux/LinuxWorkspace.h"

#include "platform/linux/DesktopSettings.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QFile>

namespace velto {

bool LinuxWorkspace::reveal(const QList<QUrl>& items) {
    const auto plan = revealPlan(items);
    if (!plan) return false;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return QDesktopServices::openUrl(plan->fallbackFolder);
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << plan->uris << QString();
    // Asynchronous, so a file manager that is slow to start never blocks the panel.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 5000));
    const QUrl folder = plan->fallbackFolder;
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [watcher, folder] {
        if (watcher->isError()) QDesktopServices::openUrl(folder);
        watcher->deleteLater();
    });
    return true;
}

bool LinuxWorkspace::openItem(const QUrl& fileOrAddress) {
    return QDesktopServices::openUrl(fileOrAddress);
}

std::expected<QString, QString> LinuxWorkspace::trash(const QString& path) {
    QFile file(path);
    // Afterwards the object names the file in the Trash.
    if (file.moveToTrash()) return file.fileName();
    return std::unexpected(file.errorString());
}

bool LinuxWorkspace::openSettings(const QString& panel) { return desktop::openGnomeSettings(panel); }

}  // namespace velto
