#include "platform/linux/XdgAutostartItem.h"
#include "support/ObeyFilePermissions.h"
#include "support/TestEnvironment.h"
#include "system/login/LaunchAtLoginService.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace velto;

namespace {
// Every test starts without an entry.
struct CleanAutostart {
    CleanAutostart() {
        QFile::remove(XdgAutostartItem::entryPath());
        QDir dir(QFileInfo(XdgAutostartItem::entryPath()).absolutePath());
        QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    ~CleanAutostart() { QFile::remove(XdgAutostartItem::entryPath()); }
};

QString program() { return QCoreApplication::applicationFilePath(); }
}  // namespace

TEST(XdgAutostart, ExecQuotingFollowsTheDesktopEntryRules) {
    const std::pair<QStringList, QString> cases[] = {
        {{"/usr/bin/velto"}, "/usr/bin/velto"},
        {{"/opt/Velto Deck/velto"}, "\"/opt/Velto Deck/velto\""},
        {{"/home/ana/bin/velto$1"}, "\"/home/ana/bin/velto\\\\$1\""},
        {{"/a/\"quoted\"/velto"}, "\"/a/\\\\\"quoted\\\\\"/velto\""},
        {{"/a/back\\slash"}, "\"/a/back\\\\\\\\slash\""},
        {{"/a/100%/velto"}, "/a/100%%/velto"},
        {{"/a/it's"}, "\"/a/it's\""},
        {{"/opt/100% Deck/velto"}, "\"/opt/100%% Deck/velto\""},
        {{"/usr/bin/velto", "--flag", ""}, "/usr/bin/velto --flag \"\""},
    };
    for (const auto& [arguments, written] : cases) {
        EXPECT_EQ(autostart::execValue(arguments), written) << arguments.join('|').toStdString();
        EXPECT_EQ(autostart::execArguments(written), arguments) << written.toStdString();
    }
}

TEST(LaunchAtLogin, RegisteringWritesAnEntryThatStartsThisProgram) {
    CleanAutostart clean;
    XdgAutostartItem item(program());
    LaunchAtLoginService service(item);
    EXPECT_EQ(service.status(), LoginItemStatus::notRegistered);
    service.setEnabled(true);
    EXPECT_TRUE(service.isEnabled());
    EXPECT_FALSE(service.lastError());
    const QByteArray entry = test::readAll(XdgAutostartItem::entryPath());
    EXPECT_TRUE(entry.startsWith("[Desktop Entry]\n"));
    EXPECT_TRUE(entry.contains("Type=Application\n"));
    EXPECT_TRUE(entry.contains("Exec=" + autostart::execValue({program()}).toUtf8() + "\n"));

    service.setEnabled(false);
    EXPECT_EQ(service.status(), LoginItemStatus::notRegistered);
    EXPECT_FALSE(QFileInfo::exists(XdgAutostartItem::entryPath()));
    service.setEnabled(false);  // not registered: nothing to do, no error
    EXPECT_FALSE(service.lastError());
}

TEST(LaunchAtLogin, StatusReadsTheEntryAsTheDesktopDoes) {
    CleanAutostart clean;
    XdgAutostartItem item(program());
    const QString exec = "Exec=" + autostart::execValue({program()});
    const std::pair<QString, LoginItemStatus> cases[] = {
        {"[Desktop Entry]\nType=Application\n" + exec + "\n", LoginItemStatus::enabled},
        {"[Desktop Entry]\n" + exec + "\nHidden=true\n", LoginItemStatus::notRegistered},
        {"[Desktop Entry]\n" + exec + "\nX-GNOME-Autostart-enabled=false\n", LoginItemStatus::notRegistered},
        {"[Desktop Entry]\nExec=/nowhere/velto\n", LoginItemStatus::notFound},
        {"[Other]\n" + exec + "\n", LoginItemStatus::notFound},
    };
    for (const auto& [text, status] : cases) {
        test::writeAll(XdgAutostartItem::entryPath(), text.toUtf8());
        EXPECT_EQ(item.status(), status) << text.toStdString();
    }
}

TEST(LaunchAtLogin, ARefusedWriteKeepsTheSystemsTextAndLogsIt) {
    CleanAutostart clean;
    const QString folder = QFileInfo(XdgAutostartItem::entryPath()).absolutePath();
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    XdgAutostartItem item(program());
    LaunchAtLoginService service(item);
    test::LogCapture log;
    {
        test::ObeyFilePermissions obey;
        service.setEnabled(true);
    }
    ASSERT_TRUE(service.lastError());
    EXPECT_FALSE(service.lastError()->isEmpty());
    EXPECT_TRUE(log.contains(QStringLiteral("Falha ao alterar início automático: ") + *service.lastError()));
    EXPECT_EQ(service.status(), LoginItemStatus::notRegistered);

    // A later change that works clears the text.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    service.setEnabled(true);
    EXPECT_FALSE(service.lastError());
    EXPECT_TRUE(service.isEnabled());
}
