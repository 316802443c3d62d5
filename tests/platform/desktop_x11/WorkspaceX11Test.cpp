// Revealing files through the session's file manager: org.freedesktop.FileManager1 answered by
// a second connection to the session bus, as a file manager would.

#include "platform/linux/LinuxWorkspace.h"
#include "support/X11Client.h"

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusConnectionInterface>

#include <gtest/gtest.h>

using namespace velto;

namespace {

class FileManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
    using QObject::QObject;
    QList<QStringList> shown;

public Q_SLOTS:
    void ShowItems(const QStringList& uris, const QString& startupId) {
        Q_UNUSED(startupId);
        shown << uris;
    }
};

}  // namespace

TEST(WorkspaceX11, TheFileManagerIsAskedToShowTheFilesOfThisMachine) {
    QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("file-manager"));
    ASSERT_TRUE(bus.isConnected());
    FileManager manager;
    ASSERT_TRUE(bus.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &manager,
                                   QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(bus.registerService(QStringLiteral("org.freedesktop.FileManager1")));

    LinuxWorkspace workspace;
    EXPECT_TRUE(workspace.reveal({QUrl::fromLocalFile(QStringLiteral("/tmp/relatório final.pdf")),
                                  QUrl(QStringLiteral("https://example.org/a.pdf")),
                                  QUrl::fromLocalFile(QStringLiteral("/tmp/b.txt"))}));
    ASSERT_TRUE(test::waitFor([&] { return !manager.shown.isEmpty(); }));
    EXPECT_EQ(manager.shown.front(),
              (QStringList{QStringLiteral("file:///tmp/relat%C3%B3rio%20final.pdf"), QStringLiteral("file:///tmp/b.txt")}));

    bus.unregisterService(QStringLiteral("org.freedesktop.FileManager1"));
    QDBusConnection::disconnectFromBus(QStringLiteral("file-manager"));
}

#include "WorkspaceX11Test.moc"
