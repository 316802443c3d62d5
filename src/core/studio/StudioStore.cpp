#include "core/studio/StudioStore.h"

#include "core/logging/Log.h"

#include <QFileInfo>

#include <algorithm>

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
    QHash<QUuid, Encoded> encoded;
    std::string text = "[";
    for (const StudioProject& p : m_projects) {
        if (text.size() > 1) text += ',';
        const auto kept = m_encoded.constFind(p.id);
        if (kept != m_encoded.constEnd() && kept->project == p) {
            text += kept->text;
            if (!encoded.contains(p.id)) encoded.insert(p.id, *kept);
            continue;
        }
        Encoded fresh{p, json::dumpCompact(toJson(p))};
        text += fresh.text;
        if (!encoded.contains(p.id)) encoded.insert(p.id, std::move(fresh));
    }
    text += ']';
    m_encoded = std::move(encoded);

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
