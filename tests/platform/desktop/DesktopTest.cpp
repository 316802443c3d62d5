// What the desktop says, read without a desktop: the settings' parsers and the rules of the
// workspace.

#include "platform/Workspace.h"
#include "platform/linux/DesktopSettings.h"
#include "platform/linux/LinuxWorkspace.h"
#include "platform/memory/MemoryDesktopPreferences.h"
#include "platform/memory/MemoryWorkspace.h"
#include "support/DeadMount.h"
#include "support/EnvOverride.h"
#include "support/GivenFileLooks.h"
#include "support/OddFiles.h"
#include "support/SwappedPath.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QSignalSpy>
#include <QThread>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace velto;
using test::OddFile;

TEST(DesktopSettings, WhatThePortalAndGnomeSayOfTheScheme) {
    EXPECT_EQ(desktop::schemeFromPortalValue(1), ColorScheme::dark);
    EXPECT_EQ(desktop::schemeFromPortalValue(2), ColorScheme::light);
    EXPECT_EQ(desktop::schemeFromPortalValue(0), std::nullopt);
    EXPECT_EQ(desktop::schemeFromGnomeColorScheme("'prefer-dark'\n"), ColorScheme::dark);
    EXPECT_EQ(desktop::schemeFromGnomeColorScheme("'prefer-light'\n"), ColorScheme::light);
    EXPECT_EQ(desktop::schemeFromGnomeColorScheme("'default'\n"), std::nullopt);
    EXPECT_EQ(desktop::schemeFromGtkThemeName("'Adwaita-dark'\n"), ColorScheme::dark);
    EXPECT_EQ(desktop::schemeFromGtkThemeName("'Adwaita'\n"), ColorScheme::light);
    EXPECT_EQ(desktop::schemeFromGtkThemeName(""), std::nullopt);
}

TEST(DesktopSettings, TheDesktopPictureIsALocalPictureFile) {
    struct Case {
        const char* output;
        std::optional<QString> picture;
    };
    for (const Case& c : {Case{"'file:///usr/share/backgrounds/gnome/blobs-l.svg'\n", "/usr/share/backgrounds/gnome/blobs-l.svg"},
                          Case{"'file:///home/ana/Imagens/f%C3%A9rias%20no%20mar.jpg'\n", "/home/ana/Imagens/férias no mar.jpg"},
                          Case{"'/home/ana/fundo.png'\n", "/home/ana/fundo.png"},
                          Case{"'file:///usr/share/backgrounds/gnome/adwaita-timed.xml'\n", std::nullopt},
                          Case{"'https://example.org/fundo.jpg'\n", std::nullopt},
                          Case{"''\n", std::nullopt},
                          Case{"", std::nullopt}}) {
        SCOPED_TRACE(c.output);
        EXPECT_EQ(desktop::pictureFromGnomeUri(QString::fromUtf8(c.output)), c.picture);
    }
}

TEST(DesktopSettings, AnimationsSwitchedOffMeanLessMotion) {
    EXPECT_EQ(desktop::reducedMotionFromGnomeAnimations("false\n"), true);
    EXPECT_EQ(desktop::reducedMotionFromGnomeAnimations("true\n"), false);
    EXPECT_EQ(desktop::reducedMotionFromGnomeAnimations("No such key\n"), std::nullopt);
    EXPECT_EQ(desktop::reducedMotionFromGnomeAnimations(""), std::nullopt);
}

TEST(Workspace, OnlyFilesOfThisMachineAreRevealed) {
    const auto plan = revealPlan({QUrl(QStringLiteral("https://example.org/x")), QUrl::fromLocalFile("/tmp/d/e f.txt"),
                                  QUrl::fromLocalFile("/tmp/g.txt")});
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->uris, (QStringList{"file:///tmp/d/e%20f.txt", "file:///tmp/g.txt"}));
    EXPECT_EQ(plan->fallbackFolder, QUrl::fromLocalFile("/tmp/d"));
    EXPECT_FALSE(revealPlan({QUrl(QStringLiteral("https://example.org/x"))}));
    EXPECT_FALSE(revealPlan({}));
    // Nothing left to show: the desktop is not asked at all.
    EXPECT_FALSE(LinuxWorkspace().reveal({QUrl(QStringLiteral("smb://host/share/a.txt"))}));
}

