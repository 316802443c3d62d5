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
#include <QLibraryInfo>
#include <QStyle>
#include <QTest>
#include <QTranslator>
#include <QTreeView>

#include <gtest/gtest.h>

#include <memory>

using namespace velto;
using namespace velto::test;

namespace {

// A chooser over `folder` with the kit's entries, shown in its detail view.
std::unique_ptr<QFileDialog> detailChooser(const QString& folder) {
    auto dialog = std::make_unique<QFileDialog>(nullptr, QString(), folder);
    kit::writeEntriesInAppLocale(*dialog);
    dialog->setViewMode(QFileDialog::Detail);
    dialog->show();
    return dialog;
}

}  // namespace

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

// Shown, the detail view's type and date columns hold their headers and their entries whole
// ("Data de modificação" and a kind longer than "mp3Folder" were cut), the name column giving
// back the room they took, and no column reaches past the view.
TEST(ChooserEntries, TheTypeAndDateColumnsShowTheirHeadersAndEntriesWhole) {
    ScratchDir dir;
    writeAll(dir.file("nota.txt"), "olá");
    writeAll(dir.file("dados.json"), "{}");
    writeAll(dir.file("planilha.ods"), "PK");
    ASSERT_TRUE(QDir().mkpath(dir.file("Fotos")));
    // Qt's own texts in Portuguese, as the program loads them.
    struct Portuguese : QTranslator {
        Portuguese() {
            if (load(QStringLiteral("qtbase_pt_BR"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
                QCoreApplication::installTranslator(this);
        }
        ~Portuguese() override { QCoreApplication::removeTranslator(this); }
    } portuguese;
    ASSERT_FALSE(portuguese.isEmpty());
    const auto shown = detailChooser(dir.path());
    QFileDialog& dialog = *shown;
    auto* tree = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_NE(tree, nullptr);
    constexpr int typeColumn = 2;
    constexpr int dateColumn = 3;
    const QStringList names{"nota.txt", "dados.json", "planilha.ods", "Fotos"};
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (const QString& name : names)
                if (listedText(dialog, name, typeColumn).isEmpty()) return false;
            return true;
        },
        5000));
    QHeaderView* header = tree->header();
    // What the style keeps clear on either side of an entry's text and of a header's.
    const int entryMargins = 2 * (tree->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, tree) + 1);
    const int headerMargins = 2 * tree->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    const auto widestKind = [&] {
        int widest = 0;
        for (const QString& name : names)
            widest = std::max(widest, tree->fontMetrics().horizontalAdvance(listedText(dialog, name, typeColumn)));
        return widest;
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return header->sectionSize(typeColumn) >= widestKind() + entryMargins; }, 3000))
        << header->sectionSize(typeColumn) << " for " << widestKind();
    EXPECT_EQ(tree->model()->headerData(dateColumn, Qt::Horizontal).toString(), "Data de modificação");
    for (const int column : {typeColumn, dateColumn}) {
        const QString title = tree->model()->headerData(column, Qt::Horizontal).toString();
        SCOPED_TRACE(title.toStdString());
        EXPECT_GE(header->sectionSize(column), header->fontMetrics().horizontalAdvance(title) + headerMargins);
    }
    int total = 0;
    for (int column = 0; column < header->count(); ++column)
        if (!header->isSectionHidden(column)) total += header->sectionSize(column);
    EXPECT_LE(total, tree->viewport()->width()) << header->sectionSize(0) << " " << header->sectionSize(1) << " "
                                                << header->sectionSize(2) << " " << header->sectionSize(3) << " hint "
                                                << header->sectionSizeHint(0) << " min " << header->minimumSectionSize();
}

// Shown, the detail view's date column holds a date with its time whole (Qt starts it narrower,
// and "18/12/2…, 14:55" hid the month and year); a column the user made wider stays as it is.
TEST(ChooserEntries, TheDateColumnShowsADateWhole) {
    ScratchDir dir;
    writeAll(dir.file("nota.txt"), "olá");
    ASSERT_TRUE(setModified(dir.file("nota.txt"), listedModified));
    const auto shown = detailChooser(dir.path());
    QFileDialog& dialog = *shown;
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
