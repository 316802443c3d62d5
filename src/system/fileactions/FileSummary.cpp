#include "system/fileactions/FileSummary.h"

#include "core/files/FileType.h"
#include "system/storage/StorageUsage.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMimeDatabase>
#include <QMutex>
#include <QStandardPaths>
#include <QXmlStreamReader>

namespace velto {

namespace {

// The pt_BR and pt comments of one type file of the shared database (mime/<type>.xml).
std::optional<QString> readComment(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    QXmlStreamReader xml(&f);
    std::optional<QString> brazilian, portuguese;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != QLatin1String("comment")) continue;
        const QString lang = xml.attributes().value(QLatin1String("xml:lang")).toString();
        if (lang == QLatin1String("pt_BR")) brazilian = xml.readElementText();
        else if (lang == QLatin1String("pt")) portuguese = xml.readElementText();
    }
    if (brazilian && !brazilian->isEmpty()) return brazilian;
    if (portuguese && !portuguese->isEmpty()) return portuguese;
    return std::nullopt;
}

}  // namespace

std::optional<QString> portugueseTypeName(const QString& mimeType) {
    static QMutex mutex;
    static QHash<QString, std::optional<QString>> cache;
    {
        QMutexLocker lock(&mutex);
        if (auto it = cache.constFind(mimeType); it != cache.constEnd()) return *it;
    }
    std::optional<QString> name;
    const QString relative = QStringLiteral("mime/") + mimeType + QStringLiteral(".xml");
    for (const QString& file : QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, relative))
        if ((name = readComment(file))) break;
    QMutexLocker lock(&mutex);
    cache.insert(mimeType, name);
    return name;
}

FileSummary FileSummary::make(const QUrl& url) {
    FileSummary s;
    s.url = url;
    const QString path = url.toLocalFile();
    const QFileInfo info(path);
    s.exists = info.exists();
    s.isDirectory = s.exists && info.isDir();
    s.name = info.fileName().isEmpty() ? url.fileName() : info.fileName();
    if (s.exists && info.isFile()) s.byteSize = info.size();

    // Only a regular file's content is read: a pipe or a device would block or never end.
    const QMimeType type = s.isDirectory ? QMimeDatabase().mimeTypeForName(QStringLiteral("inode/directory"))
                                         : fileType(path, info.isFile() ? QMimeDatabase::MatchDefault : QMimeDatabase::MatchExtension);
    if (type.isValid() && !type.isDefault()) s.kind = portugueseTypeName(type.name()).value_or(type.comment());
    if (s.kind.isEmpty() || s.kind == type.name()) s.kind = QStringLiteral("Arquivo");
    return s;
}

QString FileSummary::detail() const {
    if (!exists) return QStringLiteral("Arquivo não encontrado");
    if (isDirectory || !byteSize) return kind;
    return kind + QStringLiteral(" · ") + StorageInspector::format(*byteSize);
}

}  // namespace velto
