#include "app/AppCommandCenter.h"

#include "core/logging/Log.h"
#include "ui/modules/shelf/forms/ToolForm.h"
#include "ui/notch/NotchCoordinator.h"

#include <QCoreApplication>
#include <QMetaMethod>

namespace velto {

void AppCommandCenter::bindNotch(NotchCoordinator* notch) { m_notch = notch; }

void AppCommandCenter::bindSettings(std::function<void(std::optional<SettingsPane>, const QString&)> open) {
    m_settings = std::move(open);
}

void AppCommandCenter::bindSearch(std::function<void()> open) { m_search = std::move(open); }

void AppCommandCenter::bindRadial(std::function<void()> open, std::function<void()> prepare) {
    m_radial = std::move(open);
    m_radialPrepare = std::move(prepare);
}

void AppCommandCenter::bindQuit(std::function<void()> quit) { m_quit = std::move(quit); }

void AppCommandCenter::openSettings(std::optional<SettingsPane> pane, const QString& selection) {
    if (m_settings) m_settings(pane, selection);
}

void AppCommandCenter::showNotch() {
    if (m_notch) m_notch->open();
}

void AppCommandCenter::openModule(const QString& moduleID) {
    if (m_notch) m_notch->open(moduleID);
}

bool AppCommandCenter::isPanelOpen() const { return m_notch && m_notch->isAnyPanelOpen(); }

void AppCommandCenter::openSearch() {
    if (m_search)
        m_search();
    else if (m_notch)
        m_notch->openSearch();
}

void AppCommandCenter::openFilesInNotch(const QList<QUrl>& files) {
    if (m_notch) m_notch->openFiles(files);
}

void AppCommandCenter::openRadial() {
    if (m_radial) m_radial();
}

void AppCommandCenter::prepareRadial() {
    if (m_radialPrepare) m_radialPrepare();
}

void AppCommandCenter::closePanel() {
    if (m_notch) m_notch->closePanels();
}

void AppCommandCenter::bindRecordingBar(std::function<void()> open) { m_recordingBar = std::move(open); }

void AppCommandCenter::openRecordingBar() {
    if (m_recordingBar) m_recordingBar();
}

void AppCommandCenter::bindStudio(std::function<void(const QString&)> open) { m_studio = std::move(open); }

void AppCommandCenter::openStudio(const QString& videoPath) {
    if (m_studio) m_studio(videoPath);
}

void AppCommandCenter::quit() {
    if (m_quit)
        m_quit();
    else
        QCoreApplication::quit();
}

SystemWindowHold AppCommandCenter::holdOpenForSystemWindow() {
    return m_notch ? m_notch->holdOpenPanels() : SystemWindowHold();
}

void AppCommandCenter::bindToolForms(const ToolForms& forms) {
    m_toolForms = &forms;
}

bool AppCommandCenter::offers(Editor editor) const {
    switch (editor) {
    case Editor::toolForm: return m_toolForms != nullptr;
    case Editor::annotation: return isSignalConnected(QMetaMethod::fromSignal(&AppCommandCenter::annotationRequested));
    case Editor::pdfOrganizer:
        return isSignalConnected(QMetaMethod::fromSignal(&AppCommandCenter::pdfOrganizerRequested));
    }
    return false;
}

QWidget* AppCommandCenter::makeToolForm(const TrayToolForm& request) {
    return m_toolForms ? m_toolForms->make(request) : nullptr;
}

void AppCommandCenter::annotate(const QUrl& image) { Q_EMIT annotationRequested(image); }

void AppCommandCenter::organizePDF(const QUrl& pdf) { Q_EMIT pdfOrganizerRequested(pdf); }

}  // namespace velto
