#pragma once

// The tab of one panel module in the expanded panel's header, and the overflow button that
// offers the modules that found no room.
//
//   auto* tab = new ModuleTab(module, index, selected, [=] { model->selectModule(module->id()); });
//   auto* more = new ModuleOverflowButton(hiddenModules, [=](const QString& id) { select(id); });

#include "ui/kit/HoverButton.h"

#include <QAbstractButton>

#include <functional>
#include <vector>

class QMenu;

namespace velto {

class NotchModule;

class ModuleTab : public kit::HoverButton {
    Q_OBJECT
public:
    ModuleTab(NotchModule* module, int index, bool isSelected, std::function<void()> select,
              QWidget* parent = nullptr);

    void setIndex(int index);
    void setSelected(bool selected);
    void setSelectAction(std::function<void()> select) { setAction(std::move(select)); }
    NotchModule* module() const { return m_module; }
    bool isSelected() const { return m_selected; }
    int index() const { return m_index; }

    // "Title (⌘n)" for the first nine tabs, the title alone afterwards.
    static QString tooltip(const QString& title, int index);
    static constexpr int kWidth = 34;
    static constexpr int kHeight = 26;
    QSize sizeHint() const override { return {kWidth, kHeight}; }
    // The symbol's colour as drawn now.
    QColor symbolColor() const;

protected:
    void paintEvent(QPaintEvent*) override;
    bool hitButton(const QPoint& pos) const override;

private:
    void refreshTexts();

    NotchModule* m_module;
    int m_index;
    bool m_selected;
};

class ModuleOverflowButton : public QAbstractButton {
    Q_OBJECT
public:
    ModuleOverflowButton(std::vector<NotchModule*> modules, std::function<void(const QString& id)> select,
                         QWidget* parent = nullptr);
    void setModules(std::vector<NotchModule*> modules);
    const std::vector<NotchModule*>& modules() const { return m_modules; }
    QMenu* menu() const { return m_menu; }
    QSize sizeHint() const override { return {34, 26}; }

protected:
    void paintEvent(QPaintEvent*) override;
    bool hitButton(const QPoint& pos) const override;

private:
    void rebuildMenu();

    std::vector<NotchModule*> m_modules;
    std::function<void(const QString&)> m_select;
    QMenu* m_menu;
};

// A menu icon of a system symbol, drawn in the menu's text colour.
QIcon symbolIcon(const QString& symbol, const QColor& color, double points = 13);

}  // namespace velto
