// "velto-tool-parent PROGRAM [ARGUMENTS...]": runs PROGRAM through ToolProcess, as the engines run
// their helpers, prints "started PID" once it runs, and waits for it. The process tests kill this
// parent and look at what became of the tool.

#include "system/process/ToolProcess.h"

#include <QStringList>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    QStringList arguments;
    for (int i = 2; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    velto::ToolProcess::Options options;
    bool told = false;
    options.watchInterval = 0.02;
    options.watch = [&](qint64 pid) {
        if (!told) std::printf("started %lld\n", static_cast<long long>(pid));
        std::fflush(stdout);
        told = true;
        return true;
    };
    const auto ran = velto::ToolProcess::run(QString::fromLocal8Bit(argv[1]), arguments, options);
    return ran ? ran->status : 127;
}
