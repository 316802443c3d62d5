#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <vector>

namespace velto::MountTable {

// The process's mount table as /proc/self/mountinfo writes it. Reading it asks the kernel only:
// no mounted file system is touched, not even one whose server went away. Any thread.
QByteArray read();

// Every mount point the table lists, decoded from its octal escapes, in the table's order.
std::vector<QByteArray> points(QByteArrayView mountInfo);

// The mount point `path` lies on, judged by its absolute, clean path as written (links are not
// followed, so nothing is asked of the file system): the longest listed point that is the path or
// one of its folders; "/" when the table is empty.
QString placeOf(const QString& path, const std::vector<QByteArray>& points);

}  // namespace velto::MountTable
