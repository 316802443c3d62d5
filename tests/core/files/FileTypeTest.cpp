#include "core/files/FileType.h"
#include "support/OddFiles.h"
#include "support/SwappedPath.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QFile>

#include <sys/inotify.h>
#include <unistd.h>

using namespace velto;
using test::OddFile;

namespace {

const QByteArray kPngSignature = QByteArray::fromHex("89504e470d0a1a0a0000000d49484452");

}  // namespace

// A pipe, a socket or a device is typed by its kind, whatever its name says, and left unopened;
// by the name alone it is what the name says.
TEST(FileType, WhatIsNoFileIsTypedByItsKindUnopened) {
    const std::vector<std::pair<OddFile, const char*>> rows = {
        {OddFile::pipe, "inode/fifo"},
        {OddFile::socket, "inode/socket"},
        {OddFile::deviceLink, "inode/chardevice"},
        {OddFile::folder, "inode/directory"},
    };
    for (const auto& [kind, type] : rows) {
        SCOPED_TRACE(test::oddFileName(kind));
        test::ScratchDir dir;
        const QString path = dir.file("foto.png");
        test::makeOddFile(kind, path, 0);
        const QString before = test::fingerprint(path);
        QString byDefault, byContent, byName;
        ASSERT_TRUE(test::finishesBeside(path, [&] {
            byDefault = fileType(path).name();
            byContent = fileType(path, QMimeDatabase::MatchContent).name();
            byName = fileType(path, QMimeDatabase::MatchExtension).name();
        }));
        EXPECT_EQ(byDefault, type);
        EXPECT_EQ(byContent, type);
        EXPECT_EQ(byName, "image/png");
        EXPECT_EQ(test::fingerprint(path), before);
    }
}

// A regular file as QMimeDatabase types it: by its name and first bytes, by its content alone, or
// by its name; one that is not there by its name (or as plain bytes, by content).
TEST(FileType, ARegularFileIsTypedAsTheMimeDatabaseTypesIt) {
    struct Row {
        const char* name;
        std::optional<QByteArray> content;  // none: no file
        QMimeDatabase::MatchMode mode;
        const char* type;
    };
    const std::vector<Row> rows = {
        {"sem-extensao", kPngSignature, QMimeDatabase::MatchDefault, "image/png"},
        {"instalar", QByteArray("#!/bin/sh\necho oi\n"), QMimeDatabase::MatchDefault, "application/x-shellscript"},
        {"notas.txt", QByteArray("texto simples"), QMimeDatabase::MatchDefault, "text/plain"},
        {"notas.txt", kPngSignature, QMimeDatabase::MatchContent, "image/png"},
        {"foto.png", QByteArray("texto simples"), QMimeDatabase::MatchExtension, "image/png"},
        {"relatorio.pdf", std::nullopt, QMimeDatabase::MatchDefault, "application/pdf"},
        {"relatorio.pdf", std::nullopt, QMimeDatabase::MatchContent, "application/octet-stream"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        test::ScratchDir dir;
        const QString path = dir.file(QString::fromUtf8(row.name));
        if (row.content) test::writeAll(path, *row.content);
        EXPECT_EQ(fileType(path, row.mode).name(), row.type);
    }
}

TEST(FileType, APipeSwappedInAfterTheLookIsNeverWaitedOn) {
    test::ScratchDir dir;
    test::SwappedPath swapped(dir.file("foto"), kPngSignature);
    QSet<QString> seen;
    EXPECT_TRUE(swapped.finishes([&] { seen << fileType(swapped.path()).name(); }, 300));
    EXPECT_TRUE(seen.contains("image/png"));
}

// Typing runs as icons are painted: a name that tells the type alone leaves the file unopened (a
// file on a slow share costs nothing), and only a name that does not is settled by the content.
TEST(FileType, AFileItsNameTypesIsNeverOpened) {
    struct Row {
        const char* name;
        QByteArray content;
        const char* type;
        bool opened;
    };
    const std::vector<Row> rows = {
        {"foto.png", QByteArray("texto simples"), "image/png", false},
        {"sem-extensao", kPngSignature, "image/png", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        test::ScratchDir dir;
        const QString path = dir.file(QString::fromUtf8(row.name));
        test::writeAll(path, row.content);
        const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        ASSERT_GE(watch, 0);
        ASSERT_GE(::inotify_add_watch(watch, QFile::encodeName(path).constData(), IN_OPEN), 0);
        EXPECT_EQ(fileType(path).name(), row.type);
        char events[4096];
        const bool opened = ::read(watch, events, sizeof events) > 0;
        ::close(watch);
        EXPECT_EQ(opened, row.opened);
    }
}
