#pragma once

#include "core/persistence/AtomicFile.h"

#include <QString>

#include <expected>
#include <optional>

namespace velto {

// The application's three folders: data (support), caches and a private temporary folder.
struct AppPaths {
    QString support;
    QString caches;
    QString temporary;
    // What the application keeps of its windows between runs (their frames); never settings.
    // Empty when not given: nothing is kept.
    QString state;

    AppPaths(QString support, QString caches, QString temporary, QString state = {})
        : support(std::move(support)), caches(std::move(caches)), temporary(std::move(temporary)),
          state(std::move(state)) {}

    QString settingsFile() const { return support + QStringLiteral("/settings.json"); }
    QString activityHistoryFile() const { return support + QStringLiteral("/activity-history.json"); }

    // support = XDG data folder + appName, caches = XDG cache folder + appName, temporary =
    // $XDG_RUNTIME_DIR/appName when that is the user's own real folder, else caches + "/tmp".
    // state = $XDG_STATE_HOME (else ~/.local/state) + appName.
    // With a legacy name, the support and caches folders of that name are moved over first.
    // Nothing is created.
    static AppPaths standard(const QString& appName, const std::optional<QString>& legacyName = std::nullopt);

    // Creates support, caches and temporary in this order, stopping at the first failure. The
    // temporary folder is made private: a real folder of this user with mode 0700. What the
    // support and caches folders hold, written by any version, is made private too: group and
    // other access are taken from every folder and data file below them (folders 0700, files
    // 0600 at most; filetree::makePrivate), and the leftovers of writes a crash interrupted go.
    std::expected<void, FileError> ensureExists() const;

    // Creates the state folder, private to the user (0700); made only when something is kept.
    std::expected<void, FileError> ensureState() const;

    // Removes everything inside the temporary folder, hidden items included, without ever
    // following a symbolic link; failures are skipped silently.
    void purgeTemporary() const;

private:
    friend struct AppPathsTesting;  // simulates a move that fails
    using MoveFolder = bool (*)(const QString& from, const QString& to);
    static void migrate(const QString& from, const QString& to);
    static void migrate(const QString& from, const QString& to, MoveFolder move);
};

}  // namespace velto
