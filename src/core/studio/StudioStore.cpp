#include "core/studio/StudioStore.h"

#include "core/logging/Log.h"

#include <QFileInfo>
#include <QMetaObject>
#include <QPointer>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>

namespace velto {

// The one thread that writes the file. It keeps the encoded text of each project as last written
// (touched by this thread only), takes the latest list it was given, and records each write's
// outcome for the main thread.
class StudioStore::Writer {
public:
    using Outcome = std::optional<StorageError>;  // none: written

    Writer(Store& store, std::function<void()> finished)
        : m_store(store), m_finished(std::move(finished)), m_thread([this] { run(); }) {}

    ~Writer() { stop(); }

    // Writes what is still waiting, then ends the thread.
    void stop() {
        if (!m_thread.joinable()) return;
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }

    // Replaces any list still waiting: only the latest is written.
    void request(QList<StudioProject> projects) {
        {
            std::lock_guard lock(m_mutex);
            m_waiting = std::move(projects);
        }
        m_wake.notify_all();
    }

    void waitUntilWritten() {
        std::unique_lock lock(m_mutex);
        m_idle.wait(lock, [this] { return !m_waiting && !m_writing; });
    }

    std::vector<Outcome> takeOutcomes() {
        std::lock_guard lock(m_mutex);
        return std::exchange(m_outcomes, {});
    }

private:
    // The encoded text of a project as last written, kept while the project is unchanged.
    struct Encoded {
        StudioProject project;
        std::string text;
    };
    struct IdHash {
        size_t operator()(const QUuid& id) const noexcept { return qHash(id); }
    };
    // Node-based: the texts stay where they are while the list's text is joined.
    using EncodedCache = std::unordered_map<QUuid, Encoded, IdHash>;

    void run() {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_waiting || m_stopping; });
            if (!m_waiting) return;
            QList<StudioProject> projects = std::move(*m_waiting);
            m_waiting.reset();
            m_writing = true;
            lock.unlock();
            Outcome outcome = write(projects);
            projects.clear();
            lock.lock();
            m_writing = false;
            m_outcomes.push_back(std::move(outcome));
            m_idle.notify_all();
            m_finished();
        }
    }

    Outcome write(const QList<StudioProject>& projects) {
        // Each project's text: the kept one while the project is unchanged, else encoded afresh.
        // The kept texts move to the new cache; only the list's text is built anew.
        const auto encode = [](const StudioProject& p) { return json::dumpCompact(toJson(p)); };
        EncodedCache kept;
        std::deque<std::string> repeated;  // later projects with an id already written
        std::vector<const std::string*> parts;
        parts.reserve(size_t(projects.size()));
        size_t length = 2;
        for (const StudioProject& p : projects) {
            const std::string* part;
            if (!kept.contains(p.id)) {
                const auto previous = m_encoded.find(p.id);
                Encoded entry = previous != m_encoded.end() && previous->second.project == p
                                    ? std::move(previous->second)
                                    : Encoded{p, encode(p)};
                part = &kept.emplace(p.id, std::move(entry)).first->second.text;
            } else {
                part = &repeated.emplace_back(encode(p));
            }
            parts.push_back(part);
            length += part->size() + 1;
        }
        std::string text;
        text.reserve(length);
        text += '[';
        for (const std::string* part : parts) {
            if (text.size() > 1) text += ',';
            text += *part;
        }
        text += ']';
        m_encoded = std::move(kept);
        if (auto saved = m_store.saveEncoded(text); !saved) return saved.error();
        return std::nullopt;
    }

    Store& m_store;
    const std::function<void()> m_finished;
    EncodedCache m_encoded;

    std::mutex m_mutex;
    std::condition_variable m_wake;  // a list waits, or the store goes away
    std::condition_variable m_idle;  // nothing waits and nothing is being written
    std::optional<QList<StudioProject>> m_waiting;
    bool m_writing = false;
    bool m_stopping = false;
    std::vector<Outcome> m_outcomes;
    std::thread m_thread;  // last: starts once the rest exists
};

