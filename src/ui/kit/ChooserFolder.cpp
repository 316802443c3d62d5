#include "ui/kit/ChooserFolder.h"

#include <QDir>
#include <QFileInfo>

namespace velto::kit {

QString chooserFolder(const QString& near) {
    if (near.isEmpty() || QDir::isRelativePath(near)) return QDir::homePath();
    const QFileInfo given(QDir::cleanPath(near));
    if (given.isDir()) return given.filePath();
    if (given.exists()) return given.absolutePath();
    // A path that is gone: the nearest folder above it, short of the root.
    for (QFileInfo above(given.absolutePath()); !above.isRoot(); above.setFile(above.absolutePath()))
        if (above.isDir()) return above.filePath();
    return QDir::homePath();
}

}  // namespace velto::kit
