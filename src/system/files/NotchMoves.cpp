#include "system/files/NotchMoves.h"

#include "core/files/JobProgress.h"
#include "core/files/MountTable.h"
#include "core/logging/Log.h"
#include "system/fileprocessing/CodecModule.h"
#include "system/files/MoveProtocol.h"
#include "system/files/PlaceSlots.h"
#include "system/process/ToolProcess.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include <cerrno>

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
};

// How long a cancelled helper has to end before it is left to itself.
constexpr auto kStopGrace = std::chrono::seconds(3);

void drive(std::shared_ptr<Run> run, QString helper, QStringList arguments, QStringList places) {
    const auto stopped = [&run] {
        const std::lock_guard guard(run->lock);
        return run->stop;
    };
    // Held until the helper really ends, however long a dead mount keeps it.
    const auto slot = PlaceSlots::take(QStringLiteral("move"), places, stopped);
    if (slot) {
        QByteArray pending;
        ToolProcess::Options options;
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
        ToolProcess::run(helper, arguments, options);
    }
    {
        const std::lock_guard guard(run->lock);
        run->ended = true;
    }
    run->wake.notify_all();
}

}  // namespace

ShelfStore::Moves moveInto(const QStringList& paths, const QString& folder, JobProgress& progress) {
    std::vector<std::optional<std::expected<QString, FileError>>> results(size_t(paths.size()));
    const auto finish = [&](int code) {
        ShelfStore::Moves moves;
        for (qsizetype i = 0; i < paths.size(); ++i)
            moves << results[size_t(i)].value_or(std::unexpected(FileError::fromErrno(code, paths[i])));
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
    auto run = std::make_shared<Run>();
    try {
        // Not the shared pools: the program waits for those as it ends, and this may never end.
        std::thread(drive, run, *helper, QStringList{folder} + paths, places).detach();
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
    return finish(stopAsked ? ECANCELED : EIO);
}

}  // namespace velto::NotchMoves
