#pragma once

#include "core/actions/DroppedItem.h"

#include <QList>
#include <QUrl>

#include <optional>

class QMimeData;

namespace velto {

// Turns dragged content into dropped items: the files when there are any, else the addresses
// with a scheme as links, else the trimmed text (one link when it is a web address). Files are
// taken by the rule of localFileURL().
namespace DropReader {
QList<DroppedItem> items(const QMimeData* data);
// Whether a drag carries anything the notch takes (addresses or text).
bool offersContent(const QMimeData* data);
}  // namespace DropReader

}  // namespace velto
