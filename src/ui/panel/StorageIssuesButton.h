#pragma once

// The warning at the head of the expanded panel's buttons: shown while a store reports that it
// could not read or write its file, or while shelf files failed to return to their folders.
// Its menu lists the problems, opens the settings' Data pane and dismisses the warnings.
//
//   StorageIssueSources sources;
//   sources.clipboard = StorageIssueSources::Store{...};     // each store as it exists
//   auto* warning = new StorageIssuesButton(sources, commands);   // its menu opens the Data pane

#include "ui/kit/Observable.h"

#include <QAbstractButton>
#include <QStringList>

#include <functional>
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

// The stores whose problems the warning reports, in the order it lists them.
struct StorageIssueSources {
    struct Store {
        std::function<std::optional<QString>()> loadIssue;
        std::function<std::optional<QString>()> lastSaveError;
        std::function<void()> dismissIssues;
        // Calls `changed` after each change of the store's problems, for as long as `context` lives.
        std::function<void(QObject* context, std::function<void()> changed)> observe;
    };
    std::optional<Store> shelf;
    std::optional<Store> clipboard;
    std::optional<Store> captures;
    std::optional<Store> timers;
    std::optional<Store> notes;
    std::optional<Store> profiles;
    // The activity history and the settings file: a file there that could not be read, or that
    // the reader refused, is left in place and reported here too.
    std::optional<Store> activity;
    std::optional<Store> settings;
    // The studio projects: a save refused while studio.json is sealed under another key, or that
    // failed, would otherwise leave them in memory only.
    std::optional<Store> studio;
    // Files of the shelf that failed to go back to their folders (the shelf's last count).
    std::function<std::optional<int>()> shelfReturnFailures;
};

// The sources of the stores. The settings' notice never changes (the settings window shows it
// too); dismissing only hides it here. The notes' load and save problems are dismissed together.
StorageIssueSources::Store storageIssueSource(ActivityCenter& activity);
StorageIssueSources::Store storageIssueSource(const SettingsStore& settings);
StorageIssueSources::Store storageIssueSource(NotesStore& notes);
// The shelf's file problems, and its count of files that could not go back.
StorageIssueSources::Store storageIssueSource(ShelfStore& shelf);
std::function<std::optional<int>()> shelfReturnFailures(ShelfStore& shelf);
StorageIssueSources::Store storageIssueSource(TimerCenter& timers);
StorageIssueSources::Store storageIssueSource(ClipboardStore& clipboard);
StorageIssueSources::Store storageIssueSource(CaptureStore& captures);
StorageIssueSources::Store storageIssueSource(ProfileStore& profiles);
StorageIssueSources::Store storageIssueSource(StudioStore& studio);

class StorageIssuesButton : public QAbstractButton {
    Q_OBJECT
public:
    StorageIssuesButton(StorageIssueSources sources, AppCommands& commands, QWidget* parent = nullptr);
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

    StorageIssueSources m_sources;
    AppCommands& m_commands;
    QStringList m_messages;
    QMenu* m_menu;
};

}  // namespace velto
