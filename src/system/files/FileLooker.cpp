#include "system/files/FileLooker.h"

#include "core/files/MountTable.h"
#include "core/logging/Log.h"
#include "core/support/Clock.h"
#include "system/files/LookProtocol.h"
#include "system/process/ToolProcess.h"

#include <QDir>
#include <QFile>
#include <QTimer>

#include <mutex>
#include <system_error>
#include <thread>

namespace velto {

namespace {

// One line of the helper's answer: "<kind> <link> <size>".
std::optional<FileLook> parse(QByteArrayView line) {
    if (line.size() < 5 || line[1] != ' ' || line[3] != ' ') return std::nullopt;
    FileLook look;
    switch (line[0]) {
    case LookProtocol::missing: look.kind = FileLook::Kind::missing; break;
    case LookProtocol::file: look.kind = FileLook::Kind::file; break;
    case LookProtocol::folder: look.kind = FileLook::Kind::folder; break;
    case LookProtocol::other: look.kind = FileLook::Kind::other; break;
    default: return std::nullopt;
    }
    look.link = line[2] == '1';
    bool ok = false;
    const qlonglong size = line.sliced(4).toLongLong(&ok);
    if (!ok) return std::nullopt;
    if (look.kind == FileLook::Kind::file) look.size = size;
    return look;
}

// Past this many paths known, those not looked at for a while are forgotten.
constexpr qsizetype kKept = 2000;
constexpr double kForgetAfter = 60;

}  // namespace

struct FileLooker::Shared {
    std::mutex lock;
    FileLooker* owner = nullptr;  // none once the looker is gone: answers are dropped
};

FileLooker::FileLooker(Clock& clock, std::optional<QString> helper, Limits limits, QObject* parent)
    : FileLooks(parent), m_clock(clock), m_helper(std::move(helper)), m_limits(limits),
      m_shared(std::make_shared<Shared>()) {
    m_shared->owner = this;
    if (!m_helper) Log::error(Log::app(), QStringLiteral("Sem o auxiliar velto-look: nenhum arquivo é verificado"));
}

FileLooker::~FileLooker() {
    for (const auto& [id, batch] : m_batches) m_clock.cancel(batch.timer);
    // An answer is posted under the lock, so none reaches this object once it is cleared; one
    // already posted goes with the object's pending events.
    const std::lock_guard guard(m_shared->lock);
    m_shared->owner = nullptr;
}

FileLook FileLooker::look(const QString& asked) {
    const QString path = QDir::cleanPath(asked);
    Entry& entry = m_entries[path];
    entry.lookedAt = m_clock.elapsed();
    const bool stale = entry.answeredAt < 0 || m_clock.elapsed() - entry.answeredAt >= m_limits.freshSeconds;
    if (m_helper && stale && !entry.asked) {
        entry.asked = true;
        m_queued << path;
        sendLater();
    }
    return entry.look;
}

void FileLooker::askAgain(const QString& path) {
    m_entries[QDir::cleanPath(path)].answeredAt = -1;
    look(path);
}

void FileLooker::sendLater() {
    if (m_sending) return;
    m_sending = true;
    // Every look of one pass of the event loop goes in the same batches.
    QTimer::singleShot(0, this, [this] {
        m_sending = false;
        send();
    });
}

void FileLooker::send() {
    if (m_entries.size() > kKept) {
        const double now = m_clock.elapsed();
        m_entries.removeIf([now](const auto& it) { return !it.value().asked && now - it.value().lookedAt > kForgetAfter; });
    }
    const std::vector<QByteArray> points = MountTable::points(MountTable::read());
    QHash<QString, QStringList> byPlace;
    QStringList waiting;
    bool differs = false;
    for (const QString& path : std::as_const(m_queued)) {
        const QString place = MountTable::placeOf(path, points);
        if (m_stuck.contains(place)) {
            // Its helper still waits for the mount: nothing more is sent there.
            m_entries[path].asked = false;
            FileLook look;
            look.kind = FileLook::Kind::unanswered;
            set(path, look, differs);
        } else if (m_running.contains(place)) {
            waiting << path;
        } else {
            byPlace[place] << path;
        }
    }
    m_queued = waiting;
    for (auto it = byPlace.begin(); it != byPlace.end(); ++it) start(it.key(), it.value());
    if (differs) Q_EMIT changed();
}

void FileLooker::start(const QString& place, QStringList paths) {
    const quint64 id = ++m_lastBatch;
    QByteArray input;
    for (const QString& path : std::as_const(paths)) input += QFile::encodeName(path) + '\0';
    Batch& batch = m_batches[id];
    batch.place = place;
    batch.paths = std::move(paths);
    batch.timer = m_clock.schedule(m_limits.answerSeconds, [this, id] { late(id); });
    m_running.insert(place, id);
    // Not the shared pools: the program waits for those as it ends, and this run may never end.
    // The thread takes plain values only, so that it touches nothing of the program's when its
    // helper ends while the program does.
    try {
        std::thread([shared = m_shared, helper = *m_helper, input, id] {
            QByteArray pending;
            ToolProcess::Options options;
            options.input = input;
            options.errorCap = 4096;
            // Only system calls on a few paths: a few megabytes, no processor time to speak of.
            options.limits = ToolProcess::Limits{.memoryBytes = 64 << 20, .cpuSeconds = 5};
            options.onOutput = [&](QByteArrayView piece) {
                pending += piece;
                QList<FileLook> looks;
                qsizetype from = 0;
                for (qsizetype end; (end = pending.indexOf('\n', from)) >= 0; from = end + 1) {
                    const auto look = parse(QByteArrayView(pending).sliced(from, end - from));
                    if (!look) break;
                    looks << *look;
                }
                pending.remove(0, from);
                if (looks.isEmpty()) return;
                const std::lock_guard guard(shared->lock);
                if (FileLooker* owner = shared->owner)
                    QMetaObject::invokeMethod(
                        owner, [owner, id, looks] { owner->answers(id, looks); }, Qt::QueuedConnection);
            };
            ToolProcess::run(helper, {}, options);
            const std::lock_guard guard(shared->lock);
            if (FileLooker* owner = shared->owner)
                QMetaObject::invokeMethod(owner, [owner, id] { owner->ended(id); }, Qt::QueuedConnection);
        }).detach();
    } catch (const std::system_error&) {
        QMetaObject::invokeMethod(this, [this, id] { ended(id); }, Qt::QueuedConnection);
    }
}

void FileLooker::set(const QString& path, const FileLook& look, bool& differs) {
    Entry& entry = m_entries[path];
    if (entry.look != look) differs = true;
    entry.look = look;
    entry.answeredAt = m_clock.elapsed();
}

void FileLooker::answers(quint64 id, QList<FileLook> looks) {
    const auto it = m_batches.find(id);
    if (it == m_batches.end()) return;
    Batch& batch = it->second;
    bool differs = false;
    for (const FileLook& look : std::as_const(looks)) {
        if (batch.answered >= batch.paths.size()) break;
        const QString& path = batch.paths[batch.answered++];
        m_entries[path].asked = false;
        set(path, look, differs);
    }
    if (differs) Q_EMIT changed();
}

void FileLooker::late(quint64 id) {
    const auto it = m_batches.find(id);
    if (it == m_batches.end()) return;
    Batch& batch = it->second;
    batch.timer = 0;
    m_stuck.insert(batch.place);
    Log::info(Log::app(), QStringLiteral("Arquivos em %1 não responderam").arg(batch.place));
    // The paths not answered yet stay with the batch: should the helper answer after all, they
    // learn it; until then they do not answer.
    bool differs = false;
    for (qsizetype i = batch.answered; i < batch.paths.size(); ++i) {
        FileLook look;
        look.kind = FileLook::Kind::unanswered;
        set(batch.paths[i], look, differs);
    }
    if (differs) Q_EMIT changed();
    // What waits for this place is answered the same.
    if (!m_queued.isEmpty()) sendLater();
}

void FileLooker::ended(quint64 id) {
    const auto it = m_batches.find(id);
    if (it == m_batches.end()) return;
    Batch batch = std::move(it->second);
    m_batches.erase(it);
    m_clock.cancel(batch.timer);
    m_running.remove(batch.place);
    if (m_stuck.remove(batch.place)) Log::info(Log::app(), QStringLiteral("Arquivos em %1 responderam").arg(batch.place));
    // A helper that ended without answering every path (it could not start, or failed): those
    // are asked again at their next look.
    for (qsizetype i = batch.answered; i < batch.paths.size(); ++i) m_entries[batch.paths[i]].asked = false;
    if (!m_queued.isEmpty()) sendLater();
}

}  // namespace velto
