#pragma once

// The centred message that fills a module's area when there is nothing ordinary to show: a
// symbol, a title, an explanation and, when given, a prominent action.
//
//   auto* empty = new kit::ModuleMessage("tray", "Nada por aqui", "Arraste arquivos para o notch.");
//   auto* failed = new kit::ModuleMessage("wifi.slash", "Sem conexão", text, "Tentar de novo", [this] { reload(); });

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
    Text* messageText() const { return m_message; }
    // Left out in an area too short for the whole message.
    QWidget* symbolView() const { return m_symbol; }
    static constexpr int kMessageWidth = 360;

private:
    QWidget* m_symbol;
    Text* m_message;
    NotchActionButton* m_button = nullptr;
};

}  // namespace velto::kit
