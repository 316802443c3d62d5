// The archive engine as bench/run-archive drives it:
//   bench_archive prepare <folder>            20,000 small files in <folder>/many, 1 GB in <folder>/big
//   bench_archive extract <archive> <folder>  ArchiveProcessor::extract into <folder>
//   bench_archive zip <folder> <items...>     ArchiveProcessor::zip into <folder>
// extract and zip print the engine's own time ("engine <seconds>"): in the running program an
// extraction starts no process, so loading this driver and Qt is not part of what a user waits for.
// The script prints the whole process's time beside it.

#include "core/support/Clock.h"
#include "system/fileprocessing/ArchiveProcessor.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <chrono>
#include <cstdio>
#include <vector>

using namespace velto;

namespace {

class SteadyClock final : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTimeUtc(); }
    double elapsed() const override {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }
    TimerId schedule(double, std::function<void()>) override { return 1; }
    void cancel(TimerId) override {}
};

// Text-like bytes: a small alphabet from a fixed generator, so the data compresses about as
// documents do and every run writes the same.
class Filler {
public:
    void fill(char* data, size_t size) {
        static constexpr char alphabet[] = "etaoin shrdlucmfwypvbgkqjxz ETAOIN\n0123456789.,;-";
        for (size_t i = 0; i < size; ++i) {
            m_state ^= m_state << 13;
            m_state ^= m_state >> 7;
            m_state ^= m_state << 17;
            data[i] = alphabet[(m_state >> 32) % (sizeof alphabet - 1)];
        }
    }

private:
    quint64 m_state = 0x9E3779B97F4A7C15ull;
};

bool writeFile(const QString& path, qint64 size, Filler& filler) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    std::vector<char> block(1 << 20);
    for (qint64 left = size; left > 0;) {
        const qint64 n = std::min<qint64>(left, qint64(block.size()));
        filler.fill(block.data(), size_t(n));
        if (file.write(block.data(), n) != n) return false;
        left -= n;
    }
    return true;
}

int prepare(const QString& folder) {
    Filler filler;
    for (int d = 0; d < 100; ++d) {
        const QString sub = QStringLiteral("%1/many/part-%2").arg(folder).arg(d, 3, 10, QLatin1Char('0'));
        QDir().mkpath(sub);
        for (int f = 0; f < 200; ++f)
            if (!writeFile(QStringLiteral("%1/file-%2.txt").arg(sub).arg(f), 1024 + (d * 200 + f) % 7000, filler)) return 1;
    }
    QDir().mkpath(folder + QStringLiteral("/big"));
    return writeFile(folder + QStringLiteral("/big/big.bin"), qint64(1) << 30, filler) ? 0 : 1;
}

int fail(const ArchiveError& error) {
    std::fprintf(stderr, "%s\n", error.description().toUtf8().constData());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    SteadyClock clock;
    JobProgress progress(clock, [](auto, auto) {});
    if (args.size() == 2 && args[0] == QLatin1String("prepare")) return prepare(args[1]);
    if (args.size() == 3 && args[0] == QLatin1String("extract")) {
        const double start = clock.elapsed();
        const auto result = ArchiveProcessor::extract(args[1], args[2], std::nullopt, ArchiveProcessor::defaultSizeLimit, progress);
        std::printf("engine %.4f\n", clock.elapsed() - start);
        return result ? 0 : fail(result.error());
    }
    if (args.size() >= 3 && args[0] == QLatin1String("zip")) {
        const double start = clock.elapsed();
        const auto result = ArchiveProcessor::zip(args.mid(2), std::nullopt, args[1], progress);
        std::printf("engine %.4f\n", clock.elapsed() - start);
        return result ? 0 : fail(result.error());
    }
    std::fprintf(stderr, "usage: bench_archive prepare <folder> | extract <archive> <folder> | zip <folder> <items...>\n");
    return 2;
}
