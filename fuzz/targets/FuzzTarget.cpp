// One libFuzzer target per check of FuzzChecks.h, chosen by VELTO_FUZZ_TARGET at build time. A
// broken rule aborts with its words, so that libFuzzer keeps the input as a finding.

#include "FuzzChecks.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    velto::fuzz::prepareProcess();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (const auto broken = velto::fuzz::check(QStringLiteral(VELTO_FUZZ_TARGET), bytes)) {
        std::fprintf(stderr, "%s: %s\n", VELTO_FUZZ_TARGET, broken->c_str());
        std::abort();
    }
    return 0;
}
