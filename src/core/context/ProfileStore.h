#pragma once

// The user's own profiles and the menu commands learned in every application, kept in
// profiles.json (sealed when the container hands it the data cipher). Main thread. Readers: the
// smart context, the Tools module and its menu card, the settings' Dazez Adezu pane; the menu
// watcher and the key runner count each menu command used.
//
//   ProfileStore profiles(services.location(StoreFile::profiles), services.cipherFor(StoreFile::profiles), clock);
//   profiles.profile("com.adobe.Photoshop");            // the user's first, then the built-in ones
//   profiles.recordMenuUse({"Arquivo", "Exportar", "PNG"}, "org.inkscape.Inkscape");   // written at once
//   const AppProfile mine = profiles.createProfile("org.gnome.TextEditor", "Editor de texto");
//   profiles.update(mine.id, [&](AppProfile& p) { p.add(item, "Arquivo", true); });
//
// Contract:
// - Every change is written at once, whole; no write is delayed. A failed write keeps the change
//   in memory, is logged and shows as lastSaveError(); the next change writes everything again.
// - customChanged() and usageChanged() fire only when the list or the usage really changed.
// - A file that could not be used (set aside, or sealed under a key this run lacks, which stays
//   untouched and refuses every write) shows as loadIssue(), a failed write as lastSaveError(),
//   both labelled "Perfis", until dismissIssues(); the store then starts empty.
// - createProfile() of an application whose "custom." profile exists returns that profile as it
//   is and writes nothing, so the user's keys are never replaced by an empty profile.

#include "core/context/AppProfile.h"
#include "core/context/MenuUsage.h"
#include "core/persistence/JSONFileStore.h"
#include "core/persistence/StoreIssues.h"
#include "core/support/Clock.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace velto {

class ProfileStore : public QObject {
    Q_OBJECT

public:
    // The content of profiles.json.
    struct Snapshot {
        std::vector<AppProfile> custom;
        MenuUsage usage;
    };
    using Store = JSONFileStore<Snapshot>;

    // How the store's problems are labelled where the user sees them.
    static inline const QString kLabel = QStringLiteral("Perfis");

    // Loads the file at `storeURL` at once; without one the store lives in memory and never
    // touches the disk.
    ProfileStore(std::optional<QString> storeURL, std::optional<DataCipher> cipher, Clock& clock,
                 QObject* parent = nullptr);
    ~ProfileStore() override;

    // The user's profiles, in the order they were made.
    const std::vector<AppProfile>& custom() const { return m_state.custom; }
    const MenuUsage& usage() const { return m_state.usage; }
    // Every profile the user can see: the custom ones, then the built-in ones whose id no custom
    // profile has.
    std::vector<AppProfile> all() const;
    // The first custom profile that serves the application, else the first built-in one (by its
    // own applications, even when the user's copy of it no longer lists this one).
    std::optional<AppProfile> profile(const QString& bundleID) const;
    // A built-in profile the user has edited: a custom profile carries its id.
    bool isModified(const QString& profileID) const;

    // Replaces the first custom profile with the same id in place, or appends it.
    void save(const AppProfile& profile);
    // Edits a copy of the visible profile with that id and saves it (an edited built-in becomes a
    // custom profile with its id); an unknown id changes and writes nothing.
    void update(const QString& profileID, const std::function<void(AppProfile&)>& edit);
    // Drops every custom profile with that id, bringing a built-in one back; always writes.
    void reset(const QString& profileID);
    // The application's own empty profile, id "custom." and its id, made and saved; when the
    // user already has a profile of that id it is returned untouched.
    AppProfile createProfile(const QString& bundleID, const QString& name);
    // Counts one use of a menu path now and writes the file (also for an empty path).
    void recordMenuUse(const QStringList& path, const QString& bundleID);
    // Writes the file now.
    void flush();

    static QString customID(const QString& bundleID) { return QStringLiteral("custom.") + bundleID; }

    // ---- problems ----
    const std::optional<QString>& loadIssue() const { return m_issues.loadIssue(); }
    const std::optional<QString>& lastSaveError() const { return m_issues.lastSaveError(); }
    void dismissIssues();

Q_SIGNALS:
    void customChanged();
    void usageChanged();
    void issuesChanged();

private:
    void setCustom(std::vector<AppProfile> custom);
    void setLastSaveError(std::optional<QString> error);

    Clock& m_clock;
    std::optional<Store> m_store;
    // What the file holds, kept in its own shape so that a write copies nothing.
    Snapshot m_state;
    StoreIssues m_issues;
};

Json toJson(const ProfileStore::Snapshot& snapshot);
void fromJson(const Json& j, ProfileStore::Snapshot& snapshot);

}  // namespace velto
