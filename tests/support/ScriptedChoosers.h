#pragma once

// The settings panes' choosers as a test scripts them: the file and the folder set (empty:
// cancelled), and the applications picked in turn (none once they are used up).

#include "ui/settings/SettingsChoosers.h"

#include <deque>

namespace velto::test {

struct ScriptedChoosers final : SettingsChoosers {
    QString file;
    QString folder;
    std::deque<QString> apps;

    std::optional<QString> chooseFolder(QWidget*, const QString&) override { return answer(folder); }
    std::optional<QString> chooseExportFile(QWidget*, const QString&) override { return answer(file); }
    std::optional<QString> chooseImportFile(QWidget*) override { return answer(file); }
    std::optional<QString> chooseApp(QWidget*) override {
        if (apps.empty()) return std::nullopt;
        const QString id = apps.front();
        apps.pop_front();
        return id;
    }

private:
    static std::optional<QString> answer(const QString& set) {
        if (set.isEmpty()) return std::nullopt;
        return set;
    }
};

}  // namespace velto::test
