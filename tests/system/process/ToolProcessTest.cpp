#include "support/ProcessLimits.h"
#include "core/persistence/OpenedFile.h"
#include "support/TestEnvironment.h"
#include "system/fileprocessing/CodecModule.h"
#include "system/process/ToolProcess.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>

using namespace velto;

namespace {

const QString kShell = QStringLiteral("/bin/sh");

// No child of this process is left, running or unreaped.
bool noChildLeft() {
    int status = 0;
    return ::waitpid(-1, &status, WNOHANG) < 0 && errno == ECHILD;
}

}  // namespace

TEST(ToolProcess, DrainsBothOutputsTogetherSoNeitherPipeStalls) {
    // 3 MB on standard error while standard output also carries data: a runner reading one
    // pipe to its end before the other would wait forever on the full one.
    const auto result = ToolProcess::run(
        kShell, {"-c", "head -c 3000000 /dev/zero | tr '\\0' e >&2; echo out; head -c 100000 /dev/zero | tr '\\0' o; exit 3"});
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 3);
    EXPECT_EQ(result->standardError.size(), 3'000'000);
    EXPECT_EQ(result->standardError.count('e'), 3'000'000);
    EXPECT_EQ(result->standardOutput.size(), 4 + 100'000);
    EXPECT_TRUE(result->standardOutput.startsWith("out\n"));
    EXPECT_FALSE(result->stopped);
    EXPECT_TRUE(noChildLeft());
}

TEST(ToolProcess, FeedsInputThenEndOfInputAndOtherwiseClosesItAtOnce) {
    ToolProcess::Options options;
    options.input = QByteArray("secret\n");
    auto fed = ToolProcess::run(kShell, {"-c", "cat; echo end"}, options);
    ASSERT_TRUE(fed);
    EXPECT_EQ(fed->standardOutput, "secret\nend\n");

    // Without input a reading tool sees end of input at once instead of waiting.
    auto closed = ToolProcess::run(kShell, {"-c", "cat; echo end"});
    ASSERT_TRUE(closed);
    EXPECT_EQ(closed->standardOutput, "end\n");

    // A tool that leaves without reading never takes this process down with SIGPIPE.
    options.input = QByteArray(1 << 20, 'x');
    auto ignored = ToolProcess::run(kShell, {"-c", "exec true"}, options);
    ASSERT_TRUE(ignored);
    EXPECT_EQ(ignored->status, 0);
}

TEST(ToolProcess, ArgumentsAreNeverReadByAShellAndTheFolderIsTheToolsOwn) {
    test::ScratchDir dir;
    ToolProcess::Options options;
    options.workingDirectory = dir.path();
    // $0 and $1 arrive as they are: no expansion, no command substitution.
    auto result = ToolProcess::run(kShell, {"-c", "pwd; printf '%s\\n' \"$1\"", "sh", "$(touch pwned) *"}, options);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->standardOutput, QFile::encodeName(QDir(dir.path()).canonicalPath()) + "\n$(touch pwned) *\n");
    EXPECT_FALSE(QFile::exists(dir.file("pwned")));

    options.discardOutput = true;
    auto quiet = ToolProcess::run(kShell, {"-c", "echo hidden; echo shown >&2"}, options);
    ASSERT_TRUE(quiet);
    EXPECT_TRUE(quiet->standardOutput.isEmpty());
    EXPECT_EQ(quiet->standardError, "shown\n");
}

TEST(ToolProcess, AStoppedToolIsTerminatedKilledIfItMustAndAlwaysReaped) {
    using namespace std::chrono;
    int looks = 0;
    ToolProcess::Options options;
    options.watchInterval = 0.05;
    options.watch = [&](qint64) { return ++looks < 3; };
    const auto start = steady_clock::now();
    auto polite = ToolProcess::run(kShell, {"-c", "exec sleep 30"}, options);
    ASSERT_TRUE(polite);
    EXPECT_TRUE(polite->stopped);
    EXPECT_EQ(polite->status, 128 + SIGTERM);
    EXPECT_EQ(looks, 3);
    EXPECT_TRUE(noChildLeft());

    // One that ignores the terminate request is killed after the grace.
    // It is stopped only once its shell has set the trap: on a loaded machine the shell may not
    // have run that far by the third look.
    looks = 0;
    options.terminateGrace = 0.2;
    test::ScratchDir dir;
    const QString trapped = dir.file("trapped");
    options.watch = [&](qint64) { return !QFile::exists(trapped) || ++looks < 3; };
    auto stubborn = ToolProcess::run(kShell, {"-c", "trap '' TERM; : > \"$0\"; exec sleep 30", trapped}, options);
    ASSERT_TRUE(stubborn);
    EXPECT_TRUE(stubborn->stopped);
    EXPECT_EQ(stubborn->status, 128 + SIGKILL);
    EXPECT_TRUE(noChildLeft());
    EXPECT_LT(duration<double>(steady_clock::now() - start).count(), 10.0);
}

