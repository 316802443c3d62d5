#pragma once

// "Dados", its settings part: the warning of a settings file that could not be read at start-up,
// and exporting, importing and restoring the settings, with the outcome on one line below. The
// files are read and written away from the main thread; an import applies nothing until the whole
// file has been read and found to hold settings.

#include "ui/settings/SettingsForm.h"
#include "ui/settings/SettingsSources.h"

class QPushButton;

namespace velto {

class DataPane : public SettingsForm {
    Q_OBJECT
public:
    explicit DataPane(const SettingsSources& sources, QWidget* parent = nullptr);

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

Q_SIGNALS:
    // An export or import finished and its outcome is on the message line.
    void finished();

private:
    void show(const QString& message);
    void setBusy(bool busy);

    SettingsSources m_sources;
    QLabel* m_loadIssue = nullptr;
    QLabel* m_message = nullptr;
    QPushButton* m_export = nullptr;
    QPushButton* m_import = nullptr;
    QPushButton* m_restore = nullptr;
    bool m_busy = false;
};

}  // namespace velto
