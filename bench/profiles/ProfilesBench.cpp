// One menu command counted in a profiles store that holds 200 applications with 60 learned
// commands each: the count, the whole file encoded, sealed and written atomically, as every use
// does. Beside it `jq -cS . profiles.json > out` over the same data in plain JSON, the cost of
// merely rewriting such a file compact with sorted keys (goal: no slower).
//
// Usage: bench_profiles <scratch folder>

#include "../BenchTiming.h"

#include "core/context/ProfileStore.h"
#include "core/persistence/DataCipher.h"
#include "core/support/Clock.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>

#include <cstdio>

using namespace velto;

namespace {

constexpr int kApps = 200;
constexpr int kRuns = 31;

const char* const kMenus[] = {"Arquivo", "Editar", "Exibir", "Inserir", "Formatar", "Ferramentas", "Janela", "Ajuda"};
const char* const kWords[] = {"Exportar", "Copiar", "Colar", "Salvar", "Abrir recente", "Duplicar", "Mostrar régua",
                              "Alinhar à esquerda", "Nova janela", "Preferências", "Tela cheia", "Buscar e substituir"};

QStringList menuPath(QRandomGenerator& random, int n) {
    QStringList path{QString::fromUtf8(kMenus[random.bounded(int(std::size(kMenus)))])};
    if (random.bounded(3) == 0) path << QString::fromUtf8(kWords[random.bounded(int(std::size(kWords)))]);
    path << QString::fromUtf8(kWords[random.bounded(int(std::size(kWords)))]) + QStringLiteral(" %1").arg(n);
    return path;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_profiles <scratch folder>\n");
        return 2;
    }
    QCoreApplication app(argc, argv);
    const QString scratch = QString::fromLocal8Bit(argv[1]);
    ManualClock clock;
    QRandomGenerator random(11);

    ProfileStore::Snapshot snapshot;
    for (int a = 0; a < kApps; ++a) {
        const QString id = QStringLiteral("org.example.Aplicativo%1").arg(a);
        for (int n = 0; n < int(MenuUsage::kLimit); ++n) {
            const QStringList path = menuPath(random, n);
            const int uses = random.bounded(1, 6);
            for (int u = 0; u < uses; ++u) {
                clock.advance(random.bounded(1, 90));
                snapshot.usage.record(path, id, clock.now());
            }
        }
    }
    const DataCipher cipher = *DataCipher::create(*DataCipher::generateKeyData());
    const QString sealedFile = scratch + QStringLiteral("/sealed/profiles.json");
    const QString plainFile = scratch + QStringLiteral("/profiles.json");
    if (!ProfileStore::Store(sealedFile, cipher, clock).save(snapshot) || !ProfileStore::Store(plainFile, std::nullopt, clock).save(snapshot)) {
        std::fprintf(stderr, "could not write the files\n");
        return 1;
    }
    std::printf("%d applications x %zu commands: %.2f MB of JSON, %.2f MB sealed\n", kApps, MenuUsage::kLimit,
                QFileInfo(plainFile).size() / 1e6, QFileInfo(sealedFile).size() / 1e6);

    ProfileStore store(sealedFile, cipher, clock);
    if (store.loadIssue() || store.usage().apps.size() != size_t(kApps)) {
        std::fprintf(stderr, "the sealed file did not load\n");
        return 1;
    }
    // An application in the middle, one of its commands used again.
    const QString app100 = QStringLiteral("org.example.Aplicativo100");
    const QStringList used = store.usage().apps.at(app100)[30].path;
    const auto ours = [&] {
        clock.advance(1);
        store.recordMenuUse(used, app100);
    };
    const QString out = scratch + QStringLiteral("/out.json");
    const auto jq = [&] {
        QProcess process;
        process.setStandardOutputFile(out);
        process.start(QStringLiteral("jq"), {QStringLiteral("-cS"), QStringLiteral("."), plainFile});
        if (!process.waitForFinished(60000) || process.exitCode() != 0) {
            std::fprintf(stderr, "jq failed: %s\n", process.readAllStandardError().constData());
            std::exit(1);
        }
    };
    const auto [velto, theirs] = bench::medians(kRuns, ours, jq);
    if (store.lastSaveError()) {
        std::fprintf(stderr, "a write failed: %s\n", qPrintable(*store.lastSaveError()));
        return 1;
    }
    bench::report("recordMenuUse (count, encode, seal, atomic write)", velto, theirs, "jq -cS . > out", 1.0,
                  QFileInfo(sealedFile).size(), QFileInfo(out).size());
    return 0;
}