TEST(ToolProcess, ALaunchFailureIsTheSystemsReason) {
    const auto missing = ToolProcess::run(QStringLiteral("/nonexistent/tool"), {});
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().code, ENOENT);
    test::ScratchDir dir;
    test::writeAll(dir.file("not-executable"), "#!/bin/sh\n");
    const auto refused = ToolProcess::run(dir.file("not-executable"), {});
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().code, EACCES);
}

TEST(ToolProcess, TextIsUtf8OrNothing) {
    EXPECT_EQ(ToolProcess::text("relatório"), QStringLiteral("relatório"));
    EXPECT_EQ(ToolProcess::text(QByteArray("ok \xff\xfe bad")), QString());
}

TEST(ToolProcess, TheWatchSeesWhatTheToolHasWritten) {
    test::ScratchDir dir;
    ToolProcess::Options options;
    options.workingDirectory = dir.path();
    options.watchInterval = 0.05;
    std::int64_t seen = 0;
    // The shell writes itself (printf is built in), then waits under the same process id.
    options.watch = [&](qint64 pid) {
        seen = ToolProcess::bytesWritten(pid).value_or(-1);
        return seen < 100'000;
    };
    const auto result = ToolProcess::run(kShell, {"-c", "printf '%0100000d' 0 > file; exec sleep 30"}, options);
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->stopped);
    EXPECT_GE(seen, 100'000);
    EXPECT_EQ(ToolProcess::bytesWritten(999'999'999), std::nullopt);
}

TEST(ToolProcess, OutputCanBeReadAsItArrives) {
    // The tool goes on only once the watch has seen its first line (or gives up after 5 s): the
    // pieces reach the caller while it runs, not at its end.
    test::ScratchDir dir;
    const QString seen = dir.file("seen");
    QByteArray received;
    ToolProcess::Options options;
    options.watchInterval = 0.02;
    options.onOutput = [&](QByteArrayView piece) { received.append(piece); };
    options.watch = [&](qint64) {
        if (received == "first\n") test::writeAll(seen, "");
        return true;
    };
    const auto result = ToolProcess::run(
        kShell, {"-c", "echo first; i=0; while [ ! -e \"$1\" ] && [ $i -lt 500 ]; do sleep 0.01; i=$((i+1)); done; "
                       "[ -e \"$1\" ] && echo second; echo err >&2", "sh", seen},
        options);
    ASSERT_TRUE(result);
    EXPECT_EQ(received, "first\nsecond\n");
    EXPECT_TRUE(result->standardOutput.isEmpty());
    EXPECT_EQ(result->standardError, "err\n");
}

namespace velto::test {
const char* toolParentPath();
}

TEST(ToolProcess, TheLimitsAreTheToolsOwnFromItsStartWithNoCoreFile) {
    struct Case {
        std::optional<ToolProcess::Limits> limits;
        std::pair<QByteArray, QByteArray> memory, cpu, core;
    };
    QFile own(QStringLiteral("/proc/self/limits"));
    ASSERT_TRUE(own.open(QIODevice::ReadOnly));
    const QByteArray ours = own.readAll();
    const Case cases[] = {
        {ToolProcess::Limits{512 << 20, 7}, {"536870912", "536870912"}, {"7", "8"}, {"0", "0"}},
        {ToolProcess::Limits{0, 3}, test::limitOf(ours, "Max address space"), {"3", "4"}, {"0", "0"}},
        // Without limits the tool runs as this process does.
        {std::nullopt, test::limitOf(ours, "Max address space"), test::limitOf(ours, "Max cpu time"),
         test::limitOf(ours, "Max core file size")},
    };
    for (const Case& c : cases) {
        ToolProcess::Options options;
        options.limits = c.limits;
        options.watchInterval = 0.02;
        QByteArray table;
        options.watch = [&](qint64 pid) {
            table = test::limitsOf(pid);
            return false;
        };
        const auto result = ToolProcess::run(QStringLiteral("/bin/sleep"), {"30"}, options);
        ASSERT_TRUE(result);
        ASSERT_TRUE(result->stopped);
        EXPECT_EQ(test::limitOf(table, "Max address space"), c.memory);
        EXPECT_EQ(test::limitOf(table, "Max cpu time"), c.cpu);
        EXPECT_EQ(test::limitOf(table, "Max core file size"), c.core);
    }
}

