#pragma once

// The application's commands for tests: each call is noted as a line ("settings data",
// "settings -", "notch", "module home", "search", "files 2", "radial", "close", "hold", "release", "quit")
// in the test's own list, so that it reads in order with the test's other calls.
//
//   std::vector<QString> calls;
//   test::RecordingCommands commands(calls);
//   NotchViewModel model(7, metrics, world.dependencies(&commands));

#include "ui/support/AppCommands.h"

#include <QString>

#include <functional>
#include <vector>

namespace velto::test {

// The editors a test's commands offer: each one set is offered and gets the requests.
// The editor requests of both doubles below: each is offered while its hook is set and goes to it.
class OfferedEditors : public AppCommands {
public:
    std::function<QWidget*(const TrayToolForm&)> toolForms;
    std::function<void(const QUrl&)> annotator;
    std::function<void(const QUrl&)> pdfOrganizer;

    bool offers(Editor editor) const override {
        switch (editor) {
        case Editor::toolForm: return static_cast<bool>(toolForms);
        case Editor::annotation: return static_cast<bool>(annotator);
        case Editor::pdfOrganizer: return static_cast<bool>(pdfOrganizer);
        }
        return false;
    }
    QWidget* makeToolForm(const TrayToolForm& request) override { return toolForms ? toolForms(request) : nullptr; }
    void annotate(const QUrl& image) override {
        if (annotator) annotator(image);
    }
    void organizePDF(const QUrl& pdf) override {
        if (pdfOrganizer) pdfOrganizer(pdf);
    }
};

class RecordingCommands final : public OfferedEditors {
public:
    explicit RecordingCommands(std::vector<QString>& calls) : m_calls(&calls) {}
    RecordingCommands() : m_calls(&m_own) {}

    const std::vector<QString>& calls() const { return *m_calls; }
    // What isPanelOpen answers.
    bool panelOpen = false;

    void openSettings(std::optional<SettingsPane> pane, const QString& selection = {}) override {
        m_calls->push_back(QStringLiteral("settings ") + (pane ? settingspane::rawValue(*pane) : QStringLiteral("-")) +
                           (selection.isEmpty() ? QString() : QStringLiteral(" ") + selection));
    }
    void showNotch() override { m_calls->push_back(QStringLiteral("notch")); }
    void openModule(const QString& moduleID) override { m_calls->push_back(QStringLiteral("module ") + moduleID); }
    bool isPanelOpen() const override { return panelOpen; }
    void openSearch() override { m_calls->push_back(QStringLiteral("search")); }
    void openFilesInNotch(const QList<QUrl>& files) override {
        m_calls->push_back(QStringLiteral("files ") + QString::number(files.size()));
    }
    void openRadial() override { m_calls->push_back(QStringLiteral("radial")); }
    // Counted apart from the calls: the pointer passing over the button asks for it.
    void prepareRadial() override { ++radialPrepares; }
    int radialPrepares = 0;
    void closePanel() override { m_calls->push_back(QStringLiteral("close")); }
    SystemWindowHold holdOpenForSystemWindow() override {
        m_calls->push_back(QStringLiteral("hold"));
        ++holds;
        return SystemWindowHold::releasing([this] {
            --holds;
            m_calls->push_back(QStringLiteral("release"));
        });
    }
    // The holds not yet released.
    int holds = 0;
    void quit() override { m_calls->push_back(QStringLiteral("quit")); }
    void openStudio(const QString& videoPath) override { m_calls->push_back(QStringLiteral("studio ") + videoPath); }
    void openRecordingBar() override { m_calls->push_back(QStringLiteral("recording bar")); }

private:
    std::vector<QString> m_own;
    std::vector<QString>* m_calls;
};

// A panel's commands for the views that close their panel or hold it open: each closePanel()
// counts in `closes`, and the panel's "held open" state is noted in `presenting` as it changes
// (true when the first hold starts, false when the last one ends).
class PanelCommands final : public OfferedEditors {
public:
    PanelCommands(int& closes, std::vector<bool>& presenting) : m_closes(&closes), m_presenting(&presenting) {}

    void openSettings(std::optional<SettingsPane>, const QString& = {}) override {}
    void showNotch() override {}
    void openModule(const QString&) override {}
    bool isPanelOpen() const override { return true; }
    void openSearch() override {}
    void openFilesInNotch(const QList<QUrl>&) override {}
    void openRadial() override {}
    void closePanel() override { ++*m_closes; }
    void quit() override {}
    void openStudio(const QString&) override {}
    void openRecordingBar() override {}
    SystemWindowHold holdOpenForSystemWindow() override {
        if (m_holds++ == 0) m_presenting->push_back(true);
        return SystemWindowHold::releasing([this] {
            if (--m_holds == 0) m_presenting->push_back(false);
        });
    }

private:
    int* m_closes;
    std::vector<bool>* m_presenting;
    int m_holds = 0;
};

}  // namespace velto::test
