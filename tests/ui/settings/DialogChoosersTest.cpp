// The settings' choosers are Qt's own dialogs: the folder chooser opens at the folder asked for,
// at the nearest folder above one not made yet, or in the home folder, never in the folder the
// program was started from; each chooser writes its entries' dates in Portuguese whatever the
// system's locale.

#include "platform/memory/MemoryAppCatalog.h"
#include "support/FileDialogs.h"
#include "support/QtPrinters.h"
#include "support/TestEnvironment.h"
#include "ui/settings/SettingsChoosers.h"

#include <gtest/gtest.h>

using namespace velto;
using namespace velto::test;

TEST(DialogChoosers, TheFolderChooserOpensAtTheFolderAskedForOrInTheHomeFolder) {
    ScratchDir dir;
    QDir().mkpath(dir.file("Imagens"));
    writeAll(dir.file("Imagens/foto.png"), "x");
    ScratchDir startedIn;
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(startedIn.path()));

    const QString home = QDir::homePath();
    const struct {
        QString current;
        QString opensIn;
    } cases[] = {
        {dir.file("Imagens"), dir.file("Imagens")},
        // The default captures folder before the first capture made it.
        {dir.file("Imagens/Velto Deck"), dir.file("Imagens")},
        {dir.file("Imagens/foto.png"), dir.file("Imagens")},
        {QString(), home},
        {QStringLiteral("Imagens"), home},
        {QStringLiteral("/velto-nowhere/Capturas"), home},
    };
    MemoryAppCatalog apps;
    DialogChoosers choosers(apps);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.current.toStdString());
        std::optional<QString> chosen = QStringLiteral("not asked");
        const SeenFileDialog seen = answerFileDialog([&] { chosen = choosers.chooseFolder(nullptr, c.current); });
        EXPECT_TRUE(seen.shown);
        EXPECT_EQ(seen.folder, c.opensIn);
        EXPECT_EQ(chosen, std::nullopt);
    }
    QDir::setCurrent(before);
}

TEST(DialogChoosers, EachChooserWritesItsDatesInPortuguese) {
    ScratchDir dir;
    ASSERT_TRUE(QDir().mkpath(dir.file("Fotos")));
    ASSERT_TRUE(setModified(dir.file("Fotos"), listedModified));
    const QString saved = QDir::home().filePath("ajustes-antigos.json");
    writeAll(saved, "{}");
    ASSERT_TRUE(setModified(saved, listedModified));
    struct Removed {
        QString path;
        ~Removed() { QFile::remove(path); }
    } removed{saved};

    MemoryAppCatalog apps;
    DialogChoosers choosers(apps);
    const struct {
        const char* chooser;
        std::function<void()> open;
        QString opensIn;
        QString listed;
        QFileDialog::FileMode mode;
        QFileDialog::AcceptMode accept;
    } cases[] = {
        {"folder", [&] { choosers.chooseFolder(nullptr, dir.path()); }, dir.path(), "Fotos", QFileDialog::Directory,
         QFileDialog::AcceptOpen},
        {"export", [&] { choosers.chooseExportFile(nullptr, "velto.json"); }, QDir::homePath(),
         "ajustes-antigos.json", QFileDialog::AnyFile, QFileDialog::AcceptSave},
        {"import", [&] { choosers.chooseImportFile(nullptr); }, QDir::homePath(), "ajustes-antigos.json",
         QFileDialog::ExistingFile, QFileDialog::AcceptOpen},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chooser);
        const SeenFileDialog seen = answerFileDialog(c.open, c.listed);
        EXPECT_EQ(seen.folder, c.opensIn);
        EXPECT_EQ(seen.mode, c.mode);
        EXPECT_EQ(seen.accept, c.accept);
        EXPECT_EQ(seen.date, listedModifiedText);
    }
}