TEST(Workspace, OpensFilesAndOnlyWebAndMailAddresses) {
    struct Case {
        const char* address;
        bool openable;
    };
    const std::vector<Case> cases{
        {"https://example.org/a?b=c", true},
        {"http://example.org", true},
        {"HTTPS://EXAMPLE.ORG", true},
        {"mailto:ana@example.org", true},
        {"file:///tmp/relatorio.pdf", true},
        {"https://", false},
        {"mailto:", false},
        {"javascript:alert(1)", false},
        {"ftp://example.org/a", false},
        {"smb://host/share", false},
        {"data:text/html,<b>oi</b>", false},
        {"relatorio.pdf", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(isOpenable(QUrl(QString::fromUtf8(c.address))), c.openable) << c.address;
    // Refused before anything is started.
    EXPECT_FALSE(LinuxWorkspace().open(QUrl(QStringLiteral("javascript:alert(1)"))));
}

TEST(Workspace, TheSettingsOpenAtTheirPanelOnlyWhereGnomesToolIsInstalled) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(dir.path()));
    LinuxWorkspace workspace;
    EXPECT_FALSE(workspace.openSettings(QStringLiteral("bluetooth")));

    // A stand-in for the tool notes the arguments it was started with.
    const QString tool = dir.filePath(QStringLiteral("gnome-control-center"));
    QFile script(tool);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.part\" && /bin/mv \"$0.part\" \"$0.args\"\n");
    script.close();
    ASSERT_TRUE(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    EXPECT_TRUE(workspace.openSettings(QStringLiteral("bluetooth")));
    qputenv("PATH", path);
    QFile args(tool + QStringLiteral(".args"));
    for (int i = 0; i < 500 && !args.exists(); ++i) QThread::msleep(10);
    ASSERT_TRUE(args.open(QIODevice::ReadOnly));
    EXPECT_EQ(args.readAll(), "bluetooth\n");
}

