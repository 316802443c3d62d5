#include "core/files/FileCategory.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace velto;

TEST(FileCategory, ByFolderFlagArchiveListAndRegisteredType) {
    test::ScratchDir dir;
    QDir(dir.path()).mkdir("Fotos");
    QDir(dir.path()).mkdir("Aplicativo.app");
    // A file whose content says PDF but whose name says text: only the name counts.
    test::writeAll(dir.file("notas.txt"), "%PDF-1.7\n");

    EXPECT_EQ(fileCategory(dir.file("Fotos")), FileCategory::folder);
    EXPECT_NE(fileCategory(dir.file("Aplicativo.app")), FileCategory::folder);
    EXPECT_EQ(fileCategory("/x/Fotos", true), FileCategory::folder);
    EXPECT_EQ(fileCategory("/x/Aplicativo.app", true), FileCategory::other);
    EXPECT_EQ(fileCategory(dir.file("notas.txt")), FileCategory::text);

    const std::vector<std::pair<QString, FileCategory>> cases{
        {"dados.ZIP", FileCategory::archive},   {"backup.tar.gz", FileCategory::archive},
        {"disco.iso", FileCategory::archive},   {"pacote.xar", FileCategory::archive},
        {"relatorio.pdf", FileCategory::pdf},   {"foto.HEIC", FileCategory::image},
        {"foto.jpeg", FileCategory::image},     {"desenho.svg", FileCategory::image},
        {"filme.mov", FileCategory::video},     {"clipe.mp4", FileCategory::video},
        {"musica.mp3", FileCategory::audio},    {"som.wav", FileCategory::audio},
        {"notas.txt", FileCategory::text},      {"pagina.html", FileCategory::text},
        {"main.cpp", FileCategory::text},       {"dados.json", FileCategory::text},
        {"pacote.zst", FileCategory::archive},  {"carta.docx", FileCategory::other},
        {"LEIAME", FileCategory::other},        {"coisa.qwertyz", FileCategory::other},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(fileCategory("/nowhere/" + name, false), expected) << name.toStdString();
}

TEST(FileCategory, TitlesRawValuesAndArchiveExtensions) {
    EXPECT_EQ(title(FileCategory::other), "Arquivo");
    EXPECT_EQ(title(FileCategory::archive), "Arquivo compactado");
    EXPECT_EQ(title(FileCategory::video), "Vídeo");
    for (FileCategory c : allFileCategories) EXPECT_EQ(json::fromRaw<FileCategory>(json::toRaw(c)), c);
    EXPECT_EQ(json::fromRaw<FileCategory>("Image"), std::nullopt);
    EXPECT_EQ(archiveExtensions().size(), 16);
    EXPECT_TRUE(archiveExtensions().contains("lzh"));
}
