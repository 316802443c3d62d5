#pragma once

// Where a file or folder chooser opens. Given no folder, or one that does not exist, Qt's
// dialog opens in the folder the program was started from, which means nothing to the user.
//
//   QFileDialog dialog(parent, title, kit::chooserFolder(sourcePath));

#include <QString>

namespace velto::kit {

// `near` itself when it is a folder, the folder holding it when it is a file; for a path that no
// longer exists, the nearest folder above it that does (the root excepted); otherwise, and when
// `near` is empty or relative, the home folder. A few stat calls on the calling thread, on the
// home folder's own mount only: on another one (a network share, a removable drive) `near` is
// judged by what the file looks learnt of it, and the home folder is where the dialog opens
// unless they know it as a folder or a file there. Main thread.
QString chooserFolder(const QString& near);

}  // namespace velto::kit
