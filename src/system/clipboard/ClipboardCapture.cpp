#include "system/clipboard/ClipboardCapture.h"

#include "core/clipboard/ClipSignature.h"
#include "core/clipboard/ClipboardClassifier.h"
#include "core/clipboard/ClipboardDefaults.h"
#include "core/files/LocalFileURL.h"
#include "core/logging/Log.h"
#include "system/images/PictureReader.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>

namespace velto::ClipboardCapture {

QString pictureType(const QStringList& types) {
    for (const char* preferred : {"image/png", "image/tiff"})
        if (types.contains(QLatin1String(preferred))) return QString::fromLatin1(preferred);
    const QList<QByteArray> readable = QImageReader::supportedMimeTypes();
    for (const QString& type : types)
        if (type.startsWith(QLatin1String("image/")) && readable.contains(type.toLatin1())) return type;
    return {};
}

std::optional<Png> encodePNG(const QByteArray& picture, int maxDimension) {
    QBuffer source;
    source.setData(picture);
    source.open(QIODevice::ReadOnly);
    QImage image = PictureReader::read(source, {maxDimension, PictureReader::kMaxPixels});
    if (image.isNull()) return std::nullopt;
    // An opaque picture is written as RGB: a third less to compress and to keep.
    if (!image.hasAlphaChannel() && image.format() != QImage::Format_RGB888)
        image = image.convertToFormat(QImage::Format_RGB888);
    QByteArray png;
    QBuffer out(&png);
    out.open(QIODevice::WriteOnly);
    QImageWriter writer(&out, "png");
    if (!writer.write(image)) return std::nullopt;
    return Png{std::move(png), image.size()};
}

namespace {

std::optional<Found> files(Pasteboard::Reader& reader, const Limits& limits) {
    auto list = reader.data(QStringLiteral("text/uri-list"), limits.textBytes);
    if (!list) return std::nullopt;
    // A list cut short loses its unfinished last line.
    if (!list->complete) list->bytes.truncate(list->bytes.lastIndexOf('\n') + 1);
    QList<QUrl> local;
    for (const QUrl& url : Pasteboard::parseUriList(list->bytes))
        if (auto file = localFileURL(url)) local << *file;
    if (local.isEmpty()) return std::nullopt;
    Found found;
    found.kind = ClipKind::files;
    found.signature = ClipSignature::files(local);
    found.files = std::move(local);
    return found;
}

std::optional<Found> text(Pasteboard::Reader& reader, const QStringList& types, const Limits& limits) {
    auto read = Pasteboard::readText(reader, types, limits.textBytes);
    if (!read || read->text.trimmed().isEmpty()) return std::nullopt;
    Found found;
    found.text = clipText(read->text);
    found.kind = ClipboardClassifier::kind(*found.text);
    found.signature = ClipSignature::text(*found.text);
    return found;
}

std::optional<Found> picture(Pasteboard::Reader& reader, const QStringList& types, const ClipImageWriter& images,
                             const Limits& limits) {
    const QString type = pictureType(types);
    if (type.isEmpty()) return std::nullopt;
    auto data = reader.data(type, limits.imageBytes);
    if (!data) return std::nullopt;
    if (!data->complete) {
        Log::info(Log::storage(), QStringLiteral("Imagem do clipboard acima de %1 MB: não registrada")
                                      .arg(limits.imageBytes / (1024 * 1024)));
        return std::nullopt;
    }
    auto png = encodePNG(data->bytes, limits.maxDimension);
    if (!png) return std::nullopt;
    auto stored = images.store(png->bytes);
    if (!stored) {
        Log::error(Log::storage(),
                   QStringLiteral("Falha ao guardar imagem do clipboard: %1").arg(stored.error().description()));
        return std::nullopt;
    }
    Found found;
    found.kind = ClipKind::image;
    found.imageFile = *stored;
    found.imageSize = png->size;
    found.signature = ClipSignature::image(png->bytes);
    return found;
}

}  // namespace

std::optional<Found> read(Pasteboard::Reader& reader, const ClipImageWriter& images, const Limits& limits) {
    const auto types = reader.types();
    if (!types) return std::nullopt;
    for (const QString& type : *types)
        if (ClipboardDefaults::ignoredPasteboardTypes().contains(type)) return std::nullopt;
    if (types->contains(QLatin1String("text/uri-list")))
        if (auto found = files(reader, limits)) return found;
    if (auto found = text(reader, *types, limits)) return found;
    return picture(reader, *types, images, limits);
}

}  // namespace velto::ClipboardCapture
