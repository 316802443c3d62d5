#include "ui/panel/NearbyDeviceMenu.h"

#include <QMenu>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

using namespace velto;

TEST(NearbyDeviceMenu, TheDevicesByNameAndTheChosenOneOnce) {
    const QList<NearbySend::Device> devices{{"/dev/1", "AA:BB:CC:DD:EE:02", "Bia"},
                                            {"/dev/2", "AA:BB:CC:DD:EE:01", "Celular da Ana"}};
    for (const bool choose : {true, false}) {
        QList<QString> picked;
        int closed = 0;
        QPointer<QMenu> menu = NearbyDeviceMenu::show(devices, QPoint(100, 100),
                                                      [&](const NearbySend::Device& d) { picked << d.address; },
                                                      [&] {
                                                          // The choice, when there is one, comes first.
                                                          EXPECT_EQ(picked.size(), choose ? 1 : 0);
                                                          ++closed;
                                                      });
        ASSERT_TRUE(menu);
        QStringList names;
        for (QAction* action : menu->actions()) names << action->text();
        EXPECT_EQ(names, (QStringList{"Bia", "Celular da Ana"}));
        if (choose) menu->actions()[1]->trigger();
        menu->close();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !menu && closed > 0; }));
        QTest::qWait(20);
        EXPECT_EQ(closed, 1);
        EXPECT_EQ(picked, choose ? QList<QString>{"AA:BB:CC:DD:EE:01"} : QList<QString>{});
    }
}
