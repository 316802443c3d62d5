// Sudden death: a writer saves every kind of store in a loop through the real store classes, and
// is killed with SIGKILL at random moments, during its start-up as well as in the middle of its
// writes. After each kill every file must hold the version it held before or the next one, whole,
// and load through its store; an acknowledged save must never be lost.
//
// `make test` runs a short form; scripts/crash-harness runs the long form (VELTO_CRASH_KILLS,
// VELTO_CRASH_SEED to repeat a run) and prints the same report line.

#include "crash/CrashStores.h"
#include "support/TestEnvironment.h"

#include <QElapsedTimer>
#include <QFile>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <poll.h>
#include <random>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>

extern char** environ;

namespace velto::test {
const char* crashWriterPath();
}

using namespace velto;
using namespace velto::crash;

namespace {

constexpr int kShortFormKills = 250;

struct WriterProcess {
    pid_t pid = -1;
    int output = -1;  // its standard output
};

WriterProcess spawnWriter(const QString& folder, qint64 firstVersion, const QString& log) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    const QByteArray logPath = QFile::encodeName(log);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, logPath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const QByteArray program = test::crashWriterPath();
    const QByteArray folderArg = QFile::encodeName(folder);
    const QByteArray versionArg = QByteArray::number(firstVersion);
    char* argv[] = {const_cast<char*>(program.constData()), const_cast<char*>(folderArg.constData()),
                    const_cast<char*>(versionArg.constData()), nullptr};
    WriterProcess writer;
    if (::posix_spawn(&writer.pid, program.constData(), &actions, nullptr, argv, environ) != 0) writer.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    writer.output = fds[0];
    return writer;
}

// Reads what is there within `ms`; false at the end of the stream.
bool readSome(int fd, QByteArray& into, int ms) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, ms) <= 0) return true;
    char buffer[4096];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) return false;
    into.append(buffer, n);
    return true;
}

struct Report {
    int kills = 0;
    int torn = 0;
    int lost = 0;
    int duringStartUp = 0;  // kills before the writer said it was ready
    int maxLeftovers = 0;
    qint64 saves = 0;
    std::vector<std::string> problems;
};

int envInt(const char* name, int fallback) {
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok ? value : fallback;
}

}  // namespace

TEST(CrashHarness, EveryFileIsTheLastOrTheNextWholeVersionAfterEachKill) {
    const int kills = envInt("VELTO_CRASH_KILLS", kShortFormKills);
    const unsigned seed = unsigned(envInt("VELTO_CRASH_SEED", int(std::random_device{}() & 0x7fffffff)));
    std::mt19937 random(seed);
    test::ScratchDir dir;
    const QString folder = dir.file("support");
    const QString log = dir.file("writer.log");

    std::map<StoreId, Observation> before;  // what each file held when the writer started
    for (const StoreId id : kAllStores) before[id] = Observation{};
    qint64 nextVersion = 1;
    Report report;
    QElapsedTimer elapsed;
    elapsed.start();

    for (int round = 0; round < kills; ++round) {
        const qint64 first = nextVersion;
        WriterProcess writer = spawnWriter(folder, first, log);
        ASSERT_GT(writer.pid, 0);
        QByteArray output;
        // One kill in ten lands anywhere in the start-up; the others once it writes.
        const bool atStartUp = std::uniform_int_distribution<int>(0, 9)(random) == 0;
        if (atStartUp) {
            std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 30'000)(random)));
        } else {
            QElapsedTimer wait;
            wait.start();
            while (!output.startsWith('R') && wait.elapsed() < 20'000)
                if (!readSome(writer.output, output, 50)) break;
            ASSERT_TRUE(output.startsWith('R')) << "the writer never got ready: " << test::readAll(log).toStdString();
            std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 40'000)(random)));
        }
        ::kill(writer.pid, SIGKILL);
        int status = 0;
        ::waitpid(writer.pid, &status, 0);
        while (readSome(writer.output, output, 0)) {
        }
        ::close(writer.output);
        ++report.kills;
        if (!output.startsWith('R')) ++report.duringStartUp;
        if (WIFEXITED(status))
            report.problems.push_back("the writer ended by itself: " + test::readAll(log).toStdString());

        // The last version acknowledged for each store in this round.
        std::map<StoreId, qint64> acked;
        for (qsizetype at = output.startsWith('R') ? 1 : 0; at + 9 <= output.size(); at += 9) {
            qint64 version = 0;
            std::memcpy(&version, output.constData() + at + 1, sizeof version);
            acked[StoreId(output[at])] = version;
            ++report.saves;
        }

        for (const StoreId id : kAllStores) {
            const Observation now = observe(folder, id);
            const Observation& was = before[id];
            const auto ack = acked.find(id);
            std::vector<qint64> allowed;
            bool mayBeMissing = false;
            if (ack != acked.end()) {
                allowed = {ack->second, ack->second + 1};
            } else {
                allowed = {first};
                if (was.state == Observation::State::intact) allowed.push_back(was.version);
                else mayBeMissing = true;
            }
            const std::string where = std::string(nameOf(id)) + " after kill " + std::to_string(round + 1);
            if (now.state == Observation::State::torn) {
                ++report.torn;
                report.problems.push_back(where + ": torn (" + now.detail.toStdString() + ")");
            } else if (now.state == Observation::State::missing) {
                if (!mayBeMissing) {
                    ++report.lost;
                    report.problems.push_back(where + ": missing");
                }
            } else if (std::find(allowed.begin(), allowed.end(), now.version) == allowed.end()) {
                ++report.lost;
                report.problems.push_back(where + ": holds version " + std::to_string(now.version) +
                                          (ack != acked.end() ? ", acknowledged " + std::to_string(ack->second) : ""));
            }
            if (now.state == Observation::State::intact) nextVersion = std::max(nextVersion, now.version + 1);
            before[id] = now;
        }
        if (!acked.empty())
            for (const auto& [id, version] : acked) nextVersion = std::max(nextVersion, version + 2);
        report.maxLeftovers = std::max(report.maxLeftovers, leftoversIn(folder));
        if (report.problems.size() > 20) break;
    }

    std::printf("crash harness: kills=%d torn=%d lost=%d (seed %u; %d during start-up; %lld saves acknowledged; "
                "at most %d half-written leftovers after a kill, removed by the next start; %.0f s)\n",
                report.kills, report.torn, report.lost, seed, report.duringStartUp, static_cast<long long>(report.saves),
                report.maxLeftovers, elapsed.elapsed() / 1000.0);
    std::fflush(stdout);
    for (const auto& problem : report.problems) ADD_FAILURE() << problem;
    EXPECT_EQ(report.torn, 0);
    EXPECT_EQ(report.lost, 0);
    EXPECT_EQ(report.kills, kills);
    // Each start removes what the kill before it left half-written: at most one per store.
    EXPECT_LE(report.maxLeftovers, int(kAllStores.size()));
    // The kills must land while the stores write, not only before the first save.
    EXPECT_GT(report.saves, kills / 2);
}
