#include "platform/memory/MemoryShare.h"
#include "ui/radial/RadialShare.h"

#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

using namespace velto;

TEST(RadialShare, TheServicesAsAMenuHandingOverTheFiles) {
    MemoryShare share;
    EXPECT_EQ(RadialShare::menu(share, {}), nullptr);
    RadialShare::share(share, {}, QPoint(10, 10));  // nothing to share: nothing shown
    EXPECT_TRUE(share.performed.empty());

    const QList<QUrl> files{QUrl::fromLocalFile("/tmp/A.pdf"), QUrl::fromLocalFile("/tmp/B.pdf")};
    std::unique_ptr<QMenu> menu(RadialShare::menu(share, files));
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions().front()->text(), "E-mail");
    menu->actions().front()->trigger();
    ASSERT_EQ(share.performed.size(), 1u);
    EXPECT_EQ(share.performed[0].first, "email");
    EXPECT_EQ(share.performed[0].second, (QList<QVariant>{files[0], files[1]}));

    share.available = false;
    EXPECT_EQ(RadialShare::menu(share, files), nullptr);
}
