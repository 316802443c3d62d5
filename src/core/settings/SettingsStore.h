#pragma once

#include "core/persistence/AtomicFile.h"
#include "core/persistence/StorageError.h"
#include "core/settings/AppSettings.h"
#include "core/support/Clock.h"

#include <QObject>
#include <QString>
#include <QUuid>

#include <expected>
#include <functional>
#include <map>
#include <optional>
#include <variant>
#include <vector>

namespace velto {

// The one live settings record: loaded from settings.json once, changed only through this
// store, observed by the rest of the application, and written back a short delay after the
// last change. Main thread only.
class SettingsStore : public QObject {
    Q_OBJECT

public:
    // An imported file that holds no settings record at all.
    enum class ImportError { unreadable };
    static QString description(ImportError error);
    // The file could not be read, the reader refused it (not a regular file, or too large), or it
    // held no settings.
    using ImportFailure = std::variant<FileError, ImportError, RefusedFile>;
    static QString description(const ImportFailure& failure);

    using Observer = std::function<void(const AppSettings& oldSettings, const AppSettings& newSettings)>;

    // Loads the file (tolerantly; never fails) without writing it: a repaired or migrated record
    // reaches the disk at the next save or flush. The file is read through DataFileReader: a
    // file that is refused (not a regular file, over the size cap) or cannot be read is left in
    // place, named in loadIssue, and never written over in this session.
    SettingsStore(QString filePath, double saveDelay, Clock& clock, QObject* parent = nullptr);
    ~SettingsStore() override;

    const AppSettings& settings() const { return m_settings; }
    // The notice of the load at start-up, none when it was clean. Never changes afterwards.
    const std::optional<QString>& loadIssue() const { return m_loadIssue; }
    const QString& filePath() const { return m_filePath; }
    double saveDelay() const { return m_save.delay(); }
    // False when the file on disk could not be read or set aside: it is then never replaced
    // during this session, so the user's data cannot vanish under a fresh default file.
    bool isSavingEnabled() const { return m_savingEnabled; }

    // Runs `change` on a copy of the record and applies the copy.
    void update(const std::function<void(AppSettings&)>& change);
    void replace(const AppSettings& settings);
    // Defaults everywhere, except that the first-run flag keeps its value.
    void resetToDefaults();

    // The handler runs on every later change, with the old and the new record; a change that
    // leaves the record equal calls nobody.
    QUuid observe(Observer handler);
    void removeObserver(const QUuid& token);

    // Cancels a pending save and writes the current record now (also when nothing changed).
    void flush();

    std::expected<void, FileError> exportTo(const QString& path) const;
    // Writes a record as an exported settings file; any thread.
    static std::expected<void, FileError> exportTo(const AppSettings& settings, const QString& path);
    // Applies the file's usable values (keeping the first-run flag) and returns the keys whose
    // values were unusable. The file itself is never moved.
    std::expected<std::vector<QString>, ImportFailure> importSettings(const QString& path);

    // importSettings in two halves, so that the file can be read away from the main thread: the
    // reading and checking (any thread; nothing is applied), then applying what it found.
    struct ImportedFile {
        AppSettings settings;
        std::vector<QString> discardedKeys;
        // The file's captures folder was refused (CapturesFolder::refusal): the text saying so.
        // Applying the file then keeps the current folder.
        std::optional<QString> refusedCapturesFolder;
    };
    static std::expected<ImportedFile, ImportFailure> readImport(const QString& path);
    std::vector<QString> applyImport(ImportedFile file);

Q_SIGNALS:
    // After every change of the record, so that views can bind to the store.
    void settingsChanged();

private:
    void apply(AppSettings next);
    void load(Clock& clock);

    QString m_filePath;
    AppSettings m_settings;
    std::optional<QString> m_loadIssue;
    bool m_savingEnabled = true;
    std::map<QUuid, Observer> m_observers;
    Debouncer m_save;
};

}  // namespace velto