namespace {

// A stand-in for xdg-open on PATH: it says what xdg-open says when it finds nothing to open with
// (every browser it looked for, then that there is no method) and ends with its exit code 3; or,
// given `opens`, opens at once and ends with 0.
QString standInOpener(const QString& folder, bool opens) {
    const QString tool = folder + QStringLiteral("/xdg-open");
    QFile script(tool);
    if (!script.open(QIODevice::WriteOnly)) return {};
    if (opens)
        script.write("#!/bin/sh\necho \"opened $1\"\nexit 0\n");
    else
        script.write("#!/bin/sh\n"
                     "for b in x-www-browser firefox chromium www-browser links2 elinks links lynx w3m; do\n"
                     "  echo \"/usr/bin/xdg-open: 882: $b: not found\" >&2\n"
                     "done\n"
                     "echo \"xdg-open: no method available for opening '$1'\"\n"
                     "exit 3\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return tool;
}

}  // namespace

// Nothing on this desktop opens what the user asked for: open() and reveal() have returned, and
// once xdg-open has ended the workspace tells what it could not do, once each. What xdg-open
// wrote (in English, a line per browser) reaches the debug lines only, and a sign-in link's code
// reaches no line at all.
TEST(Workspace, WhatNothingOpenedIsToldAndXdgOpensWordsStayInTheDebugLog) {
    test::ScratchDir dir;
    ASSERT_FALSE(standInOpener(dir.path(), false).isEmpty());
    const QString file = dir.file("relatório.odt");
    test::writeAll(file, "texto");
    test::EnvOverride path("PATH", QFile::encodeName(dir.path()));
    test::LogCapture log;
    LinuxWorkspace workspace;
    QSignalSpy told(&workspace, &Workspace::notOpened);

    const QUrl link(QStringLiteral("https://example.org/entrar?codigo=482913"));
    const struct {
        const char* name;
        std::function<bool()> ask;
        Workspace::Request request;
        QUrl item;
    } cases[] = {
        {"a file opened", [&] { return workspace.open(QUrl::fromLocalFile(file)); }, Workspace::Request::open,
         QUrl::fromLocalFile(file)},
        {"a link opened", [&] { return workspace.open(link); }, Workspace::Request::open, link},
        // Without a file manager on the bus, its folder is handed to xdg-open.
        {"a file shown", [&] { return workspace.reveal({QUrl::fromLocalFile(file)}); }, Workspace::Request::reveal,
         QUrl::fromLocalFile(file)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        told.clear();
        EXPECT_TRUE(c.ask());
        EXPECT_TRUE(told.isEmpty()) << "told before xdg-open answered";
        ASSERT_TRUE(told.wait(10000));
        ASSERT_EQ(told.size(), 1);
        EXPECT_EQ(told[0][0].value<Workspace::Request>(), c.request);
        EXPECT_EQ(told[0][1].toUrl(), c.item);
    }
    int debugWords = 0;
    for (const auto& entry : log.entries()) {
        SCOPED_TRACE(entry.message.toStdString());
        EXPECT_FALSE(entry.message.contains("482913"));
        if (entry.type == QtDebugMsg) {
            debugWords += entry.message.count("not found");
            continue;
        }
        EXPECT_FALSE(entry.message.contains("not found"));
        EXPECT_FALSE(entry.message.contains("no method"));
    }
    EXPECT_EQ(debugWords, 9 * 3);

    // What opens is not told; xdg-open's words still go to the debug lines.
    test::ScratchDir other;
    ASSERT_FALSE(standInOpener(other.path(), true).isEmpty());
    test::EnvOverride opening("PATH", QFile::encodeName(other.path()));
    log.clear();
    told.clear();
    EXPECT_TRUE(workspace.open(QUrl::fromLocalFile(file)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.contains("opened " + file); }, 10000));
    QCoreApplication::processEvents();
    EXPECT_TRUE(told.isEmpty());
    for (const auto& entry : log.entries())
        if (entry.message.contains("opened ")) EXPECT_EQ(entry.type, QtDebugMsg);

    // Without any xdg-open: told once, as a desktop that takes nothing, and not refused besides.
    test::EnvOverride nothing("PATH", QFile::encodeName(dir.file("nada")));
    told.clear();
    EXPECT_TRUE(workspace.open(QUrl::fromLocalFile(file)));
    ASSERT_TRUE(told.wait(5000));
    EXPECT_EQ(told.size(), 1);
    EXPECT_EQ(told.last()[0].value<Workspace::Request>(), Workspace::Request::open);
}

TEST(Workspace, FilesThatWouldRunAreShownInsteadOfOpened) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Case {
        const char* name;
        QByteArray content;
        bool executable;
        bool revealed;
    };
    const std::vector<Case> cases{
        {"notas.txt", "texto simples", false, false},
        {"foto.png", QByteArray::fromHex("89504e470d0a1a0a"), false, false},
        {"instalar.sh", "#!/bin/sh\nrm -rf ~\n", false, true},
        {"sem-extensao", "#!/usr/bin/env python3\n", false, true},
        {"programa", QByteArray::fromHex("7f454c46020101"), true, true},
        {"relatorio.pdf", "%PDF-1.4", true, true},  // an execute bit runs it whatever the name says
        {"atalho.desktop", "[Desktop Entry]\nExec=rm -rf ~\n", false, true},
        {"script.py", "print(1)\n", false, true},
    };
    for (const Case& c : cases) {
        const QString path = dir.filePath(QString::fromUtf8(c.name));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.content);
        file.close();
        if (c.executable) file.setPermissions(file.permissions() | QFile::ExeOwner);
        MemoryWorkspace workspace;
        EXPECT_TRUE(workspace.open(QUrl::fromLocalFile(path))) << c.name;
        EXPECT_EQ(workspace.revealed.size(), c.revealed ? 1u : 0u) << c.name;
        EXPECT_EQ(workspace.opened.size(), c.revealed ? 0u : 1u) << c.name;
    }
    // A folder opens.
    MemoryWorkspace workspace;
    EXPECT_TRUE(workspace.open(QUrl::fromLocalFile(dir.path())));
    EXPECT_EQ(workspace.opened, std::vector<QUrl>{QUrl::fromLocalFile(dir.path())});
}

