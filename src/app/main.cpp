#include "core/logging/Log.h"
#include "core/persistence/AppPaths.h"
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

    // Until the application shell exists: prepare the folders and say where they are.
    const auto paths = velto::AppPaths::standard(QStringLiteral("Velto Deck"), QStringLiteral("Velto"));
    if (auto made = paths.ensureExists(); !made)
        velto::Log::error(velto::Log::storage(),
                          QStringLiteral("Não foi possível criar os diretórios do app: %1").arg(made.error().description));
    paths.purgeTemporary();
    std::printf("Dados: %s\nCaches: %s\nTemporários: %s\n", qUtf8Printable(paths.support),
                qUtf8Printable(paths.caches), qUtf8Printable(paths.temporary));
    return 0;
}