TEST(ToolProcess, WhatIsKeptOfAFloodingToolStaysUnderTheCap) {
    struct Case {
        const char* script;
        qsizetype outputCap, errorCap;
        qsizetype output, error;
        bool outputCut, errorCut;
    };
    const qsizetype defaultError = ToolProcess::Options{}.errorCap;
    const Case cases[] = {
        // 200 MB on standard error under the default caps: its first 4 MiB are kept, and the
        // tool, never stalled by a full pipe, ends and says so.
        {"head -c 200000000 /dev/zero >&2; echo done", ToolProcess::Options{}.outputCap, defaultError, 5,
         defaultError, false, true},
        {"head -c 100000 /dev/zero; echo err >&2", 1000, defaultError, 1000, 4, true, false},
        {"printf 12345; printf abc >&2", 5, 3, 5, 3, false, false},  // exactly the cap is no cut
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        ToolProcess::Options options;
        options.outputCap = c.outputCap;
        options.errorCap = c.errorCap;
        const auto result = ToolProcess::run(kShell, {"-c", c.script}, options);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, 0);
        EXPECT_EQ(result->standardOutput.size(), c.output);
        EXPECT_EQ(result->standardError.size(), c.error);
        EXPECT_EQ(result->outputCut, c.outputCut);
        EXPECT_EQ(result->errorCut, c.errorCut);
    }
}

TEST(ToolProcess, AToolDiesWithItsParentEvenAKilledOne) {
    // The page pictures' helper on a pipe nobody writes to: it waits for its document for ever, as
    // one drawing a page that never ends would.
    const auto helper = CodecModule::helper(QStringLiteral("pdf-pictures"));
    ASSERT_TRUE(helper);
    test::ScratchDir dir;
    const QString pipe = dir.file("documento.pdf");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    QDir().mkpath(dir.file("pages"));

    QProcess parent;
    parent.start(QString::fromUtf8(test::toolParentPath()),
                 {*helper, pipe, dir.file("pages"), "150", "0.8", "1000000"});
    QByteArray said;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        parent.waitForReadyRead(20);
        said += parent.readAllStandardOutput();
        return said.contains('\n');
    }, 10000)) << said.toStdString();
    ASSERT_TRUE(said.startsWith("started "));
    const qint64 tool = said.mid(8).trimmed().toLongLong();
    ASSERT_GT(tool, 0);
    EXPECT_FALSE(test::processGone(tool));

    parent.kill();  // SIGKILL: nothing of the parent runs any more
    ASSERT_TRUE(parent.waitForFinished(5000));
    const bool gone = QTest::qWaitFor([&] { return test::processGone(tool); }, 10000);
    if (!gone) ::kill(pid_t(tool), SIGKILL);
    EXPECT_TRUE(gone) << "the helper outlived its killed parent";
}

// The tool reads the file that was judged, as its own descriptors 3 and 4, whatever lies at the
// paths by the time it runs: here a pipe nobody writes to took the first one's place.
TEST(ToolProcess, FilesReachTheToolOpenNeverByTheirPaths) {
    test::ScratchDir dir;
    test::writeAll(dir.file("pacote.zip"), "the judged bytes");
    test::writeAll(dir.file("outro.zip"), "second");
    auto first = OpenedFile::open(dir.file("pacote.zip"));
    auto second = OpenedFile::open(dir.file("outro.zip"));
    ASSERT_TRUE(first && second);
    ASSERT_EQ(::unlink(QFile::encodeName(dir.file("pacote.zip")).constData()), 0);
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.file("pacote.zip")).constData(), 0600), 0);

    ToolProcess::Options options;
    options.files = {&*first, &*second};
    EXPECT_EQ(ToolProcess::passedFile(0), "/proc/self/fd/3");
    // The shell hands its descriptors on to cat; "/proc/self" is then cat's.
    const auto result = ToolProcess::run(
        kShell, {"-c", "cat \"$1\"; echo; cat \"$2\"", "sh", ToolProcess::passedFile(0), ToolProcess::passedFile(1)}, options);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 0);
    EXPECT_EQ(result->standardOutput, "the judged bytes\nsecond");
    EXPECT_TRUE(noChildLeft());
}

TEST(ToolProcess, TheWallClockLimitStopsAToolThatOutstaysIt) {
    ToolProcess::Options options;
    options.watchInterval = 0.05;
    options.wallSeconds = 0.3;
    options.terminateGrace = 0;
    const auto late = ToolProcess::run(kShell, {"-c", "exec sleep 30"}, options);
    ASSERT_TRUE(late);
    EXPECT_TRUE(late->overtime);
    EXPECT_TRUE(late->stopped);
    EXPECT_TRUE(late->status == 128 + SIGTERM || late->status == 128 + SIGKILL) << late->status;
    EXPECT_TRUE(noChildLeft());

    // One that ends in time is no overtime, with or without a watch of its own.
    for (const bool watched : {false, true}) {
        options.watch = watched ? std::function<bool(qint64)>([](qint64) { return true; }) : nullptr;
        options.wallSeconds = 30;
        const auto quick = ToolProcess::run(kShell, {"-c", "exit 3"}, options);
        ASSERT_TRUE(quick);
        EXPECT_FALSE(quick->overtime);
        EXPECT_FALSE(quick->stopped);
        EXPECT_EQ(quick->status, 3);
    }
}
