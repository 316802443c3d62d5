#pragma once

#include "support/ToolRun.h"

#include <QImage>
#include <QString>
#include <QStringList>

namespace velto::test {

// One tag as exiftool reads it ("-n" numbers), or empty when the file lacks it.
QString exifTag(const QString& file, const QString& tag);
// The CRC-32 a PNG chunk carries over its type and data.
quint32 crc32Of(const QByteArray& bytes);

// The picture as stored, without applying its orientation.
QImage storedImage(const QString& file);

// A PNG whose header declares width × height pixels of RGBA but whose data is a few bytes.
QByteArray pngDeclaring(quint32 width, quint32 height);

}  // namespace velto::test
