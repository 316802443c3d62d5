#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <vector>

namespace velto::MountTable {

// This process's mount table as the kernel writes it (/proc/self/mountinfo), read without asking
// any mounted file system anything: a mount that stopped answering is named, never touched.
// Empty when it cannot be read. Any thread.
QByteArray read();

// Every mount point `mountInfo` (as read() gives it) lists, in its order, decoded from the octal
// escapes the kernel writes for space, tab, newline and backslash. Malformed lines are skipped.
std::vector<QByteArray> points(QByteArrayView mountInfo);

// The mount point that `path` (absolute and clean) lies under by its name: the longest listed that
// is the path or one of its folders. A link on the way is not followed: nothing is looked at.
QByteArray holding(const QByteArray& path, QByteArrayView mountInfo);

}  // namespace velto::MountTable
