#include "support/GivenFileLooks.h"
#include "support/TestEnvironment.h"
#include "ui/kit/ChooserFolder.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace velto;
using Kind = FileLook::Kind;

// A chooser's start folder on another mount than the home folder's (a share, a drive) comes from
// what the file looks learnt, never from the file system: a share that stopped answering would
// hold the dialog and the program. On the home folder's own mount the folder itself is asked.
TEST(ChooserFolder, ElsewhereThanTheHomesMountOnlyTheFileLooksAreTrusted) {
    test::GivenFileLooks looks;
    const QString other = test::otherFileSystem(QDir::homePath());
    if (other.isEmpty()) GTEST_SKIP() << "no other file system beside the home folder's";
    QTemporaryDir share(other + "/velto-chooser-XXXXXX");
    const QString photos = share.filePath("Fotos");
    ASSERT_TRUE(QDir().mkpath(photos));
    test::writeAll(photos + "/praia.png", "p");
    struct Case {
        const char* name;
        QString near;
        std::optional<Kind> look;
        QString opens;
    };
    const Case cases[] = {
        {"not answered yet", photos, std::nullopt, QDir::homePath()},
        {"not answering", photos, Kind::unanswered, QDir::homePath()},
        {"a folder", photos, Kind::folder, photos},
        {"a file", photos + "/praia.png", Kind::file, photos},
        {"gone", photos + "/nada.png", Kind::missing, QDir::homePath()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.look) looks.set(c.near, *c.look);
        EXPECT_EQ(kit::chooserFolder(c.near), c.opens);
    }
    // On the home's own mount: the folder as it is, looks or not.
    test::ScratchDir here;
    QDir().mkpath(here.file("Documentos"));
    EXPECT_EQ(kit::chooserFolder(here.file("Documentos/carta.txt")), here.file("Documentos"));
    EXPECT_EQ(looks.asked(here.file("Documentos/carta.txt")), 0);
}
