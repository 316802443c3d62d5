// The wallpapers a project can use: the current desktop picture first, each folder's pictures by
// name and then its folders' below it, each path once; and their previews.

#include "platform/memory/MemoryDesktopPreferences.h"
#include "system/studio/StudioWallpapers.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace velto;

namespace {

void picture(const QString& path, QSize size = QSize(8, 8)) {
    QDir().mkpath(QFileInfo(path).path());
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    const QString suffix = QFileInfo(path).suffix().toLower();
    const QByteArray format = suffix == "png" ? "PNG" : suffix == "webp" ? "WEBP" : "JPEG";
    ASSERT_TRUE(image.save(path, format.constData()));
}

}  // namespace

TEST(StudioWallpapers, TheCurrentPictureThenEachFolderByNameEachPathOnce) {
    test::ScratchDir dir;
    const QString system = dir.file("system"), own = dir.file("own");
    for (const char* name : {"b.jpg", "B.jpg", "a.PNG", "dia 10.png", "dia 9.png", "foto.JPEG", "céu.jpg"})
        picture(system + "/" + name);
    test::writeAll(system + "/scan.tiff", "tiff");
    test::writeAll(system + "/notas.txt", "texto");
    picture(system + "/sub/dentro.jpg");
    picture(own + "/minha.jpg");

    const QStringList found = StudioWallpapers::available(system + "/./b.jpg", {system, own, dir.file("missing")});
    const auto names = [](const QStringList& paths) {
        QStringList out;
        for (const QString& p : paths) out << QFileInfo(p).fileName();
        return out;
    };
    EXPECT_EQ(names(found), (QStringList{"b.jpg", "B.jpg", "a.PNG", "céu.jpg", "dia 10.png", "dia 9.png", "foto.JPEG",
                                         "dentro.jpg", "minha.jpg"}));
    EXPECT_EQ(found.first(), system + "/./b.jpg");  // kept as it was given

    // A current picture that is missing or no picture is not listed.
    test::writeAll(dir.file("falso.jpg"), "não é imagem");
    for (const std::optional<QString>& current :
         {std::optional<QString>(), std::optional<QString>(dir.file("sumiu.jpg")), std::optional<QString>(dir.file("falso.jpg"))})
        EXPECT_EQ(names(StudioWallpapers::available(current, {system})).first(), "B.jpg");
    EXPECT_EQ(StudioWallpapers::available(std::nullopt, {own, dir.file("vazia")}), QStringList{own + "/minha.jpg"});
}

// The folders as Debian's desktops fill them: GNOME's webp and svg pictures beside its slideshow's
// XML in backgrounds/gnome/, Xfce's in backgrounds/xfce/, MATE's in categories under
// backgrounds/mate/, and a KDE-style theme whose pictures lie three folders down.
TEST(StudioWallpapers, TheDesktopsPicturesOneAndTwoFoldersDown) {
    test::ScratchDir dir;
    const QString backgrounds = dir.file("backgrounds"), wallpapers = dir.file("wallpapers");
    picture(backgrounds + "/gnome/adwaita-l.webp");
    test::writeAll(backgrounds + "/gnome/blobs-d.svg",
                   R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="36"><rect width="64" height="36" fill="#246"/></svg>)");
    test::writeAll(backgrounds + "/gnome/adwaita-timed.xml", "<background><static><file>adwaita-l.webp</file></static></background>");
    picture(backgrounds + "/xfce/xfce-teal.jpg");
    picture(backgrounds + "/mate/nature/Aqua.jpg");
    picture(backgrounds + "/mate/abstract/Flow.png");
    picture(backgrounds + "/.cache/escondida.jpg");
    picture(wallpapers + "/Joy/contents/images/1920x1080.png");
    picture(wallpapers + "/solta.png");

    const QStringList found = StudioWallpapers::available(std::nullopt, {backgrounds, wallpapers});
    QStringList relative;
    for (const QString& path : found) relative << QDir(dir.path()).relativeFilePath(path);
    EXPECT_EQ(relative, (QStringList{"backgrounds/gnome/adwaita-l.webp", "backgrounds/gnome/blobs-d.svg",
                                     "backgrounds/mate/abstract/Flow.png", "backgrounds/mate/nature/Aqua.jpg",
                                     "backgrounds/xfce/xfce-teal.jpg", "wallpapers/solta.png"}));
    // Each is a picture its preview is made of.
    for (const QString& path : found) EXPECT_FALSE(StudioWallpapers::thumbnail(path, 180).isNull()) << path.toStdString();
}

TEST(StudioWallpapers, ThumbnailsKeepTheShapeWithinTheSize) {
    test::ScratchDir dir;
    picture(dir.file("largo.png"), QSize(600, 300));
    EXPECT_EQ(StudioWallpapers::thumbnail(dir.file("largo.png"), 180).size(), QSize(180, 90));
    picture(dir.file("pequeno.png"), QSize(90, 120));
    EXPECT_EQ(StudioWallpapers::thumbnail(dir.file("pequeno.png"), 180).size(), QSize(90, 120));
    test::writeAll(dir.file("texto.png"), "nada");
    EXPECT_TRUE(StudioWallpapers::thumbnail(dir.file("texto.png"), 180).isNull());
}

TEST(StudioWallpapers, TheDesktopsPictureLeadsThenTheUsersOwnFolder) {
    test::ScratchDir dir;
    const QString own = QDir::homePath() + "/.local/share/backgrounds";
    picture(own + "/praia.jpg");
    picture(dir.file("atual.png"));
    MemoryDesktopPreferences desktop;
    desktop.setDesktopPicture(dir.file("atual.png"));
    const QStringList found = StudioWallpapers::available(desktop);
    ASSERT_GE(found.size(), 2);
    EXPECT_EQ(found.first(), dir.file("atual.png"));
    EXPECT_EQ(found.last(), own + "/praia.jpg");
    desktop.setDesktopPicture(std::nullopt);
    EXPECT_FALSE(StudioWallpapers::available(desktop).contains(dir.file("atual.png")));
    QFile::remove(own + "/praia.jpg");
}