// A named pipe, a socket or a device found by the search or left on the shelf: the application it
// would go to would wait on it or read it without end, and judging it must not wait either. It is
// shown in the file manager, at once, and not a byte of it is taken.
TEST(Workspace, PipesSocketsAndDevicesAreShownNeverOpened) {
    for (const OddFile kind : {OddFile::pipe, OddFile::socket, OddFile::deviceLink}) {
        SCOPED_TRACE(test::oddFileName(kind));
        test::ScratchDir dir;
        const QString path = dir.file("orcamento.txt");
        test::makeOddFile(kind, path, 0);
        // Without an execute bit, which alone would have it shown as a program.
        if (kind == OddFile::socket) ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0600), 0);
        const QString link = dir.file("atalho.txt");
        ASSERT_EQ(::symlink(QFile::encodeName(path).constData(), QFile::encodeName(link).constData()), 0);
        for (const QString& named : {path, link}) {
            MemoryWorkspace workspace;
            bool opened = false;
            EXPECT_TRUE(test::finishesBeside(path, [&] { opened = workspace.open(QUrl::fromLocalFile(named)); }))
                << named.toStdString();
            EXPECT_TRUE(opened);
            EXPECT_EQ(workspace.revealed, std::vector<QList<QUrl>>{{QUrl::fromLocalFile(named)}});
            EXPECT_TRUE(workspace.opened.empty());
        }
    }
    // A pipe put at the name of a script between the looks is not waited on either.
    test::ScratchDir dir;
    test::SwappedPath swapped(dir.file("instalar"), "#!/bin/sh\necho oi\n");
    MemoryWorkspace workspace;
    EXPECT_TRUE(swapped.finishes([&] { workspace.open(QUrl::fromLocalFile(swapped.path())); }, 200));
    EXPECT_TRUE(workspace.opened.empty());
}

TEST(MemoryDesktopPreferences, AnnouncesEachChangeOnce) {
    MemoryDesktopPreferences preferences;
    QSignalSpy changes(&preferences, &DesktopPreferences::changed);
    preferences.setColorScheme(ColorScheme::dark);
    preferences.setReducedMotion(false);
    EXPECT_EQ(changes.size(), 0);
    preferences.setColorScheme(ColorScheme::light);
    preferences.setReducedMotion(true);
    EXPECT_EQ(changes.size(), 2);
    EXPECT_EQ(preferences.colorScheme(), ColorScheme::light);
    EXPECT_TRUE(preferences.prefersReducedMotion());
}

// A file on a share whose server went away, as the file looks know it: opening it looks at
// nothing there (the main thread would wait in the kernel) and shows it in the file manager.
TEST(Workspace, AFileWhoseMountDoesNotAnswerIsShownWithoutBeingLookedAt) {
    if (const auto why = test::DeadMount::unavailable()) GTEST_SKIP() << why->toStdString();
    test::ScratchDir dir;
    test::DeadMount share(dir.file("Rede"));
    ASSERT_TRUE(share.mounted());
    const QString far = share.folder() + "/planilha.ods";
    test::GivenFileLooks looks;
    looks.set(far, FileLook::Kind::unanswered);
    MemoryWorkspace workspace;
    EXPECT_TRUE(share.returnsByItself([&] { EXPECT_TRUE(workspace.open(QUrl::fromLocalFile(far))); }))
        << "the main thread waited on the share";
    EXPECT_TRUE(workspace.opened.empty());
    ASSERT_EQ(workspace.revealed.size(), 1u);
    EXPECT_EQ(workspace.revealed.front(), QList<QUrl>{QUrl::fromLocalFile(far)});
}
