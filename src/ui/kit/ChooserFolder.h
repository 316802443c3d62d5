#pragma once

// Where a file or folder chooser opens. Given no folder, or one that does not exist, Qt's
// dialog opens in the folder the program was started from, which means nothing to the user.
//
//   QFileDialog dialog(parent, title, kit::chooserFolder(sourcePath));

#include <QString>

namespace velto::kit {

// `near` itself when it is a folder (or not known yet), the folder holding it when it is a file;
// for a path that no longer exists, the nearest folder above it that does (the root excepted);
// otherwise, and when `near` is empty or relative, or lies where the file looks got no answer, the
// home folder. Asks the file looks (FileLooks::shared()), never the file system. Main thread.
QString chooserFolder(const QString& near);

}  // namespace velto::kit
