#include "core/files/FileCategory.h"

#include "core/files/FileNaming.h"

#include <QFileInfo>
#include <QMimeDatabase>

namespace velto {

QString title(FileCategory category) {
    switch (category) {
    case FileCategory::image: return QStringLiteral("Imagem");
    case FileCategory::pdf: return QStringLiteral("PDF");
    case FileCategory::archive: return QStringLiteral("Arquivo compactado");
    case FileCategory::video: return QStringLiteral("Vídeo");
    case FileCategory::audio: return QStringLiteral("Áudio");
    case FileCategory::text: return QStringLiteral("Texto");
    case FileCategory::folder: return QStringLiteral("Pasta");
    case FileCategory::other: return QStringLiteral("Arquivo");
    }
    return QStringLiteral("Arquivo");
}

const QSet<QString>& archiveExtensions() {
    static const QSet<QString> extensions{
        QStringLiteral("zip"), QStringLiteral("rar"), QStringLiteral("7z"),   QStringLiteral("tar"),
        QStringLiteral("gz"),  QStringLiteral("tgz"), QStringLiteral("bz2"),  QStringLiteral("tbz"),
        QStringLiteral("xz"),  QStringLiteral("txz"), QStringLiteral("cpio"), QStringLiteral("iso"),
        QStringLiteral("lha"), QStringLiteral("lzh"), QStringLiteral("cab"),  QStringLiteral("xar")};
    return extensions;
}

namespace {

// Compressed and packed formats by MIME name. Types that merely inherit application/zip (office
// documents, EPUB) are documents to the user, not archives, so inheritance is not followed here.
bool isArchiveType(const QMimeType& type) {
    static const QSet<QString> archives{
        QStringLiteral("application/zip"),
        QStringLiteral("application/x-7z-compressed"),
        QStringLiteral("application/vnd.rar"),
        QStringLiteral("application/x-rar"),
        QStringLiteral("application/x-tar"),
        QStringLiteral("application/x-compressed-tar"),
        QStringLiteral("application/x-bzip-compressed-tar"),
        QStringLiteral("application/x-xz-compressed-tar"),
        QStringLiteral("application/x-lzma-compressed-tar"),
        QStringLiteral("application/x-zstd-compressed-tar"),
        QStringLiteral("application/x-tarz"),
        QStringLiteral("application/gzip"),
        QStringLiteral("application/x-bzip"),
        QStringLiteral("application/x-bzip2"),
        QStringLiteral("application/x-xz"),
        QStringLiteral("application/x-lzma"),
        QStringLiteral("application/x-lzip"),
        QStringLiteral("application/x-lz4"),
        QStringLiteral("application/zstd"),
        QStringLiteral("application/x-compress"),
        QStringLiteral("application/x-archive"),
        QStringLiteral("application/x-cpio"),
        QStringLiteral("application/x-iso9660-image"),
        QStringLiteral("application/x-lha"),
        QStringLiteral("application/x-lzh-compressed"),
        QStringLiteral("application/vnd.ms-cab-compressed"),
        QStringLiteral("application/x-xar"),
        QStringLiteral("application/x-java-archive"),
        QStringLiteral("application/x-apple-diskimage"),
        QStringLiteral("application/x-stuffit"),
        QStringLiteral("application/x-arj"),
        QStringLiteral("application/x-ace")};
    if (archives.contains(type.name())) return true;
    for (const QString& alias : type.aliases())
        if (archives.contains(alias)) return true;
    return false;
}

bool hasFamily(const QMimeType& type, QLatin1String prefix) {
    if (type.name().startsWith(prefix)) return true;
    for (const QString& parent : type.allAncestors())
        if (parent.startsWith(prefix)) return true;
    return false;
}

}  // namespace

FileCategory fileCategory(const QString& path, std::optional<bool> isDirectory) {
    const bool directory = isDirectory ? *isDirectory : QFileInfo(path).isDir();
    const QString extension = FileNaming::extensionOf(path).toLower();
    if (directory && extension != QLatin1String("app")) return FileCategory::folder;
    if (archiveExtensions().contains(extension)) return FileCategory::archive;
    if (extension.isEmpty()) return FileCategory::other;

    // The type registered for the extension alone; the file itself is not opened.
    static const QMimeDatabase database;
    const QMimeType type =
        database.mimeTypeForFile(QStringLiteral("x.") + extension, QMimeDatabase::MatchExtension);
    if (!type.isValid() || type.isDefault()) return FileCategory::other;

    if (type.inherits(QStringLiteral("application/pdf"))) return FileCategory::pdf;
    if (hasFamily(type, QLatin1String("image/"))) return FileCategory::image;
    if (hasFamily(type, QLatin1String("video/"))) return FileCategory::video;
    if (hasFamily(type, QLatin1String("audio/"))) return FileCategory::audio;
    if (type.inherits(QStringLiteral("text/plain")) || hasFamily(type, QLatin1String("text/")))
        return FileCategory::text;
    if (isArchiveType(type)) return FileCategory::archive;
    return FileCategory::other;
}

}  // namespace velto
