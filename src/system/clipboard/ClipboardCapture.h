#pragma once

// What one change of the clipboard becomes, read on a worker thread: the owner's types, then the
// first content the history takes, in this order: local files (text/uri-list), non-blank text,
// a picture. Nothing is read when a type marks the copy secret or transient. No content is ever
// logged.

#include "core/clipboard/ClipImageWriter.h"
#include "core/clipboard/ClipItem.h"
#include "platform/Pasteboard.h"

#include <QByteArray>
#include <QSize>

#include <optional>

namespace velto::ClipboardCapture {

struct Limits {
    // Text (and file lists) past this many bytes are not transferred further; the text is then cut
    // to its first characters as any long text is.
    qint64 textBytes = 4 * 1024 * 1024;
    // A picture offered with more bytes is not recorded at all.
    qint64 imageBytes = 64 * 1024 * 1024;
    // The longer side of a kept picture.
    int maxDimension = 2400;
};

// The first type of `types` that the history reads as a picture: image/png, else image/tiff, else
// any other picture type this system decodes; empty when none.
QString pictureType(const QStringList& types);

// The PNG of a picture, upright and scaled to fit maxDimension × maxDimension, with its pixel size;
// none when the bytes do not decode within the limits.
struct Png {
    QByteArray bytes;
    QSize size;
};
std::optional<Png> encodePNG(const QByteArray& picture, int maxDimension);

// What the worker found: an entry without its source, date or id (the main thread stamps those),
// or none.
struct Found {
    ClipKind kind = ClipKind::text;
    std::optional<QString> text;
    std::optional<QList<QUrl>> files;
    std::optional<QString> imageFile;
    std::optional<QSize> imageSize;
    QString signature;
};

// Reads and, for a picture, encodes and writes it through `images`. Worker thread.
std::optional<Found> read(Pasteboard::Reader& reader, const ClipImageWriter& images, const Limits& limits);

}  // namespace velto::ClipboardCapture
