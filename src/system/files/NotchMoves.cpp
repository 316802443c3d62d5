#include "system/files/NotchMoves.h"

#include "core/files/JobProgress.h"
#include "core/files/MountTable.h"
#include "core/logging/Log.h"
#include "system/fileprocessing/CodecModule.h"
#include "system/files/MoveProtocol.h"
#include "system/files/PlaceSlots.h"
#include "system/process/ToolProcess.h"

#include <QFile>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include <cerrno>
#include <cstring>

namespace velto::NotchMoves {

namespace {

using Record = std::variant<MoveProtocol::Progress, MoveProtocol::Move>;

// Shared by the job's thread and the thread that waits for the helper, which may outlive the job.
struct Run {
    std::mutex lock;
    std::condition_variable wake;
    std::vector<Record> records;
    bool stop = false;
    bool ended = false;
    // Why the helper did not see the move through: it did not start, ended in error or crashed.
    // Every file it left without a word fails with this (its path set on each).
    std::optional<FileError> failure;
};

// The helper's failure in the words used for a helper that cannot be run, not the disk's.
FileError helperFailed(int code, const QString& detail) {
    return FileError{ModuleUnavailable{QStringLiteral("velto-move"), ModuleUnavailable::Reason::broken, detail}.description(),
                     code, {}};
}

std::optional<FileError> failureOf(const std::expected<ToolProcess::Result, FileError>& ran) {
    if (!ran) return helperFailed(ran.error().code, QString::fromLocal8Bit(std::strerror(ran.error().code)));
    // A stop is the job's cancel, answered as such.
    if (ran->stopped || ran->status == 0) return std::nullopt;
    if (ran->status > 128) return helperFailed(EIO, QStringLiteral("terminou pelo sinal %1").arg(ran->status - 128));
    return helperFailed(EIO, QStringLiteral("terminou com o código %1").arg(ran->status));
}

// How long a cancelled helper has to end before it is left to itself.
constexpr auto kStopGrace = std::chrono::seconds(3);

void drive(std::shared_ptr<Run> run, QString helper, QStringList arguments, QByteArray input, QStringList places) {
    const auto stopped = [&run] {
        const std::lock_guard guard(run->lock);
        return run->stop;
    };
    // Held until the helper really ends, however long a dead mount keeps it.
    const auto slot = PlaceSlots::take(QStringLiteral("move"), places, stopped);
    std::optional<FileError> failure;
    if (slot) {
        QByteArray pending;
        ToolProcess::Options options;
        options.input = std::move(input);
        options.errorCap = 64 << 10;
        options.onOutput = [&](QByteArrayView piece) {
            pending += piece;
            std::vector<Record> records;
            qsizetype from = 0;
            for (qsizetype end; (end = pending.indexOf('\0', from)) >= 0; from = end + 1)
                if (auto record = MoveProtocol::read(QByteArrayView(pending).sliced(from, end - from)))
                    records.push_back(std::move(*record));
            pending.remove(0, from);
            if (records.empty()) return;
            {
                const std::lock_guard guard(run->lock);
                for (Record& record : records) run->records.push_back(std::move(record));
            }
            run->wake.notify_all();
        };
        options.watch = [&stopped](qint64) { return !stopped(); };
        options.watchInterval = 0.1;
        failure = failureOf(ToolProcess::run(helper, arguments, options));
    }
    {
        const std::lock_guard guard(run->lock);
        run->failure = std::move(failure);
        run->ended = true;
    }
    run->wake.notify_all();
}

}  // namespace

ShelfStore::Moves moveInto(const QStringList& paths, const QString& folder, JobProgress& progress) {
    std::vector<std::optional<std::expected<QString, FileError>>> results(size_t(paths.size()));
    const auto finish = [&](int code, const std::optional<FileError>& failure = std::nullopt) {
        ShelfStore::Moves moves;
        for (qsizetype i = 0; i < paths.size(); ++i) {
            FileError error = failure ? *failure : FileError::fromErrno(code, paths[i]);
            error.path = paths[i];
            moves << results[size_t(i)].value_or(std::unexpected(std::move(error)));
        }
        return moves;
    };
    const auto helper = CodecModule::helper(QStringLiteral("move"));
    if (!helper) {
        // The part of the program that moves is missing or refused: each file says so, not why it failed.
        ShelfStore::Moves moves;
        for (const QString& path : paths) moves << std::unexpected(FileError{helper.error().description(), ENOENT, path});
        return moves;
    }

    const std::vector<QByteArray> points = MountTable::points(MountTable::read());
    QStringList places;
    for (const QString& path : paths) places << MountTable::placeOf(path, points);
    // On standard input, not the command line: a large drop would pass the system's limit there.
    QByteArray input;
    for (const QString& path : paths) input += QFile::encodeName(path) + '\0';
    auto run = std::make_shared<Run>();
    try {
        // Not the shared pools: the program waits for those as it ends, and this may never end.
        std::thread(drive, run, *helper, QStringList{folder}, std::move(input), places).detach();
    } catch (const std::system_error&) {
        return finish(EAGAIN);
    }

    std::optional<std::chrono::steady_clock::time_point> stopAsked;
    std::unique_lock held(run->lock);
    for (;;) {
        run->wake.wait_for(held, std::chrono::milliseconds(100));
        std::vector<Record> records = std::exchange(run->records, {});
        const bool ended = run->ended;
        held.unlock();
        for (Record& record : records) {
            if (const auto* step = std::get_if<MoveProtocol::Progress>(&record)) {
                progress.update(step->fraction, step->detail);
            } else {
                auto& move = std::get<MoveProtocol::Move>(record);
                if (move.index < paths.size()) results[size_t(move.index)] = std::move(move.result);
            }
        }
        held.lock();
        if (ended) break;
        if (progress.isCancelled() && !stopAsked) {
            run->stop = true;
            stopAsked = std::chrono::steady_clock::now();
        }
        if (stopAsked && std::chrono::steady_clock::now() - *stopAsked > kStopGrace) {
            Log::info(Log::storage(), QStringLiteral("Movendo para o notch: um arquivo não respondeu ao cancelamento"));
            break;
        }
    }
    if (stopAsked) return finish(ECANCELED);
    return finish(EIO, run->failure);
}

}  // namespace velto::NotchMoves
