// The applications ring over the session's real windows and desktop entries: two running clients
// with entries fill it after the favourite, and a favourite outside the applications folders is
// left out.

#include "core/support/Clock.h"
#include "platform/linux/X11WindowList.h"
#include "platform/linux/XdgAppCatalog.h"
#include "support/FixtureWindow.h"
#include "support/TestEnvironment.h"
#include "ui/radial/AppsRing.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace velto;

namespace {

bool inSession() { return !qEnvironmentVariableIsEmpty("VELTO_DESKTOP_SESSION"); }

QString entry(const QString& folder, const QString& id, const QString& name) {
    const QString path = folder + "/" + id + ".desktop";
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=true\nIcon=utilities-terminal\n")
                   .arg(name)
                   .toUtf8());
    return path;
}

}  // namespace

TEST(AppsRingX11, RunningClientsFollowTheFavouritesAndStrangersAreSkipped) {
    if (!inSession()) GTEST_SKIP() << "needs scripts/desktop-session";
    test::ScratchDir dir;
    const QString apps = dir.file("share/applications");
    QDir().mkpath(apps);
    const QString favourite = entry(apps, "org.example.Notes", "Notas de exemplo");
    entry(apps, "org.example.Editor", "Editor de exemplo");
    entry(apps, "org.example.Viewer", "Visualizador de exemplo");
    const QString stranger = dir.file("elsewhere.desktop");
    QFile::copy(favourite, stranger);
    qputenv("XDG_DATA_HOME", dir.file("share").toUtf8());
    qputenv("XDG_DATA_DIRS", dir.file("none").toUtf8());

    test::FixtureWindow editor(test::Toolkit::gtk, "org.example.Editor", "Editor");
    test::FixtureWindow viewer(test::Toolkit::gtk, "org.example.Viewer", "Visualizador");
    X11WindowList windows;
    XdgAppCatalog catalog;
    AppsRing ring(catalog, windows, QCoreApplication::applicationPid());

    std::vector<QString> ids;
    const bool both = QTest::qWaitFor([&] {
        ids.clear();
        for (const AppEntry& app : ring.entries({stranger, favourite})) ids.push_back(app.id);
        return ids.size() == 3;
    }, 10000);
    QStringList seen;
    for (const WindowInfo& w : windows.windows())
        seen << w.applicationID + "/" + w.wmClass + "/" + QString::number(int(w.type));
    ASSERT_TRUE(both) << seen.join(", ").toStdString();
    EXPECT_EQ(ids[0], "org.example.Notes");
    // The running ones in the window list's order, whichever came first.
    std::vector<QString> running(ids.begin() + 1, ids.end());
    std::sort(running.begin(), running.end());
    EXPECT_EQ(running, (std::vector<QString>{"org.example.Editor", "org.example.Viewer"}));

    const RadialRing built = ring.build({stranger, favourite});
    ASSERT_EQ(built.items.size(), 3u);
    EXPECT_EQ(built.items[0].title, "Notas de exemplo");
    EXPECT_EQ(built.items[0].id, "app:" + favourite);
}
