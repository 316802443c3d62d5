#include "core/context/ProfileStore.h"

#include "core/context/ProfileCatalog.h"
#include "core/logging/Log.h"

#include <algorithm>

namespace velto {

Json toJson(const ProfileStore::Snapshot& snapshot) {
    return Json{{"custom", json::encode(snapshot.custom)}, {"usage", toJson(snapshot.usage)}};
}

void fromJson(const Json& j, ProfileStore::Snapshot& snapshot) {
    snapshot.custom = json::field<std::vector<AppProfile>>(j, "custom");
    snapshot.usage = json::field<MenuUsage>(j, "usage");
}

ProfileStore::ProfileStore(std::optional<QString> storeURL, std::optional<DataCipher> cipher, Clock& clock,
                           QObject* parent)
    : QObject(parent), m_clock(clock) {
    if (!storeURL) return;
    m_store.emplace(*storeURL, std::move(cipher), clock);
    // The file layer logs every failed load itself; the problem stays visible until dismissed.
    auto loaded = m_store->load();
    m_issues.setLoadIssue(loaded.issue(kLabel));
    if (loaded.kind != Store::LoadResult::Kind::loaded || !loaded.value) return;
    m_state = std::move(*loaded.value);
}

ProfileStore::~ProfileStore() = default;

std::vector<AppProfile> ProfileStore::all() const {
    std::vector<AppProfile> out = m_state.custom;
    for (const AppProfile& builtIn : ProfileCatalog::builtIn())
        if (!isModified(builtIn.id)) out.push_back(builtIn);
    return out;
}

std::optional<AppProfile> ProfileStore::profile(const QString& bundleID) const {
    for (const AppProfile& custom : m_state.custom)
        if (custom.matches(bundleID)) return custom;
    for (const AppProfile& builtIn : ProfileCatalog::builtIn())
        if (builtIn.matches(bundleID)) return builtIn;
    return std::nullopt;
}

bool ProfileStore::isModified(const QString& profileID) const {
    const auto& builtIn = ProfileCatalog::builtIn();
    return std::ranges::find(builtIn, profileID, &AppProfile::id) != builtIn.end() &&
           std::ranges::find(m_state.custom, profileID, &AppProfile::id) != m_state.custom.end();
}

void ProfileStore::save(const AppProfile& profile) {
    std::vector<AppProfile> next = m_state.custom;
    if (auto it = std::ranges::find(next, profile.id, &AppProfile::id); it != next.end())
        *it = profile;
    else
        next.push_back(profile);
    setCustom(std::move(next));
    flush();
}

void ProfileStore::update(const QString& profileID, const std::function<void(AppProfile&)>& edit) {
    std::optional<AppProfile> found;
    if (auto it = std::ranges::find(m_state.custom, profileID, &AppProfile::id); it != m_state.custom.end())
        found = *it;
    else if (auto b = std::ranges::find(ProfileCatalog::builtIn(), profileID, &AppProfile::id);
             b != ProfileCatalog::builtIn().end())
        found = *b;
    if (!found) return;
    edit(*found);
    save(*found);
}

void ProfileStore::reset(const QString& profileID) {
    std::vector<AppProfile> next = m_state.custom;
    std::erase_if(next, [&](const AppProfile& p) { return p.id == profileID; });
    setCustom(std::move(next));
    flush();
}

AppProfile ProfileStore::createProfile(const QString& bundleID, const QString& name) {
    const QString id = customID(bundleID);
    // The user's keys stay: the menu card asks for the profile whenever the application has no
    // own one, also when the user's profile of this id no longer lists it.
    if (auto it = std::ranges::find(m_state.custom, id, &AppProfile::id); it != m_state.custom.end()) return *it;
    const AppProfile profile(id, name, {bundleID}, {}, {}, std::vector<QString>{}, false);
    save(profile);
    return profile;
}

void ProfileStore::recordMenuUse(const QStringList& path, const QString& bundleID) {
    auto& apps = m_state.usage.apps;
    const auto it = apps.find(bundleID);
    const std::vector<MenuUsage::Entry> before = it == apps.end() ? std::vector<MenuUsage::Entry>{} : it->second;
    m_state.usage.record(path, bundleID, m_clock.now());
    const auto after = apps.find(bundleID);
    if (after != apps.end() ? after->second != before : !before.empty()) Q_EMIT usageChanged();
    flush();
}

void ProfileStore::flush() {
    if (!m_store) return;
    // A failed write changes nothing in memory: the next change or flush writes everything again.
    if (auto saved = m_store->save(m_state); !saved) {
        Log::error(Log::storage(), QStringLiteral("Falha ao salvar perfis: %1").arg(saved.error().description()));
        setLastSaveError(Store::saveIssue(saved.error(), kLabel, m_issues.loadIssue()));
        return;
    }
    setLastSaveError(std::nullopt);
}

void ProfileStore::setCustom(std::vector<AppProfile> custom) {
    if (custom == m_state.custom) return;
    m_state.custom = std::move(custom);
    Q_EMIT customChanged();
}

void ProfileStore::setLastSaveError(std::optional<QString> error) {
    if (m_issues.setSaveError(std::move(error))) Q_EMIT issuesChanged();
}

void ProfileStore::dismissIssues() {
    if (m_issues.dismiss()) Q_EMIT issuesChanged();
}

}  // namespace velto
