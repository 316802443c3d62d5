#include "core/studio/StudioStore.h"

#include "core/logging/Log.h"

#include <QFileInfo>

#include <algorithm>
#include <deque>

namespace velto {

StudioStore::StudioStore(std::optional<QString> storeURL, std::optional<DataCipher> cipher, const Clock& clock,
                         QObject* parent)
    : QObject(parent) {
    if (!storeURL) return;
    m_store.emplace(*storeURL, std::move(cipher), clock);
    // The file layer logs every failed load itself; the problem stays visible until dismissed.
    auto loaded = m_store->load();
    m_loadIssue = loaded.issue(kLabel);
    if (loaded.kind != Store::LoadResult::Kind::loaded || !loaded.value) return;
    m_projects = QList<StudioProject>(std::make_move_iterator(loaded.value->begin()),
                                      std::make_move_iterator(loaded.value->end()));
    Log::info(Log::storage(), QStringLiteral("Projetos do estúdio carregados: %1").arg(m_projects.size()));
}

StudioStore::~StudioStore() = default;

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
    if (!m_store) return;
    // Each project's text: the kept one while the project is unchanged, else encoded afresh. The
    // kept texts move to the new cache; only the list's text is built anew.
    const auto encode = [](const StudioProject& p) { return json::dumpCompact(toJson(p)); };
    EncodedCache kept;
    std::deque<std::string> repeated;  // later projects with an id already written
    std::vector<const std::string*> parts;
    parts.reserve(size_t(m_projects.size()));
    size_t length = 2;
    for (const StudioProject& p : m_projects) {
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

    // A failed write changes nothing in memory: the next save tries again.
    if (auto saved = m_store->saveEncoded(text); !saved) {
        Log::error(Log::storage(), QStringLiteral("Falha ao salvar projetos do estúdio: %1").arg(saved.error().description()));
        setLastSaveError(Store::saveIssue(saved.error(), kLabel, m_loadIssue));
        return;
    }
    setLastSaveError(std::nullopt);
}

void StudioStore::setLastSaveError(std::optional<QString> error) {
    if (error == m_lastSaveError) return;
    m_lastSaveError = std::move(error);
    Q_EMIT issuesChanged();
}

void StudioStore::dismissIssues() {
    if (!m_loadIssue && !m_lastSaveError) return;
    m_loadIssue.reset();
    m_lastSaveError.reset();
    Q_EMIT issuesChanged();
}

}  // namespace velto
