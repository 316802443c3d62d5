#include "platform/memory/MemoryAppCatalog.h"
#include "platform/memory/MemoryWindowList.h"
#include "ui/radial/AppsRing.h"

#include <gtest/gtest.h>

using namespace velto;

namespace {

struct Desktop {
    Desktop() {
        for (int i = 0; i < 12; ++i)
            apps.install({QStringLiteral("app%1").arg(i), QStringLiteral("App %1").arg(i), QString(),
                          QStringLiteral("/usr/share/applications/app%1.desktop").arg(i)},
                         QStringLiteral("Class%1").arg(i));
    }
    QString path(int i) const { return QStringLiteral("/usr/share/applications/app%1.desktop").arg(i); }
    static WindowInfo window(qint64 pid, const QString& wmClass, const QString& appID = {},
                             WindowInfo::Type type = WindowInfo::Type::normal) {
        WindowInfo w;
        w.id = quint32(pid * 10);
        w.pid = pid;
        w.wmClass = wmClass;
        w.applicationID = appID;
        w.type = type;
        return w;
    }
    std::vector<QString> ids(const RadialRing& ring) const {
        std::vector<QString> out;
        for (const RadialItem& item : ring.items) out.push_back(item.id);
        return out;
    }

    MemoryAppCatalog apps;
    MemoryWindowList windows;
};

}  // namespace

TEST(AppsRing, FavouritesFirstThenRunningApplicationsEightAtMost) {
    Desktop d;
    d.windows.setWindows({
        Desktop::window(100, "Class3"),                       // also a favourite: once
        Desktop::window(42, "Class9"),                        // this process
        Desktop::window(101, "Unknown"),                      // no entry: nothing to start
        Desktop::window(102, "x", "app5"),                    // named by its application id
        Desktop::window(103, "Class6", {}, WindowInfo::Type::dialog),
        Desktop::window(104, "Class7"),
        Desktop::window(105, "class7"),                       // the same entry from another process
    });
    AppsRing ring(d.apps, d.windows, 42);
    const RadialRing built = ring.build({d.path(3), d.path(1)});
    EXPECT_EQ(built.kind, RadialRingKind::apps);
    EXPECT_EQ(built.title, "Apps");
    EXPECT_EQ(built.centerSymbol, "square.grid.2x2.fill");
    const std::vector<QString> expected{"app:" + d.path(3), "app:" + d.path(1), "app:" + d.path(5),
                                        "app:" + d.path(7)};
    EXPECT_EQ(d.ids(built), expected);
    EXPECT_EQ(built.items[0].title, "App 3");

    // Ten favourites: the first eight, no running application.
    std::vector<QString> ten;
    for (int i = 0; i < 10; ++i) ten.push_back(d.path(i));
    const RadialRing full = ring.build(ten);
    ASSERT_EQ(full.items.size(), 8u);
    EXPECT_EQ(full.items[7].id, "app:" + d.path(7));

    // None set: the running applications alone.
    const std::vector<QString> running{"app:" + d.path(3), "app:" + d.path(5), "app:" + d.path(7)};
    EXPECT_EQ(d.ids(ring.build({})), running);
}

TEST(AppsRing, AFavouriteOutsideTheApplicationFoldersIsNeitherShownNorStarted) {
    Desktop d;
    AppsRing ring(d.apps, d.windows, 0);
    const RadialRing built = ring.build({QStringLiteral("/home/u/evil.desktop"), QStringLiteral("/bin/sh"), d.path(2)});
    ASSERT_EQ(built.items.size(), 1u);
    EXPECT_EQ(built.items[0].id, "app:" + d.path(2));
    EXPECT_TRUE(built.items[0].fire());
    EXPECT_EQ(d.apps.launched, std::vector<QString>{"app2"});
    // A start the desktop refuses starts nothing and is not counted.
    d.apps.refuseLaunch.insert("app2", "falhou");
    EXPECT_TRUE(built.items[0].fire());
    EXPECT_EQ(d.apps.launched.size(), 1u);
}
