#pragma once

// "Dados": the warning of a settings file that could not be read at start-up; the size of the
// application's three folders, each shown in the file manager, and emptying the caches and
// temporary files; how long the activity history keeps its events and clearing it; exporting,
// importing and restoring the settings, with the outcome on one line below. Folders are measured
// and emptied, and files read and written, away from the main thread; an answer that comes after
// the pane went is dropped. An import applies nothing until the whole file has been read and found
// to hold settings.

#include "ui/settings/SettingsForm.h"

class QPushButton;

#include <map>

namespace velto {

class ActivityCenter;
struct AppPaths;
class JobCenter;
class ScreenRecorder;
class SettingsChoosers;
class Workspace;

class DataPane : public SettingsForm {
    Q_OBJECT
public:
    DataPane(SettingsStore& settings, const AppPaths* paths, JobCenter* jobs, ScreenRecorder* recorder,
             ActivityCenter* activity, Workspace* workspace, SettingsChoosers* choosers, QWidget* parent = nullptr);

    void exportSettings();
    void importSettings();
    // After the user confirmed the restore.
    void restoreDefaults();
    // Asks before restoring; tests replace the question.
    std::function<bool()> confirmRestore;

    QLabel* message() const { return m_message; }
    QLabel* loadIssue() const { return m_loadIssue; }
    QPushButton* exportButton() const { return m_export; }
    QPushButton* importButton() const { return m_import; }
    bool isBusy() const { return m_busy; }

    // Measures the three folders again.
    void measure();
    // Empties the caches and the temporary folder, keeping what running work needs.
    void clean();
    // Asks before clearing the activity history; tests replace the question.
    std::function<bool()> confirmClearHistory;
    // The size shown for "support", "caches" or "temporary".
    QString sizeText(const QString& key) const;
    QPushButton* cleanButton() const { return m_clean; }
    QLabel* recordCount() const { return m_records; }
    QPushButton* clearHistoryButton() const { return m_clearHistory; }

Q_SIGNALS:
    // An export or import finished and its outcome is on the message line.
    void finished();
    // The folders' sizes were measured and are shown.
    void measured();
    // A clean-up finished and its outcome is on the message line.
    void cleaned();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showMessage(const QString& message);
    void setBusy(bool busy);
    void buildStorage();
    void buildHistory();
    void updateCleanButton();

    const AppPaths* m_paths;  // none: no storage section
    JobCenter* m_jobs;  // work cleaning must wait for
    ScreenRecorder* m_recorder;  // likewise
    ActivityCenter* m_activity;  // none: the history section is left out
    Workspace* m_workspace;  // reveals the folders
    SettingsChoosers* m_choosers;  // none: no export nor import
    QLabel* m_loadIssue = nullptr;
    QLabel* m_message = nullptr;
    QPushButton* m_export = nullptr;
    QPushButton* m_import = nullptr;
    QPushButton* m_restore = nullptr;
    bool m_busy = false;
    std::map<QString, QLabel*> m_sizes;
    QPushButton* m_clean = nullptr;
    bool m_cleaning = false;
    QLabel* m_records = nullptr;
    QPushButton* m_clearHistory = nullptr;
};

}  // namespace velto
