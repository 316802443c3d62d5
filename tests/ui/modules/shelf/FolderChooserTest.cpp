// The tray's folder picker is Qt's own dialog: it opens beside the file being moved, or in the
// home folder, never in the folder the program was started from, and writes its folders' dates in
// Portuguese whatever the system's locale.

#include "support/FileDialogs.h"
#include "support/QtPrinters.h"
#include "support/TestEnvironment.h"
#include "ui/modules/shelf/FolderChooser.h"

#include <gtest/gtest.h>

using namespace velto;
using namespace velto::test;

TEST(FolderChooser, OpensBesideTheFileOrInTheHomeFolder) {
    ScratchDir dir;
    writeAll(dir.file("Projetos/relatório.pdf"), "%PDF");
    ASSERT_TRUE(QDir().mkpath(dir.file("Projetos/2026")));
    ASSERT_TRUE(setModified(dir.file("Projetos/2026"), listedModified));
    ScratchDir startedIn;
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(startedIn.path()));

    const struct {
        QString near;
        QString opensIn;
        QString listed;  // a folder there, whose date is read
    } cases[] = {
        {dir.file("Projetos/relatório.pdf"), dir.file("Projetos"), "2026"},
        {dir.file("Projetos"), dir.file("Projetos"), "2026"},
        {QString(), QDir::homePath(), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.near.toStdString());
        std::optional<QString> chosen = QStringLiteral("not asked");
        const SeenFileDialog seen = answerFileDialog(
            [&] { chosen = desktopPrompts().chooseFolder(QStringLiteral("Mover para esta pasta"), c.near); },
            c.listed);
        EXPECT_TRUE(seen.shown);
        EXPECT_EQ(seen.folder, c.opensIn);
        if (!c.listed.isEmpty()) EXPECT_EQ(seen.date, listedModifiedText);
        EXPECT_EQ(chosen, std::nullopt);
    }
    QDir::setCurrent(before);
}
