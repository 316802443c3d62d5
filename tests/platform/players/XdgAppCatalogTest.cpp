// The catalogue of desktop entries that favourites come from: what a menu lists, which files it
// answers for by path, and starting an entry through GIO with no shell.

#include "platform/linux/XdgAppCatalog.h"
#include "support/TestEnvironment.h"

#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

using namespace velto;

namespace {
QString applications() { return qEnvironmentVariable("XDG_DATA_HOME") + "/applications"; }

bool lists(const std::vector<AppEntry>& apps, const QString& id) {
    return std::any_of(apps.begin(), apps.end(), [&](const AppEntry& a) { return a.id == id; });
}
}  // namespace

TEST(XdgAppCatalog, ListsMenuEntriesAndAnswersOnlyForItsOwnFiles) {
    test::ScratchDir scratch;
    const QString marker = scratch.file("aberto; rm -rf x");
    test::writeAll(applications() + "/velto-calc.desktop",
                   ("[Desktop Entry]\nType=Application\nName=Calculadora\nIcon=accessories-calculator\nExec=touch \"" +
                    marker + "\"\n")
                       .toUtf8());
    test::writeAll(applications() + "/velto-nodisplay.desktop",
                   "[Desktop Entry]\nType=Application\nName=Oculto\nNoDisplay=true\nExec=true\n");
    test::writeAll(applications() + "/velto-hidden.desktop", "[Desktop Entry]\nType=Application\nHidden=true\n");
    test::writeAll(applications() + "/velto-link.desktop", "[Desktop Entry]\nType=Link\nURL=https://example.org\n");
    // The same entry copied elsewhere is not the catalogue's.
    const QString outside = scratch.file("velto-calc.desktop");
    test::writeAll(outside, test::readAll(applications() + "/velto-calc.desktop"));

    XdgAppCatalog catalog;
    const std::vector<AppEntry> apps = catalog.applications();
    EXPECT_TRUE(lists(apps, "velto-calc"));
    EXPECT_FALSE(lists(apps, "velto-nodisplay"));
    EXPECT_FALSE(lists(apps, "velto-hidden"));
    EXPECT_FALSE(lists(apps, "velto-link"));

    const auto calc = catalog.applicationAt(applications() + "/velto-calc.desktop");
    ASSERT_TRUE(calc);
    EXPECT_EQ(calc->id, "velto-calc");
    EXPECT_EQ(calc->name, "Calculadora");
    EXPECT_EQ(calc->icon, "accessories-calculator");
    EXPECT_EQ(catalog.applicationAt(applications() + "/../applications/velto-calc.desktop"), calc);
    EXPECT_FALSE(catalog.applicationAt(outside));
    EXPECT_FALSE(catalog.applicationAt(applications() + "/velto-hidden.desktop"));

    ASSERT_TRUE(catalog.launch("velto-calc"));
    // One file name with a semicolon in it: a shell would have split the command.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(marker); }, 5000));
    const auto missing = catalog.launch("velto-ausente");
    ASSERT_FALSE(missing);
    EXPECT_FALSE(missing.error().isEmpty());
}
