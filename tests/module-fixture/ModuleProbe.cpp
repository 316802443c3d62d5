// "velto-module-probe": asks for the module "velto-probe.so" and the helper "velto-probed" as the
// engines ask for theirs, from wherever this executable lies, and prints what it got:
// "module: loaded" or "module: none", then "helper: PATH" or "helper: none".

#include "system/fileprocessing/CodecModule.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv) {
    // As the helpers that load modules run.
    QCoreApplication app(argc, argv);
    using Answer = const char* (*)();
    const auto found = velto::CodecModule::entry(QStringLiteral("probe"), "velto_probe_answer");
    const auto answer = found ? reinterpret_cast<Answer>(*found) : nullptr;
    std::printf("module: %s\n", answer ? answer() : "none");
    const auto helper = velto::CodecModule::helper(QStringLiteral("probed"));
    std::printf("helper: %s\n", helper ? qPrintable(*helper) : "none");
    return 0;
}
