#include "ui/modules/shelf/ShelfListing.h"

#include "core/files/FileLooks.h"
#include "core/files/ShelfStore.h"
#include "core/support/Graphemes.h"
#include "system/storage/StorageUsage.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <set>

namespace velto::ShelfListing {

namespace {

std::vector<QString> filePaths(const std::vector<DroppedItem>& items) {
    std::vector<QString> out;
    for (const DroppedItem& item : items)
        if (auto url = item.fileURL()) out.push_back(url->toLocalFile());
    return out;
}

QString linkName(const QUrl& url) {
    const QString host = url.host(QUrl::FullyEncoded);
    return host.isEmpty() ? url.toString(QUrl::FullyEncoded) : host;
}

// Whether it is a folder as the file looks know it: the file itself is never asked here.
FileCategory categoryOf(const QString& path) { return fileCategory(path, FileLooks::shared().look(path).isFolder()); }

QString counted(qsizetype count, const char* noun) { return QString::number(count) + QString::fromUtf8(noun); }

}  // namespace

QString plural(FileCategory category, qint64 count) {
    const bool one = count == 1;
    const char* noun = "";
    switch (category) {
    case FileCategory::image: noun = one ? "imagem" : "imagens"; break;
    case FileCategory::pdf: noun = one ? "PDF" : "PDFs"; break;
    case FileCategory::archive: noun = one ? "arquivo compactado" : "arquivos compactados"; break;
    case FileCategory::video: noun = one ? "vídeo" : "vídeos"; break;
    case FileCategory::audio: noun = one ? "áudio" : "áudios"; break;
    case FileCategory::text: noun = one ? "texto" : "textos"; break;
    case FileCategory::folder: noun = one ? "pasta" : "pastas"; break;
    case FileCategory::other: noun = one ? "arquivo" : "arquivos"; break;
    }
    return QString::number(count) + QLatin1Char(' ') + QString::fromUtf8(noun);
}

QString kindTitle(const std::vector<DroppedItem>& items) {
    if (items.empty()) return QStringLiteral("Escolha um arquivo");
    const std::vector<QString> files = filePaths(items);
    if (files.empty()) return QStringLiteral("Itens");
    std::set<FileCategory> categories;
    for (const QString& file : files) categories.insert(categoryOf(file));
    if (categories.size() > 1) return QStringLiteral("Vários tipos");
    const qsizetype n = static_cast<qsizetype>(files.size());
    switch (*categories.begin()) {
    case FileCategory::image: return n == 1 ? QStringLiteral("Imagem") : counted(n, " imagens");
    case FileCategory::pdf: return n == 1 ? QStringLiteral("PDF") : counted(n, " PDFs");
    case FileCategory::archive: return n == 1 ? QStringLiteral("Arquivo compactado") : counted(n, " compactados");
    case FileCategory::video: return n == 1 ? QStringLiteral("Vídeo") : counted(n, " vídeos");
    default: return n == 1 ? QStringLiteral("Arquivo") : counted(n, " arquivos");
    }
}

QString summary(const std::vector<DroppedItem>& items) {
    const std::vector<QString> files = filePaths(items);
    if (files.empty() || files.size() < items.size()) {
        if (items.size() == 1) return items.front().kind() == DroppedItem::Kind::link ? QStringLiteral("Link") : QStringLiteral("Texto");
        return counted(static_cast<qsizetype>(items.size()), " itens");
    }
    std::set<FileCategory> categories;
    qint64 total = 0;
    for (const QString& file : files) {
        categories.insert(categoryOf(file));
        // A folder's content is never measured; only what the file looks learnt of the entry,
        // without waiting for it.
        if (const FileLook look = FileLooks::shared().look(file); look.isFile()) total += look.size;
    }
    const qsizetype n = static_cast<qsizetype>(files.size());
    QString head = categories.size() == 1 ? plural(*categories.begin(), n) : counted(n, " arquivos");
    if (total >= 1) head += QStringLiteral(" · ") + StorageInspector::format(total);
    return head;
}

std::vector<DroppedItem> shelfItems(const ShelfStore& shelf) {
    std::vector<DroppedItem> out;
    QSet<DroppedItem> seen;
    for (const ShelfItem& entry : shelf.items()) {
        std::optional<DroppedItem> item;
        if (entry.file()) {
            if (auto path = shelf.resolve(entry)) item = DroppedItem::file(QUrl::fromLocalFile(QDir::cleanPath(*path)));
        } else if (const auto* link = entry.link()) {
            item = DroppedItem::link(link->url);
        } else if (const auto* text = entry.text()) {
            item = DroppedItem::text(text->text);
        }
        if (!item || seen.contains(*item)) continue;
        seen.insert(*item);
        out.push_back(*item);
    }
    return out;
}

std::vector<DroppedItem> targetItems(const std::vector<DroppedItem>& items, const std::optional<QUrl>& selected) {
    if (selected)
        for (const DroppedItem& item : items)
            if (item.kind() == DroppedItem::Kind::file && item.url() == *selected) return {item};
    return items;
}

QList<QUrl> fileURLs(const std::vector<DroppedItem>& items) {
    QList<QUrl> out;
    for (const DroppedItem& item : items)
        if (auto url = item.fileURL()) out << *url;
    return out;
}

QString tileLabel(const DroppedItem& item) {
    switch (item.kind()) {
    case DroppedItem::Kind::file: return QFileInfo(QDir::cleanPath(item.url().toLocalFile())).fileName();
    case DroppedItem::Kind::link: return linkName(item.url());
    case DroppedItem::Kind::text: return firstGraphemes(item.text(), 40);
    }
    return {};
}

QString tileTooltip(const DroppedItem& item) {
    if (item.kind() == DroppedItem::Kind::file) return tileLabel(item) + shelf_texts::tileTooltipTail;
    return tileLabel(item);
}

bool allInNotch(const QList<QUrl>& files, const ShelfStore& shelf) {
    return !files.isEmpty() &&
           std::all_of(files.begin(), files.end(), [&](const QUrl& url) { return shelf.isInNotch(url.toLocalFile()); });
}

QString location(const QList<QUrl>& files, const ShelfStore& shelf) {
    if (files.isEmpty() || allInNotch(files, shelf)) return shelf_texts::inNotch;
    QSet<QString> folders;
    for (const QUrl& url : files) folders.insert(QFileInfo(QDir::cleanPath(url.toLocalFile())).path());
    if (folders.size() != 1) return shelf_texts::severalFolders;
    return QStringLiteral("Em ") + QFileInfo(*folders.begin()).fileName();
}

std::optional<ShelfItem> shelfEntry(const DroppedItem& item, const ShelfStore& shelf) {
    for (const ShelfItem& entry : shelf.items()) {
        switch (item.kind()) {
        case DroppedItem::Kind::file:
            if (!entry.file()) break;
            if (auto path = shelf.resolve(entry);
                path && QDir::cleanPath(*path) == QDir::cleanPath(item.url().toLocalFile()))
                return entry;
            break;
        case DroppedItem::Kind::link:
            if (entry.link() && entry.link()->url == item.url()) return entry;
            break;
        case DroppedItem::Kind::text:
            if (entry.text() && entry.text()->text == item.text()) return entry;
            break;
        }
    }
    return std::nullopt;
}

std::pair<QString, bool> removalEntry(const ShelfItem& entry, const ShelfStore& shelf) {
    if (entry.isFile(ShelfItem::Storage::moved))
        return {shelf_texts::returnToFolder.arg(QFileInfo(QDir::cleanPath(shelf.returnFolder(entry))).fileName()), false};
    if (entry.isFile(ShelfItem::Storage::copy)) return {shelf_texts::copyToTrash, true};
    return {shelf_texts::takeOffShelf, true};
}

QString duplicatedTitle(qsizetype n) { return n == 1 ? QStringLiteral("Duplicado") : counted(n, " itens duplicados"); }
QString movedTitle(qsizetype n) { return n == 1 ? QStringLiteral("Movido") : counted(n, " itens movidos"); }
QString desktopTitle(qsizetype n) { return n == 1 ? QStringLiteral("Movido para a Mesa") : counted(n, " itens na Mesa"); }
QString trashTitle(qsizetype n) { return n == 1 ? QStringLiteral("Movido para o Lixo") : counted(n, " itens no Lixo"); }

}  // namespace velto::ShelfListing
