// The tray's folder picker is Qt's own dialog: it opens beside the file being moved, or in the
// home folder, never in the folder the program was started from.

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
    ScratchDir startedIn;
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(startedIn.path()));

    const struct {
        QString near;
        QString opensIn;
    } cases[] = {
        {dir.file("Projetos/relatório.pdf"), dir.file("Projetos")},
        {dir.file("Projetos"), dir.file("Projetos")},
        {QString(), QDir::homePath()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.near.toStdString());
        std::optional<QString> chosen = QStringLiteral("not asked");
        const SeenFileDialog seen = answerFileDialog(
            [&] { chosen = desktopPrompts().chooseFolder(QStringLiteral("Mover para esta pasta"), c.near); });
        EXPECT_TRUE(seen.shown);
        EXPECT_EQ(seen.folder, c.opensIn);
        EXPECT_EQ(chosen, std::nullopt);
    }
    QDir::setCurrent(before);
}
