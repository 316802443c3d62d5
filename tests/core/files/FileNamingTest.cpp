#include "core/files/FileNaming.h"
#include "support/TestEnvironment.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace velto;

namespace {
// An existence test over a fixed set of names in "/d".
FileNaming::ExistsTest present(QStringList names) {
    QSet<QString> paths;
    for (const auto& n : names) paths.insert("/d/" + n);
    return [paths](const QString& p) { return paths.contains(p); };
}
}  // namespace

TEST(FileNaming, PartsOfALocation) {
    struct Case {
        QString path, folder, extension, base;
    };
    for (const auto& c : std::vector<Case>{{"/d/Relatório.pdf", "/d", "pdf", "Relatório"},
                                           {"/d/backup.tar.gz", "/d", "gz", "backup.tar"},
                                           {"/d/.bashrc", "/d", "", ".bashrc"},
                                           {"/d/Notas", "/d", "", "Notas"},
                                           {"/d/Fotos/", "/d", "", "Fotos"},
                                           {"/raiz.txt", "/", "txt", "raiz"}}) {
        EXPECT_EQ(FileNaming::folderOf(c.path), c.folder) << c.path.toStdString();
        EXPECT_EQ(FileNaming::extensionOf(c.path), c.extension) << c.path.toStdString();
        EXPECT_EQ(FileNaming::baseNameOf(c.path), c.base) << c.path.toStdString();
    }
}

