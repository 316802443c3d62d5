// A track's local artwork read the way the notch reads it, by the helper process velto-artwork
// started from a program that holds `megabytes` of touched memory (the running application's
// size), beside `cat` started by the same program and beside a plain read in-process, which a
// file on a mount that stopped answering would keep from ever ending. Prints the median times.
//
// Usage: bench_artwork <scratch folder> [megabytes, default 300]

#include "system/media/ArtworkFetcher.h"

#include "../BenchTiming.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

using namespace velto;
using namespace velto::bench;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_artwork <scratch folder> [megabytes]\n");
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    const std::size_t megabytes = argc > 2 ? std::size_t(std::atoi(argv[2])) : 300;
    // Touched, so that its pages are mapped as a running program's are.
    const std::size_t size = megabytes << 20;
    std::unique_ptr<char[]> held(new char[size]);
    std::memset(held.get(), 1, size);

    const QString path = dir.filePath("capa.jpg");
    QByteArray bytes(400 * 1024, '\0');
    for (qsizetype i = 0; i < bytes.size(); ++i) bytes[i] = char(i * 31 + 7);
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size()) return 1;
    out.close();

    const qint64 max = ArtworkLimits{}.maxBytes;
    const auto reader = ArtworkFetcher::reader();
    if (!reader) {
        std::fprintf(stderr, "velto-artwork is missing\n");
        return 1;
    }
    auto [child, cat] = medians(
        51,
        [&] {
            if (ArtworkFetcher::readLocal(*reader, path, max)->size() != bytes.size()) std::exit(1);
        },
        [&] { runTool(QStringLiteral("cat"), {path}); });
    auto [inProcess, unused] = medians(
        51,
        [&] {
            QFile in(path);
            if (!in.open(QIODevice::ReadOnly) || in.readAll().size() != bytes.size()) std::exit(1);
        },
        [] {});
    std::printf("artwork 400 KB, program of %zu MB: helper %.2f ms, cat %.2f ms, in-process %.3f ms\n", megabytes,
                child * 1e3, cat * 1e3, inProcess * 1e3);
    return held[size - 1] == 1 ? 0 : 1;
}
