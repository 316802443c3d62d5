// What the desktop says, read without a desktop: the settings' parsers and the rules of the
// workspace.

#include "platform/Workspace.h"
#include "platform/linux/DesktopSettings.h"
#include "platform/linux/LinuxWorkspace.h"
#include "platform/memory/MemoryDesktopPreferences.h"
#include "platform/memory/MemoryWorkspace.h"
#include "support/OddFiles.h"
#include "support/SwappedPath.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QSignalSpy>
#include <QThread>
#include <QTemporaryDir>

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
