#pragma once

// "Módulos": which panel modules the notch shows and in which order, and the options of single
// modules: music in the closed notch, the calendar's connection, feeds and alerts, the shelf's
// clean-up and the captures, the timers and the pomodoro.

#include "ui/settings/SettingsForm.h"

#include <QStringList>

#include <functional>

#include <vector>

class QCheckBox;
class QToolButton;

namespace velto {

class CalendarService;
class ModuleRegistry;
class SettingsChoosers;

class ModulesPane : public SettingsForm {
    Q_OBJECT
public:
    ModulesPane(SettingsStore& settings, ModuleRegistry& modules, CalendarService* calendar, SettingsChoosers* choosers,
                QString defaultCapturesFolder, QWidget* parent = nullptr);

    // The module ids as listed, every registered module, hidden ones included.
    QStringList listedModules() const;
    // Swaps the listed module at `index` with its neighbour `step` (−1, +1) away and stores the
    // whole list; nothing past either end.
    void move(int index, int step);
    void setModuleVisible(const QString& id, bool visible);
    void restoreOrder();
    // Swaps the listed Home card at `index` with its neighbour `step` away and stores the order.
    void moveHomeCard(int index, int step);
    void setHomeCardVisible(HomeCard card, bool visible);
    // "Alterar…": the chosen folder becomes the captures folder once a worker found it private
    // (CapturesFolder::refusal); a refused one is told through `showRefusal` and changes nothing,
    // nor does a cancelled chooser.
    void chooseCapturesFolder();
    // Tells why a chosen captures folder was refused; by default a warning box.
    std::function<void(const QString& text)> showRefusal;

    struct ModuleRow {
        QString id;
        QToolButton* up;
        QToolButton* down;
        QCheckBox* visible;
    };
    const std::vector<ModuleRow>& moduleRows() const { return m_moduleRows; }
    struct CardRow {
        HomeCard card;
        QToolButton* up;    // none on the music row
        QToolButton* down;  // none on the music row
        QCheckBox* visible;
    };
    const std::vector<CardRow>& cardRows() const { return m_cardRows; }
    QLabel* capturesPath() const { return m_capturesPath; }

Q_SIGNALS:
    // A chosen captures folder was checked: taken or refused.
    void capturesFolderChecked();

private:
    // The folder in use: the chosen one, else the default.
    QString capturesFolder() const;
    void buildOrder();
    void fillOrder();
    void buildHomeCards();
    void fillHomeCards();
    void buildMedia();
    void buildAgenda();
    void buildShelf();
    void buildTimers();

    ModuleRegistry& m_modules;
    CalendarService* m_calendar;  // none: the Agenda rows are left out
    SettingsChoosers* m_choosers;  // none: the folder is not chosen here
    QString m_defaultCapturesFolder;  // where captures go while none is chosen
    QFormLayout* m_order = nullptr;
    std::vector<ModuleRow> m_moduleRows;
    QStringList m_shownOrder;
    QLabel* m_capturesPath = nullptr;
    QFormLayout* m_cards = nullptr;
    int m_firstCardRow = 0;
    std::vector<CardRow> m_cardRows;
    std::vector<HomeCard> m_shownCards;
};

}  // namespace velto
