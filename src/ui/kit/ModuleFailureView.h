#pragma once

// What a module's area shows when the module failed to start: the warning, "<title> não pôde
// ser carregado", the error's text and "Tentar novamente".
//
//   auto* broken = new kit::ModuleFailureView("Agenda", error, [this] { retry(); });

#include <QColor>
#include <QWidget>

#include <functional>

namespace velto::kit {

class NotchActionButton;
class Text;

class ModuleFailureView : public QWidget {
    Q_OBJECT
public:
    ModuleFailureView(const QString& title, const QString& message, std::function<void()> retry,
                      QWidget* parent = nullptr);
    // "<title> não pôde ser carregado".
    static QString headline(const QString& title);
    static QColor warningColor();
    Text* messageText() const { return m_message; }
    NotchActionButton* retryButton() const { return m_button; }

private:
    Text* m_message;
    NotchActionButton* m_button;
};

}  // namespace velto::kit
