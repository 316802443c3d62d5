#pragma once

// What the panel shows when the user hid every module: "Todos os módulos estão ocultos" and a
// button to the settings' module list.
//
//   auto* none = new kit::EmptyModulesView([this] { openModuleSettings(); });

#include <QWidget>

#include <functional>

namespace velto::kit {

class NotchActionButton;

class EmptyModulesView : public QWidget {
    Q_OBJECT
public:
    explicit EmptyModulesView(std::function<void()> openSettings, QWidget* parent = nullptr);
    NotchActionButton* settingsButton() const { return m_button; }

private:
    NotchActionButton* m_button;
};

}  // namespace velto::kit
