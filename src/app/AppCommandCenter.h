#pragma once

#include "ui/support/AppCommands.h"

#include <QObject>
#include <QPointer>

#include <functional>

namespace velto {

class NotchCoordinator;
class ToolForms;

// The application's commands as the running application carries them out. Start-up binds the
// notch and the settings window once they exist; AppSurfaces installs the floating search and the
// radial menu. Until a command is bound it does nothing (isPanelOpen answers false), and
// whoever binds one captures its target weakly, so the commands never keep a window alive.
// The annotation editor and the PDF organiser are requests: start-up connects them once, and an
// editor is offered while its request is connected.
class AppCommandCenter final : public QObject, public AppCommands {
    Q_OBJECT
public:
    // The notch shows itself, opens a module, answers isPanelOpen, takes files, and runs the
    // search in its panel until another search is bound. Held weakly.
    void bindNotch(NotchCoordinator* notch);
    void bindSettings(std::function<void(std::optional<SettingsPane>, const QString& selection)> open);
    // Replaces the notch's in-panel search (the floating search, once it exists).
    void bindSearch(std::function<void()> open);
    // `prepare` readies the menu's opening ahead (the pointer resting on the notch's button).
    void bindRadial(std::function<void()> open, std::function<void()> prepare = {});
    void bindRecordingBar(std::function<void()> open);
    // Opens a recording in the studio's editor.
    void bindStudio(std::function<void(const QString& videoPath)> open);
    // Ends the application its own way (unbound: Qt's quit).
    void bindQuit(std::function<void()> quit);
    // Makes the tray tools' option forms. Outlives the commands' use.
    void bindToolForms(const ToolForms& forms);

    void openSettings(std::optional<SettingsPane> pane, const QString& selection = {}) override;
    void showNotch() override;
    void openModule(const QString& moduleID) override;
    bool isPanelOpen() const override;
    void openSearch() override;
    void openFilesInNotch(const QList<QUrl>& files) override;
    void openRadial() override;
    void prepareRadial() override;
    void closePanel() override;
    SystemWindowHold holdOpenForSystemWindow() override;
    void quit() override;
    void openStudio(const QString& videoPath) override;
    void openRecordingBar() override;
    bool offers(Editor editor) const override;
    QWidget* makeToolForm(const TrayToolForm& request) override;
    void annotate(const QUrl& image) override;
    void organizePDF(const QUrl& pdf) override;

Q_SIGNALS:
    void annotationRequested(const QUrl& image);
    void pdfOrganizerRequested(const QUrl& pdf);

private:
    QPointer<NotchCoordinator> m_notch;
    std::function<void(std::optional<SettingsPane>, const QString&)> m_settings;
    std::function<void()> m_search;
    std::function<void()> m_radial;
    std::function<void()> m_radialPrepare;
    std::function<void()> m_recordingBar;
    std::function<void(const QString&)> m_studio;
    std::function<void()> m_quit;
    const ToolForms* m_toolForms = nullptr;
};

}  // namespace velto
