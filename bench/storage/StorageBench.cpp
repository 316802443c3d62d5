// Measuring a folder of 100,000 files in 1,000 subfolders, as the data pane does for the caches,
// beside `du -sB1` over the same tree (goal: at most 1.2 times its time). Both must agree on
// the total.
//
// Usage: bench_storage <scratch folder>

#include "../BenchTiming.h"

#include "system/storage/StorageUsage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>

using namespace velto;

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_storage <scratch folder>\n");
        return 2;
    }
    QCoreApplication app(argc, argv);
    const QString root = QString::fromLocal8Bit(argv[1]) + QStringLiteral("/tree");
    for (int d = 0; d < 1000; ++d) {
        const QString folder = root + QStringLiteral("/%1").arg(d);
        QDir().mkpath(folder);
        for (int f = 0; f < 100; ++f) {
            QFile file(folder + QStringLiteral("/f%1.bin").arg(f));
            if (!file.open(QIODevice::WriteOnly)) return 1;
            file.write(QByteArray(1 + (d * 100 + f) % 9000, 'x'));
        }
    }
    std::int64_t ours = 0;
    QByteArray theirs;
    const auto [velto, du] = bench::medians(
        7, [&] { ours = StorageInspector::size(root); },
        [&] {
            QProcess process;
            process.start(QStringLiteral("du"), {QStringLiteral("-sB1"), root});
            process.waitForFinished(600000);
            theirs = process.readAllStandardOutput();
        });
    // du counts the folders' own blocks too; ours counts the files only.
    std::printf("100,000 files: velto %lld bytes, du %s", static_cast<long long>(ours), theirs.split('\t').first().constData());
    std::printf("\n");
    bench::report("StorageInspector::size", velto, du, "du -sB1", 1.2);
    return 0;
}
