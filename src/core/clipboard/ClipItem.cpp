#include "core/clipboard/ClipItem.h"

#include <QStringList>

namespace velto {

ClipItem ClipItem::make(ClipKind kind, std::optional<QString> text, std::optional<QString> imageFile,
                        std::optional<std::pair<int, int>> imageSize, std::optional<QList<QUrl>> fileURLs,
                        std::optional<QString> sourceAppName, std::optional<QString> sourceBundleID,
                        QString signature, QDateTime date) {
    ClipItem item;
    item.id = QUuid::createUuid();
    item.kind = kind;
    item.text = std::move(text);
    item.imageFile = std::move(imageFile);
    if (imageSize) {
        item.imageWidth = imageSize->first;
        item.imageHeight = imageSize->second;
    }
    item.fileURLs = std::move(fileURLs);
    item.sourceAppName = std::move(sourceAppName);
    item.sourceBundleID = std::move(sourceBundleID);
    item.signature = std::move(signature);
    item.date = std::move(date);
    return item;
}

QString clipFileName(const QUrl& url) {
    QString path = url.path();
    while (path.size() > 1 && path.endsWith(QLatin1Char('/'))) path.chop(1);
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

QString ClipItem::searchableText() const {
    QStringList parts;
    if (text) parts << *text;
    if (fileURLs) {
        QStringList names;
        for (const QUrl& url : *fileURLs) names << clipFileName(url);
        parts << names.join(QLatin1Char(' '));
    }
    if (sourceAppName) parts << *sourceAppName;
    return parts.join(QLatin1Char(' '));
}

namespace {

QList<QUrl> decodeURLs(const Json& j) {
    QList<QUrl> urls;
    for (const QString& text : json::decode<std::vector<QString>>(j)) {
        QUrl url(text, QUrl::StrictMode);
        if (text.isEmpty() || !url.isValid() || url.isRelative())
            throw json::CodingError("Invalid URL string. (key \"fileURLs\")");
        urls << url;
    }
    return urls;
}

}  // namespace

Json toJson(const ClipItem& item) {
    Json j = Json::object();
    j["collectionIDs"] = json::encode(item.collectionIDs);
    j["date"] = json::encode(item.date);
    if (item.fileURLs) {
        Json urls = Json::array();
        for (const QUrl& url : *item.fileURLs) urls.push_back(url.toString(QUrl::FullyEncoded).toStdString());
        j["fileURLs"] = std::move(urls);
    }
    j["id"] = json::encode(item.id);
    json::setOptional(j, "imageFile", item.imageFile);
    if (item.imageHeight) j["imageHeight"] = *item.imageHeight;
    if (item.imageWidth) j["imageWidth"] = *item.imageWidth;
    j["isFavorite"] = item.isFavorite;
    j["isPinned"] = item.isPinned;
    j["kind"] = json::encode(item.kind);
    j["signature"] = json::encode(item.signature);
    json::setOptional(j, "sourceAppName", item.sourceAppName);
    json::setOptional(j, "sourceBundleID", item.sourceBundleID);
    json::setOptional(j, "text", item.text);
    return j;
}

void fromJson(const Json& j, ClipItem& item) {
    item.id = json::field<QUuid>(j, "id");
    item.kind = json::field<ClipKind>(j, "kind");
    item.text = json::optionalField<QString>(j, "text");
    item.imageFile = json::optionalField<QString>(j, "imageFile");
    item.imageWidth = json::optionalField<int>(j, "imageWidth");
    item.imageHeight = json::optionalField<int>(j, "imageHeight");
    if (auto it = j.find("fileURLs"); it != j.end() && !it->is_null()) item.fileURLs = decodeURLs(*it);
    else item.fileURLs.reset();
    item.sourceAppName = json::optionalField<QString>(j, "sourceAppName");
    item.sourceBundleID = json::optionalField<QString>(j, "sourceBundleID");
    item.date = json::field<QDateTime>(j, "date");
    item.isPinned = json::field<bool>(j, "isPinned");
    item.isFavorite = json::field<bool>(j, "isFavorite");
    const auto ids = json::field<std::vector<QUuid>>(j, "collectionIDs");
    item.collectionIDs = QList<QUuid>(ids.begin(), ids.end());
    item.signature = json::field<QString>(j, "signature");
}

}  // namespace velto
