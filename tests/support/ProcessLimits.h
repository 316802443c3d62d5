#pragma once
// What /proc says of other processes: the limits one runs under, whether one is gone, and the
// children of this process running a given program.
//   const auto [soft, hard] = test::limitOf(test::limitsOf(pid), "Max cpu time");

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>

#include <unistd.h>

#include <utility>

namespace velto::test {

inline QByteArray limitsOf(qint64 pid) {
    QFile table(QStringLiteral("/proc/%1/limits").arg(pid));
    return table.open(QIODevice::ReadOnly) ? table.readAll() : QByteArray();
}

// The soft and hard values of one line of a limits table ("Max cpu time  7  8  seconds").
inline std::pair<QByteArray, QByteArray> limitOf(const QByteArray& table, const QByteArray& name) {
    for (const QByteArray& line : table.split('\n')) {
        if (!line.startsWith(name)) continue;
        const QList<QByteArray> fields = line.mid(name.size()).simplified().split(' ');
        if (fields.size() >= 2) return {fields[0], fields[1]};
    }
    return {};
}

// Whether process `pid` is gone: no such process, or one that ended and waits to be reaped.
inline bool processGone(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return true;
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    return close < 0 || line.mid(close + 2, 1) == "Z";
}

// The children of this process whose program's file name is `program`.
inline QList<qint64> childrenRunning(const QString& program) {
    QList<qint64> found;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number) continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly)) continue;
        const QByteArray line = stat.readAll();
        const QList<QByteArray> after = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (after.size() < 2 || after[1].toLongLong() != ::getpid()) continue;
        if (QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid))).fileName() == program)
            found << pid;
    }
    return found;
}

}  // namespace velto::test
