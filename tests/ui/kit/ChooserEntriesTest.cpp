// A chooser's list, once the kit has it, writes each entry's modification date in Portuguese on
// the 24-hour clock and its size as the program writes sizes, whatever the system's locale (Qt
// writes both in the system's: "18 Dec 2026 14:55:50", "1.43 MiB" under C.UTF-8); where Qt
// writes nothing (a folder's size) nothing is written.

#include "support/FileDialogs.h"
#include "support/QtPrinters.h"
#include "support/TestEnvironment.h"
#include "ui/kit/ChooserEntries.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

using namespace velto;
using namespace velto::test;

TEST(ChooserEntries, TheListWritesDatesAndSizesAsTheProgramDoes) {
    ScratchDir dir;
    ASSERT_TRUE(QDir().mkpath(dir.file("Fotos")));
    writeAll(dir.file("nota.txt"), "olá");
    QFile video(dir.file("aula.mp4"));
    ASSERT_TRUE(video.open(QIODevice::WriteOnly) && video.resize(1'500'000));
    video.close();
    const struct {
        QString name;
        QString size;
    } cases[] = {
        {"Fotos", ""},
        {"nota.txt", "4 bytes"},
        {"aula.mp4", "1,5 MB"},
    };
    for (const auto& c : cases) ASSERT_TRUE(setModified(dir.file(c.name), listedModified));

    QFileDialog dialog(nullptr, QString(), dir.path());
    kit::writeEntriesInAppLocale(dialog);
    // Qt's own dialog even where the desktop offers one: only Qt's takes the list's model.
    EXPECT_TRUE(dialog.testOption(QFileDialog::DontUseNativeDialog));
    constexpr int sizeColumn = 1;
    constexpr int dateColumn = 3;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (const auto& c : cases)
                if (listedText(dialog, c.name, dateColumn).isEmpty()) return false;
            return true;
        },
        5000));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(listedText(dialog, c.name, dateColumn), listedModifiedText);
        EXPECT_EQ(listedText(dialog, c.name, sizeColumn), c.size);
    }
}

// Shown, the detail view's date column holds a date with its time whole (Qt starts it narrower,
// and "18/12/2…, 14:55" hid the month and year); a column the user made wider stays as it is.
TEST(ChooserEntries, TheDateColumnShowsADateWhole) {
    ScratchDir dir;
    writeAll(dir.file("nota.txt"), "olá");
    ASSERT_TRUE(setModified(dir.file("nota.txt"), listedModified));
    QFileDialog dialog(nullptr, QString(), dir.path());
    kit::writeEntriesInAppLocale(dialog);
    dialog.setViewMode(QFileDialog::Detail);
    dialog.show();
    auto* tree = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_NE(tree, nullptr);
    constexpr int dateColumn = 3;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !listedText(dialog, "nota.txt", dateColumn).isEmpty(); }, 5000));
    const int needed = tree->fontMetrics().horizontalAdvance(listedModifiedText);
    EXPECT_GE(tree->header()->sectionSize(dateColumn), needed + 8);

    dialog.hide();
    tree->header()->resizeSection(dateColumn, needed * 3);
    dialog.show();
    EXPECT_EQ(tree->header()->sectionSize(dateColumn), needed * 3);
}
