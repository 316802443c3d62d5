#pragma once

// The warning at the head of the expanded panel's buttons: shown while a store reports that it
// could not read or write its file, or while shelf files failed to return to their folders.
// Its menu lists the problems, opens the settings' Data pane and dismisses the warnings.
//
//   StorageIssueSources sources;
//   sources.clipboard = storageIssueSource(clipboard);           // each store as it exists
//   auto* warning = new StorageIssuesButton(&sources, commands);   // its menu opens the Data pane

#include "ui/kit/Observable.h"

#include <QAbstractButton>
#include <QStringList>

#include <memory>
#include <optional>

class QMenu;

namespace velto {

class ActivityCenter;
class AppCommands;
class CaptureStore;
class ClipboardStore;
class NotesStore;
class ProfileStore;
class SettingsStore;
class ShelfStore;
class StudioStore;
class TimerCenter;

// One store's problems as the warning lists them: why its file could not be read and why its
// last save failed, each until dismissed. It signals every change of them.
class StorageIssueSource : public QObject {
    Q_OBJECT
public:
    virtual std::optional<QString> loadIssue() const = 0;
    virtual std::optional<QString> lastSaveError() const = 0;
    virtual void dismissIssues() = 0;
    // Files that failed to go back to their folders: the shelf's last count (none elsewhere).
    virtual std::optional<int> returnFailures() const { return std::nullopt; }

Q_SIGNALS:
    void issuesChanged();
};

// The stores whose problems the warning reports, in the order it lists them (each none: not
// reported).
struct StorageIssueSources {
    std::unique_ptr<StorageIssueSource> shelf;
    std::unique_ptr<StorageIssueSource> clipboard;
    std::unique_ptr<StorageIssueSource> captures;
    std::unique_ptr<StorageIssueSource> timers;
    std::unique_ptr<StorageIssueSource> notes;
    std::unique_ptr<StorageIssueSource> profiles;
    // The activity history and the settings file: a file there that could not be read, or that
    // the reader refused, is left in place and reported here too.
    std::unique_ptr<StorageIssueSource> activity;
    std::unique_ptr<StorageIssueSource> settings;
    // The studio projects: a save refused while studio.json is sealed under another key, or that
    // failed, would otherwise leave them in memory only.
    std::unique_ptr<StorageIssueSource> studio;
};

// The sources over the stores, which each follow for as long as the store lives. The settings'
// notice never changes (the settings window shows it too); dismissing only hides it here. The
// notes' load and save problems are dismissed together. The shelf's also counts the files that
// could not go back.
std::unique_ptr<StorageIssueSource> storageIssueSource(ActivityCenter& activity);
std::unique_ptr<StorageIssueSource> storageIssueSource(const SettingsStore& settings);
std::unique_ptr<StorageIssueSource> storageIssueSource(NotesStore& notes);
std::unique_ptr<StorageIssueSource> storageIssueSource(ShelfStore& shelf);
std::unique_ptr<StorageIssueSource> storageIssueSource(TimerCenter& timers);
std::unique_ptr<StorageIssueSource> storageIssueSource(ClipboardStore& clipboard);
std::unique_ptr<StorageIssueSource> storageIssueSource(CaptureStore& captures);
std::unique_ptr<StorageIssueSource> storageIssueSource(ProfileStore& profiles);
std::unique_ptr<StorageIssueSource> storageIssueSource(StudioStore& studio);

class StorageIssuesButton : public QAbstractButton {
    Q_OBJECT
public:
    // `sources` none: no store reports, and the warning never shows.
    StorageIssuesButton(StorageIssueSources* sources, AppCommands& commands, QWidget* parent = nullptr);
    ~StorageIssuesButton() override;

    // The problems, in the fixed order of the stores; empty when there is none.
    static QStringList messages(const StorageIssueSources& sources);
    // The sentence for shelf files that stayed on the shelf; none for a count below 1.
    static std::optional<QString> returnFailureMessage(std::optional<int> count);

    QStringList currentMessages() const { return m_messages; }
    // Re-reads the stores (the owner calls it when it learns of a change they do not signal).
    void refresh();
    // The menu as it is shown: one line per problem, a divider, "Abrir Ajustes › Dados",
    // "Dispensar avisos".
    QMenu* menu() const { return m_menu; }
    void dismissAll();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void rebuildMenu();

    StorageIssueSources* m_sources;
    AppCommands& m_commands;
    QStringList m_messages;
    QMenu* m_menu;
};

}  // namespace velto