TEST(FileNaming, UniqueURLExamples) {
    struct Case {
        QString path;
        QStringList taken;
        QString expected;
    };
    const std::vector<Case> cases{
        {"/d/Relatório.pdf", {}, "/d/Relatório.pdf"},
        {"/d/Relatório.pdf", {"Relatório.pdf"}, "/d/Relatório 2.pdf"},
        {"/d/Relatório.pdf", {"Relatório.pdf", "Relatório 2.pdf"}, "/d/Relatório 3.pdf"},
        {"/d/Relatório 7.pdf", {"Relatório 7.pdf"}, "/d/Relatório 8.pdf"},
        {"/d/foto (1).jpg", {"foto (1).jpg"}, "/d/foto (1) 2.jpg"},
        {"/d/Notas", {"Notas"}, "/d/Notas 2"},
        {"/d/.bashrc", {".bashrc"}, "/d/.bashrc 2"},
        {"/d/a.txt", {"a.txt", "a 2.txt"}, "/d/a 3.txt"},
        {"/d/a 2.txt", {"a 2.txt"}, "/d/a 3.txt"},
        {"/d/2024 10.pdf", {"2024 10.pdf"}, "/d/2024 11.pdf"},
        {"/d/a  5.txt", {"a  5.txt"}, "/d/a  6.txt"},
        // Digits of another script and a counter that cannot grow number the whole name.
        {"/d/a ٣.txt", {"a ٣.txt"}, "/d/a ٣ 2.txt"},
        {"/d/a 99999999999999999999.txt", {"a 99999999999999999999.txt"}, "/d/a 99999999999999999999 2.txt"},
        {"/d/a 9223372036854775807", {"a 9223372036854775807"}, "/d/a 9223372036854775807 2"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileNaming::uniqueURL(c.path, present(c.taken)), c.expected) << c.path.toStdString();
}

TEST(FileNaming, NumberedFromTwoKeepsTheWholeName) {
    const std::vector<std::tuple<QString, QStringList, QString>> cases{
        {"/d/a.png", {}, "/d/a.png"},
        {"/d/a.png", {"a.png"}, "/d/a 2.png"},
        {"/d/a 2.png", {"a 2.png"}, "/d/a 2 2.png"},
        {"/d/a 2.png", {"a 2.png", "a 2 2.png"}, "/d/a 2 3.png"},
        {"/d/Notas 3", {"Notas 3"}, "/d/Notas 3 2"},
    };
    for (const auto& [path, taken, expected] : cases)
        EXPECT_EQ(FileNaming::numberedFromTwo(path, present(taken)), expected) << path.toStdString();
}

TEST(FileNaming, UniqueURLAndOutputOnTheRealFileSystem) {
    test::ScratchDir dir;
    test::writeAll(dir.file("Viagem.mov"), "v");
    EXPECT_EQ(FileNaming::output(dir.file("Viagem.mov"), std::nullopt, QStringLiteral("(convertido)"),
                                 QStringLiteral("mp4")),
              dir.file("Viagem (convertido).mp4"));
    test::writeAll(dir.file("Viagem (convertido).mp4"), "x");
    EXPECT_EQ(FileNaming::output(dir.file("Viagem.mov"), std::nullopt, QStringLiteral("(convertido)"),
                                 QStringLiteral("mp4")),
              dir.file("Viagem (convertido) 2.mp4"));
    // The source itself is the candidate: numbered from 2 in its own folder.
    EXPECT_EQ(FileNaming::output(dir.file("Viagem.mov")), dir.file("Viagem 2.mov"));
    // An empty extension leaves no dot; an empty suffix leaves a trailing space; another folder.
    EXPECT_EQ(FileNaming::output(dir.file("Viagem.mov"), std::nullopt, std::nullopt, QString()), dir.file("Viagem"));
    EXPECT_EQ(FileNaming::output(dir.file("Viagem.mov"), "/elsewhere", QString(), std::nullopt),
              "/elsewhere/Viagem .mov");
    // A folder and a dangling link take their names too.
    QDir(dir.path()).mkdir("Pasta");
    EXPECT_EQ(FileNaming::uniqueURL(dir.file("Pasta")), dir.file("Pasta 2"));
    QFile::link(dir.file("missing-target"), dir.file("link.txt"));
    EXPECT_EQ(FileNaming::uniqueURL(dir.file("link.txt")), dir.file("link 2.txt"));
}

TEST(FileNaming, NameValidity) {
    QString accented;
    for (int i = 0; i < 255; ++i) accented += QStringLiteral("e\u0301");  // two code points, one character
    const std::vector<std::pair<QString, bool>> cases{
        {"", false},
        {"   ", false},
        {" Nota ", true},
        {"\tNota\u2003", true},  // tab and em space are trimmed
        {"a/b", false},
        {"a:b", false},
        {".oculto", false},
        {"  .oculto", false},
        {"Nota\n", true},  // line breaks are not trimmed and not refused
        {QString(255, 'x'), true},
        {QString(256, 'x'), false},
        {accented, true},
        {accented + "x", false},
    };
    for (const auto& [name, valid] : cases) EXPECT_EQ(FileNaming::isValid(name), valid) << name.toStdString();
}

TEST(FileNaming, BatchNames) {
    const QDateTime march5 = QDateTime(QDate(2025, 3, 5), QTime(12, 0), Qt::LocalTime);
    struct Case {
        QStringList paths;
        QString pattern;
        std::int64_t start;
        QStringList expected;
    };
    const std::vector<Case> cases{
        {{"/d/x.JPG", "/d/y.png"}, "Foto {n:2} {data}", 1, {"Foto 01 2025-03-05.JPG", "Foto 02 2025-03-05.png"}},
        {{"/d/a.pdf", "/d/b"}, "{nome}-{n}", 9, {"a-9.pdf", "b-10"}},
        {{"/d/foto.jpg"}, "{nome}.{ext}", 1, {"foto.jpg.jpg"}},
        {{"/d/a.txt", "/d/b.txt"}, "{n:3}_{n:1}_{n:0}", 7, {"007_7_7.txt", "008_8_8.txt"}},
        {{"/d/a.txt"}, "{n:} {x} {N} {NOME}", 1, {"{n:} {x} {N} {NOME}.txt"}},
        {{"/d/a.txt"}, "{n:3}", -7, {"-007.txt"}},
        // Text markers first: a base name holding "{n}" has it numbered too.
        {{"/d/capa {n}.png"}, "{nome}", 4, {"capa 4.png"}},
        {{"/d/a.txt", "/d/b.txt"}, "Igual", 1, {"Igual.txt", "Igual.txt"}},
        {{"/d/a.pdf"}, "", 1, {".pdf"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileNaming::batchNames(c.paths, c.pattern, c.start, march5), c.expected) << c.pattern.toStdString();
}
