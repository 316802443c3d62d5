#include "app/AppRelauncher.h"

#include "core/logging/Log.h"

#include <QProcess>

namespace velto::AppRelauncher {

Command command(const QString& binary, qint64 pid) {
    // Polls every tenth of a second, up to the limit; the exec replaces the shell by the binary.
    const QString script = QStringLiteral("i=0; while kill -0 \"$1\" 2>/dev/null && [ $i -lt %1 ]; do sleep 0.1; "
                                          "i=$((i+1)); done; exec \"$0\"")
                               .arg(waitSeconds * 10);
    return {QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script, binary, QString::number(pid)}};
}

bool relaunch(const QString& binary, qint64 pid, const std::function<void()>& quit,
              const std::function<bool(const Command&)>& start) {
    const Command child = command(binary, pid);
    const bool started = start ? start(child) : QProcess::startDetached(child.program, child.arguments);
    if (!started) {
        Log::error(Log::app(), QStringLiteral("Não foi possível reiniciar: o processo auxiliar (%1) não iniciou; o Velto "
                                              "Deck continua aberto.")
                                   .arg(child.program));
        return false;
    }
    Log::info(Log::app(), QStringLiteral("Reiniciando o Velto Deck"));
    if (quit) quit();
    return true;
}

}  // namespace velto::AppRelauncher
