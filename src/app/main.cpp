#include "core/logging/Log.h"
#include "platform/LogSink.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("Velto Deck %s\n", VELTO_VERSION);
            return 0;
        }
    }
    velto::installLogSink();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Velto Deck"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VELTO_VERSION));
    return 0;
}
