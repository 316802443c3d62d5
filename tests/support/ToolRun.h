#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace velto::test {

// Runs a command-line tool with an argument list (no shell) and returns its standard output;
// fails the current test when it cannot start, times out or exits non-zero.
QByteArray runTool(const QString& program, const QStringList& arguments, int timeoutMs = 120000);

}  // namespace velto::test
