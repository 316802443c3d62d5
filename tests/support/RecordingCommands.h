#pragma once

// The application's commands for tests: each call is noted as a line ("settings data",
// "settings -", "notch", "module home", "search", "files 2", "radial") in the test's own list, so
// that it reads in order with the test's other calls.
//
//   std::vector<QString> calls;
//   test::RecordingCommands commands(calls);
//   deps.commands = &commands;

#include "ui/support/AppCommands.h"

#include <QString>

#include <vector>

namespace velto::test {

class RecordingCommands final : public AppCommands {
public:
    explicit RecordingCommands(std::vector<QString>& calls) : m_calls(&calls) {}
    RecordingCommands() : m_calls(&m_own) {}

    const std::vector<QString>& calls() const { return *m_calls; }
    // What isPanelOpen answers.
    bool panelOpen = false;

    void openSettings(std::optional<SettingsPane> pane) override {
        m_calls->push_back(QStringLiteral("settings ") + (pane ? settingspane::rawValue(*pane) : QStringLiteral("-")));
    }
    void showNotch() override { m_calls->push_back(QStringLiteral("notch")); }
    void openModule(const QString& moduleID) override { m_calls->push_back(QStringLiteral("module ") + moduleID); }
    bool isPanelOpen() const override { return panelOpen; }
    void openSearch() override { m_calls->push_back(QStringLiteral("search")); }
    void openFilesInNotch(const QList<QUrl>& files) override {
        m_calls->push_back(QStringLiteral("files ") + QString::number(files.size()));
    }
    void openRadial() override { m_calls->push_back(QStringLiteral("radial")); }

private:
    std::vector<QString> m_own;
    std::vector<QString>* m_calls;
};

}  // namespace velto::test
