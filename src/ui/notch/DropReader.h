#pragma once

#include "core/actions/DroppedItem.h"

#include <QList>
#include <QUrl>

#include <optional>

class QMimeData;

namespace velto {

// Turns dragged content into dropped items: the files when there are any, else the addresses
// with a scheme as links, else the trimmed text (one link when it is a web address).
namespace DropReader {
QList<DroppedItem> items(const QMimeData* data);
// Whether a drag carries anything the notch takes (addresses or text).
bool offersContent(const QMimeData* data);
// The address of a file on this machine, exactly as written (absolute, no other host, nothing
// that cuts the path short); none for anything else.
std::optional<QUrl> localFile(const QUrl& url);
}  // namespace DropReader

}  // namespace velto
