#pragma once

// The header's button that offers, in its menu, the modules whose tabs found no room.
//
//   auto* more = new ModuleOverflowButton(hiddenModules, [=](const QString& id) { select(id); });

#include <QAbstractButton>
#include <QColor>
#include <QIcon>

#include <functional>
#include <vector>

namespace velto {

class NotchModule;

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
