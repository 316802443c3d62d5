#include "ui/kit/ChooserFolder.h"

#include "core/files/FileLooks.h"
#include "core/files/MountTable.h"

#include <QDir>
#include <QFileInfo>

namespace velto::kit {

namespace {

// The folder itself, the folder holding a file, or the nearest folder above a path that is gone,
// short of the root; asked of the file system.
QString nearestFolder(const QString& path) {
    const QFileInfo given(path);
    if (given.isDir()) return given.filePath();
    if (given.exists()) return given.absolutePath();
    for (QFileInfo above(given.absolutePath()); !above.isRoot(); above.setFile(above.absolutePath()))
        if (above.isDir()) return above.filePath();
    return QDir::homePath();
}

}  // namespace

QString chooserFolder(const QString& near) {
    if (near.isEmpty() || QDir::isRelativePath(near)) return QDir::homePath();
    const QString path = QDir::cleanPath(near);
    // On the home folder's own mount a look costs what the dialog's own looks there cost.
    const std::vector<QByteArray> points = MountTable::points(MountTable::read());
    if (MountTable::placeOf(path, points) == MountTable::placeOf(QDir::homePath(), points)) return nearestFolder(path);
    // Elsewhere (a network share, a removable drive) only what the file looks learnt is trusted:
    // a share that stopped answering would hold the dialog, and the program with it.
    const FileLook look = FileLooks::shared().look(path);
    if (look.isFolder()) return path;
    if (look.exists()) return QFileInfo(path).absolutePath();
    return QDir::homePath();
}

}  // namespace velto::kit
