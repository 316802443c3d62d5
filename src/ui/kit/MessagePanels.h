#pragma once

// Centred message blocks that fill a module's area when there is nothing ordinary to show.
//
//   auto* empty = new ModuleMessage("tray", "Nada por aqui", "Arraste arquivos para o notch.");
//   auto* failed = new ModuleMessage("wifi.slash", "Sem conexão", text, "Tentar de novo", [this] { reload(); });
//   auto* broken = new ModuleFailureView("Agenda", error, [this] { retry(); });
//   auto* none = new EmptyModulesView([this] { openModuleSettings(); });

#include <QWidget>

#include <functional>
#include <optional>

namespace velto::kit {

class NotchActionButton;
class Text;

class ModuleMessage : public QWidget {
    Q_OBJECT
public:
    // The button appears only when both an action title and an action are given.
    ModuleMessage(const QString& symbol, const QString& title, const QString& message,
                  std::optional<QString> actionTitle = std::nullopt, std::function<void()> action = {},
                  QWidget* parent = nullptr);
    NotchActionButton* actionButton() const { return m_button; }
    kit::Text* messageText() const { return m_message; }
    static constexpr int kMessageWidth = 360;

private:
    kit::Text* m_message;
    NotchActionButton* m_button = nullptr;
};

class ModuleFailureView : public QWidget {
    Q_OBJECT
public:
    ModuleFailureView(const QString& title, const QString& message, std::function<void()> retry,
                      QWidget* parent = nullptr);
    // "<title> não pôde ser carregado".
    static QString headline(const QString& title);
    static QColor warningColor();
    kit::Text* messageText() const { return m_message; }
    NotchActionButton* retryButton() const { return m_button; }

private:
    kit::Text* m_message;
    NotchActionButton* m_button;
};

class EmptyModulesView : public QWidget {
    Q_OBJECT
public:
    explicit EmptyModulesView(std::function<void()> openSettings, QWidget* parent = nullptr);
    NotchActionButton* settingsButton() const { return m_button; }

private:
    NotchActionButton* m_button;
};

}  // namespace velto::kit
