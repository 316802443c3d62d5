#pragma once

// "Módulos": which panel modules the notch shows and in which order, and the options of single
// modules: music in the closed notch, the calendar's connection, feeds and alerts, the shelf's
// clean-up and the captures, the timers and the pomodoro.

#include "ui/settings/SettingsForm.h"
#include "ui/settings/SettingsSources.h"

#include <QStringList>

#include <vector>

class QCheckBox;
class QToolButton;

namespace velto {

class ModulesPane : public SettingsForm {
    Q_OBJECT
public:
    explicit ModulesPane(const SettingsSources& sources, QWidget* parent = nullptr);

    // The module ids as listed, every registered module, hidden ones included.
    QStringList listedModules() const;
    // Swaps the listed module at `index` with its neighbour `step` (−1, +1) away and stores the
    // whole list; nothing past either end.
    void move(int index, int step);
    void setModuleVisible(const QString& id, bool visible);
    void restoreOrder();
    // "Alterar…": the chosen folder becomes the captures folder; a cancelled chooser changes nothing.
    void chooseCapturesFolder();

    struct ModuleRow {
        QString id;
        QToolButton* up;
        QToolButton* down;
        QCheckBox* visible;
    };
    const std::vector<ModuleRow>& moduleRows() const { return m_moduleRows; }
    QLabel* capturesPath() const { return m_capturesPath; }

private:
    void buildOrder();
    void fillOrder();
    void buildMedia();
    void buildAgenda();
    void buildShelf();
    void buildTimers();

    SettingsSources m_sources;
    QFormLayout* m_order = nullptr;
    std::vector<ModuleRow> m_moduleRows;
    QStringList m_shownOrder;
    QLabel* m_capturesPath = nullptr;
};

}  // namespace velto
