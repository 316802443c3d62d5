#include "core/persistence/DataFileReader.h"
#include "core/persistence/OpenedFile.h"
#include "support/OddFiles.h"
#include "support/SwappedPath.h"
#include "support/TestEnvironment.h"
#include "support/WatchedTerminal.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace velto;
using test::OddFile;
using test::ScratchDir;

// Whatever is not a regular file is refused at once, untouched, and named for the user; the kind
// the refusal names is the one the file system tells without anything being opened.
TEST(OpenedFile, OpensOnlyARegularFileAndNamesWhatItRefused) {
    struct Row {
        OddFile kind;
        FileKind told;
        int code;
        const char* text;  // the refusal's words
    };
    const std::vector<Row> rows = {
        {OddFile::pipe, FileKind::pipe, EINVAL, "canal.mp4 não é um arquivo comum (é um pipe nomeado) e não foi aberto."},
        {OddFile::socket, FileKind::socket, EINVAL, "canal.mp4 não é um arquivo comum (é um socket) e não foi aberto."},
        {OddFile::deviceLink, FileKind::characterDevice, EINVAL,
         "canal.mp4 não é um arquivo comum (é um dispositivo de caracteres) e não foi aberto."},
        {OddFile::folder, FileKind::folder, EISDIR, "canal.mp4 não é um arquivo comum (é uma pasta) e não foi aberto."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(test::oddFileName(row.kind));
        ScratchDir dir;
        const QString path = dir.file("canal.mp4");
        test::makeOddFile(row.kind, path, 0);
        const QString before = test::fingerprint(path);
        std::optional<std::expected<OpenedFile, FileError>> opened;
        ASSERT_TRUE(test::finishesBeside(path, [&] { opened = OpenedFile::open(path); }));
        ASSERT_FALSE(*opened);
        EXPECT_EQ(opened->error().code, row.code);
        EXPECT_EQ(opened->error().path, path);
        EXPECT_EQ(opened->error().description, QString::fromUtf8(row.text));
        EXPECT_EQ(OpenedFile::notRegularAt(path), row.told);
        EXPECT_EQ(OpenedFile::isSpecialAt(path), row.kind != OddFile::folder);
        EXPECT_EQ(test::fingerprint(path), before);
    }
    ScratchDir dir;
    EXPECT_EQ(OpenedFile::notRegularAt(dir.file("nada")), std::nullopt);
    EXPECT_FALSE(OpenedFile::isSpecialAt(dir.file("nada")));
    EXPECT_EQ(OpenedFile::open(dir.file("nada")).error().code, ENOENT);
}

// What was judged stays what is read: the descriptor's own address reaches the file that was
// opened, also once a pipe stands at its name.
TEST(OpenedFile, ReadsTheJudgedFileThroughItsOwnAddress) {
    ScratchDir dir;
    const QString real = dir.file("dados/relatorio.pdf");
    test::writeAll(real, "%PDF-1.7 corpo");
    const QString link = dir.file("relatorio.pdf");
    ASSERT_EQ(::symlink(QFile::encodeName(real).constData(), QFile::encodeName(link).constData()), 0);

    auto file = OpenedFile::open(link);
    ASSERT_TRUE(file) << file.error().description.toStdString();
    EXPECT_EQ(OpenedFile::notRegularAt(link), std::nullopt);
    EXPECT_FALSE(OpenedFile::isSpecialAt(link));
    EXPECT_EQ(file->size(), 14);
    EXPECT_EQ(file->head(4), "%PDF");
    EXPECT_EQ(file->head(4), "%PDF");  // from the start again
    EXPECT_EQ(file->head(100), "%PDF-1.7 corpo");

    ASSERT_EQ(::unlink(QFile::encodeName(real).constData()), 0);
    ASSERT_EQ(::mkfifo(QFile::encodeName(real).constData(), 0600), 0);
    EXPECT_EQ(test::readAll(file->path()), "%PDF-1.7 corpo");
    EXPECT_EQ(file->read(100), QByteArray("%PDF-1.7 corpo"));
}

// A pipe put at the path between the look and the open is caught by what was opened.
TEST(OpenedFile, APipeSwappedInAfterTheLookIsNeverWaitedOn) {
    ScratchDir dir;
    test::SwappedPath swapped(dir.file("foto.png"), "conteúdo");
    int opened = 0;
    EXPECT_TRUE(swapped.finishes(
        [&] {
            if (const auto file = OpenedFile::open(swapped.path())) {
                EXPECT_EQ(file->head(64), QByteArray("conteúdo"));
                ++opened;
            }
        },
        300));
    EXPECT_GT(opened, 0);
}

// A device put on the way between the look and the open, as the file itself or as a folder the
// path goes through, is never opened: only what was reached is judged, and only a regular file
// is opened. A terminal stands in for every device whose opening does something.
TEST(OpenedFile, ADeviceSwappedInOnTheWayIsNeverOpened) {
    test::WatchedTerminal terminal;
    ASSERT_FALSE(terminal.path().isEmpty());
    ScratchDir dir;
    // A real file of the terminal's name, so that the folder on the way can swap with its folder.
    const QString real = dir.file("dados/" + terminal.name());
    test::writeAll(real, "conteúdo");
    struct Form {
        const char* name;
        QString link, first, second;  // the link turning between two targets
        QString opened;               // the path handed to the reader
    };
    const std::vector<Form> forms = {
        {"the file itself", dir.file("foto.png"), real, terminal.path(), dir.file("foto.png")},
        {"a folder on the way", dir.file("pasta"), dir.file("dados"), terminal.folder(),
         dir.file("pasta/" + terminal.name())},
    };
    struct Reader {
        const char* name;
        std::function<std::optional<QByteArray>(const QString&)> read;  // none when refused
    };
    const std::vector<Reader> readers = {
        {"OpenedFile::open",
         [](const QString& path) -> std::optional<QByteArray> {
             const auto file = OpenedFile::open(path);
             return file ? std::optional(file->head(64)) : std::nullopt;
         }},
        {"DataFileReader::readHead",
         [](const QString& path) -> std::optional<QByteArray> {
             const auto bytes = DataFileReader::readHead(path, 64);
             return bytes ? std::optional(*bytes) : std::nullopt;
         }},
    };
    for (const Form& form : forms) {
        for (const Reader& reader : readers) {
            SCOPED_TRACE(std::string(form.name) + ", " + reader.name);
            test::SwappedPath swapped(form.link, form.first, form.second);
            int opened = 0;
            for (int i = 0; i < 3000; ++i) {
                if (const auto bytes = reader.read(form.opened)) {
                    EXPECT_EQ(*bytes, QByteArray("conteúdo"));
                    ++opened;
                }
            }
            EXPECT_GT(opened, 0);
            EXPECT_FALSE(terminal.wasOpened());
        }
    }
}
