#pragma once

// The tab of one panel module in the expanded panel's header.
//
//   auto* tab = new ModuleTab(module, index, selected, [=] { model->selectModule(module->id()); });

#include "ui/kit/HoverButton.h"

#include <functional>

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

    // "Title (Ctrl+n)" for the first nine tabs, the title alone afterwards.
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

}  // namespace velto
