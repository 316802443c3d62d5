// Starting a player's application from its desktop entry: the command line as the entry quotes
// it, the user's entries before the system's, the default player for a type, and the start
// itself, with an argument list and no shell.

#include "platform/linux/DesktopEntries.h"
#include "support/TestEnvironment.h"

#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

using namespace velto;

namespace {
QString dataHome() { return qEnvironmentVariable("XDG_DATA_HOME"); }
QString configHome() { return qEnvironmentVariable("XDG_CONFIG_HOME"); }
}  // namespace

TEST(DesktopEntries, ExecLinesSplitAsEntriesQuoteThem) {
    const std::vector<std::pair<QString, QStringList>> cases = {
        {"rhythmbox %U", {"rhythmbox"}},
        {"vlc --started-from-file %U", {"vlc", "--started-from-file"}},
        {"\"/opt/My Player/player\" --flag %f", {"/opt/My Player/player", "--flag"}},
        {"sh -c \"echo \\\"oi\\\" $HOME\"", {"sh", "-c", "echo \"oi\" $HOME"}},
        {"player --title=%c --percent=100%%", {"player", "--title=", "--percent=100%"}},
        {"  spaced   out  ", {"spaced", "out"}},
        {"", {}},
    };
    for (const auto& [exec, args] : cases) EXPECT_EQ(desktopentries::splitExec(exec), args) << exec.toStdString();
}

TEST(DesktopEntries, FindsTheDefaultPlayerAndStartsItWithoutAShell) {
    test::ScratchDir scratch;
    const QString marker = scratch.file("started; rm -rf x");
    test::writeAll(dataHome() + "/applications/velto-player.desktop",
                   ("[Desktop Entry]\nType=Application\nName=Tocador\nExec[pt_BR]=wrong\nExec=touch \"" + marker +
                    "\" %U\n[Desktop Action x]\nExec=wrong\n")
                       .toUtf8());
    test::writeAll(dataHome() + "/applications/velto-hidden.desktop", "[Desktop Entry]\nHidden=true\nExec=touch x\n");
    test::writeAll(configHome() + "/mimeapps.list",
                   "[Added Associations]\naudio/mpeg=velto-hidden.desktop;\n"
                   "[Default Applications]\naudio/mpeg=ausente.desktop;velto-player.desktop;\n");

    ASSERT_TRUE(desktopentries::find("velto-player"));
    EXPECT_EQ(desktopentries::find("velto-player.desktop"), desktopentries::find("velto-player"));
    EXPECT_EQ(desktopentries::find("../applications/velto-player"), std::nullopt);
    EXPECT_EQ(desktopentries::command(*desktopentries::find("velto-player")), QStringList({"touch", marker}));
    EXPECT_EQ(desktopentries::command(*desktopentries::find("velto-hidden")), std::nullopt);
    EXPECT_EQ(desktopentries::defaultFor("audio/mpeg"), "velto-player.desktop");
    EXPECT_EQ(desktopentries::defaultFor("audio/x-velto-nenhum"), std::nullopt);

    ASSERT_TRUE(desktopentries::launch(*desktopentries::defaultFor("audio/mpeg")));
    // The whole text is one file name: a shell would have split it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(marker); }, 5000));
    EXPECT_FALSE(desktopentries::launch("velto-hidden"));
    EXPECT_FALSE(desktopentries::launch("ausente"));
}
