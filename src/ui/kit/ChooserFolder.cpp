#include "ui/kit/ChooserFolder.h"

#include "core/files/FileLooks.h"

#include <QDir>
#include <QFileInfo>

namespace velto::kit {

QString chooserFolder(const QString& near) {
    if (near.isEmpty() || QDir::isRelativePath(near)) return QDir::homePath();
    // What the file looks know, which never wait: a place that does not answer would hold the
    // dialog, so the home folder is where it opens then.
    FileLooks& looks = FileLooks::shared();
    QString path = QDir::cleanPath(near);
    const FileLook given = looks.look(path);
    if (given.unanswered()) return QDir::homePath();
    if (given.exists() && !given.isFolder()) return QFileInfo(path).absolutePath();
    // A folder, or not answered yet: the dialog takes a file's path as well.
    if (!given.gone()) return path;
    // A path that is gone: the nearest folder above it, short of the root.
    for (path = QFileInfo(path).absolutePath(); path != QStringLiteral("/"); path = QFileInfo(path).absolutePath()) {
        const FileLook above = looks.look(path);
        if (above.unanswered()) return QDir::homePath();
        if (!above.gone() && !above.isFile()) return path;
    }
    return QDir::homePath();
}

}  // namespace velto::kit
