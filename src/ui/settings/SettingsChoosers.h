#pragma once

// The choosers the settings panes open: a folder, a file to export to or import from, an
// application. Each answers none when cancelled; `parent` is the window the chooser stands over.
// The application uses the desktop's dialogs; tests answer with their own.

#include <QString>

#include <optional>

class QWidget;

namespace velto {

class AppCatalog;

class SettingsChoosers {
public:
    virtual ~SettingsChoosers() = default;

    // Opens at `current` (kit::chooserFolder: the home folder when it is empty or gone).
    virtual std::optional<QString> chooseFolder(QWidget* parent, const QString& current) = 0;
    virtual std::optional<QString> chooseExportFile(QWidget* parent, const QString& suggestedName) = 0;
    virtual std::optional<QString> chooseImportFile(QWidget* parent) = 0;
    // The desktop id of the application picked.
    virtual std::optional<QString> chooseApp(QWidget* parent) = 0;
};

// The desktop's file dialogs and the application picker over the installed applications.
class DialogChoosers final : public SettingsChoosers {
public:
    explicit DialogChoosers(AppCatalog& apps) : m_apps(apps) {}

    std::optional<QString> chooseFolder(QWidget* parent, const QString& current) override;
    std::optional<QString> chooseExportFile(QWidget* parent, const QString& suggestedName) override;
    std::optional<QString> chooseImportFile(QWidget* parent) override;
    std::optional<QString> chooseApp(QWidget* parent) override;

private:
    AppCatalog& m_apps;
};

}  // namespace velto
