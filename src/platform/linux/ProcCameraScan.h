#pragma once

#include <QString>
#include <QStringList>

namespace velto::proccamera {

// The camera nodes of the machine ("/dev/video0", ...), in name order.
QStringList videoNodes(const QString& devFolder = QStringLiteral("/dev"));

// Whether some process holds a file open whose path begins with `prefix`: a walk over the open
// files of every process in /proc whose list this user may read (for a user that is the user's
// own processes), stopping at the first match.
bool anyOpenWithPrefix(const QByteArray& prefix = QByteArrayLiteral("/dev/video"),
                       const char* procFolder = "/proc");

}  // namespace velto::proccamera