StudioStore::StudioStore(std::optional<QString> storeURL, std::optional<DataCipher> cipher, const Clock& clock,
                         QObject* parent)
    : QObject(parent) {
    if (!storeURL) return;
    m_store.emplace(*storeURL, std::move(cipher), clock);
    // The file layer logs every failed load itself; the problem stays visible until dismissed.
    auto loaded = m_store->load();
    m_issues.setLoadIssue(loaded.issue(kLabel));
    if (loaded.kind == Store::LoadResult::Kind::loaded && loaded.value) {
        m_projects = QList<StudioProject>(std::make_move_iterator(loaded.value->begin()),
                                          std::make_move_iterator(loaded.value->end()));
        Log::info(Log::storage(), QStringLiteral("Projetos do estúdio carregados: %1").arg(m_projects.size()));
    }
    // The writer tells the main thread when a write is done; a report posted after the store
    // went is dropped with it.
    QPointer<StudioStore> self(this);
    m_writer = std::make_unique<Writer>(*m_store, [self] {
        QMetaObject::invokeMethod(self.data(), [self] { if (self) self->report(true); }, Qt::QueuedConnection);
    });
}

StudioStore::~StudioStore() {
    // Nothing is lost at quit: the latest list is written before the store goes.
    if (!m_writer) return;
    m_writer->stop();
    report(false);
}

std::optional<StudioProject> StudioStore::project(const QString& videoPath) const {
    const auto it = std::find_if(m_projects.begin(), m_projects.end(),
                                 [&](const StudioProject& p) { return p.videoPath == videoPath; });
    if (it == m_projects.end()) return std::nullopt;
    return *it;
}

void StudioStore::save(const StudioProject& project) {
    // What is kept is what the file holds: a number JSON cannot carry is kept as the 0 written.
    StudioProject kept = project;
    if (const int bad = kept.makeFinite())
        Log::error(Log::storage(), QStringLiteral("Estúdio: %1 número(s) inválido(s) do projeto %2 gravado(s) como 0")
                                       .arg(bad)
                                       .arg(project.id.toString(QUuid::WithoutBraces)));
    QList<StudioProject> next = m_projects;
    const auto it = std::find_if(next.begin(), next.end(), [&](const StudioProject& p) { return p.id == project.id; });
    if (it != next.end()) *it = std::move(kept);
    else next.prepend(std::move(kept));
    setProjects(std::move(next));
    write();
}

void StudioStore::pruneMissing() {
    QList<StudioProject> kept;
    kept.reserve(m_projects.size());
    for (const StudioProject& p : m_projects)
        if (QFileInfo::exists(p.videoPath)) kept.append(p);
    if (kept.size() == m_projects.size()) return;
    setProjects(std::move(kept));
    write();
}

void StudioStore::setProjects(QList<StudioProject> projects) {
    if (projects == m_projects) {
        m_projects = std::move(projects);
        return;
    }
    m_projects = std::move(projects);
    Q_EMIT projectsChanged();
}

void StudioStore::write() {
    // A copy of the list shares its projects, and the projects their tracks.
    if (m_writer) m_writer->request(m_projects);
}

void StudioStore::flush() {
    if (!m_writer) return;
    m_writer->waitUntilWritten();
    report(true);
}

void StudioStore::report(bool signal) {
    if (!m_writer) return;
    const auto outcomes = m_writer->takeOutcomes();
    if (outcomes.empty()) return;
    for (const Writer::Outcome& failed : outcomes)
        if (failed) Log::error(Log::storage(), QStringLiteral("Falha ao salvar projetos do estúdio: %1").arg(failed->description()));
    // A failed write changes nothing in memory: the next save tries again.
    const Writer::Outcome& last = outcomes.back();
    std::optional<QString> error = last ? Store::saveIssue(*last, kLabel, m_issues.loadIssue()) : std::nullopt;
    if (signal) setLastSaveError(std::move(error));
    else (void)m_issues.setSaveError(std::move(error));
}

void StudioStore::setLastSaveError(std::optional<QString> error) {
    if (m_issues.setSaveError(std::move(error))) Q_EMIT issuesChanged();
}

void StudioStore::dismissIssues() {
    if (m_issues.dismiss()) Q_EMIT issuesChanged();
}

}  // namespace velto
