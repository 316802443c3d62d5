#include "platform/ProcessTree.h"

#include <QByteArray>
#include <QFile>

namespace velto::processtree {

std::optional<qint64> parentOf(qint64 pid) {
    if (pid <= 0) return std::nullopt;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray line = stat.read(4096);
    // "pid (name) state ppid ...": the name may hold spaces and parentheses, so read after the
    // last closing one.
    const qsizetype close = line.lastIndexOf(')');
    if (close < 0) return std::nullopt;
    const QList<QByteArray> fields = line.mid(close + 2).split(' ');
    if (fields.size() < 2) return std::nullopt;
    bool ok = false;
    const qint64 parent = fields.at(1).toLongLong(&ok);
    if (!ok) return std::nullopt;
    return parent;
}

bool isSameOrDescendant(qint64 pid, qint64 ancestor) {
    if (pid <= 0 || ancestor <= 0) return false;
    // A process tree is shallow; the bound only guards against a table read while it changes.
    for (int step = 0; step < 64 && pid > 1; ++step) {
        if (pid == ancestor) return true;
        const auto parent = parentOf(pid);
        if (!parent) return false;
        pid = *parent;
    }
    return pid == ancestor;
}

}  // namespace velto::processtree
