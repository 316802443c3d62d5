#include "ui/kit/ModuleMessage.h"

#include "ui/kit/MessageLayout.h"
#include "ui/kit/NotchActionButton.h"
#include "ui/kit/Stack.h"

namespace velto::kit {

ModuleMessage::ModuleMessage(const QString& symbol, const QString& title, const QString& message,
                             std::optional<QString> actionTitle, std::function<void()> action, QWidget* parent)
    : QWidget(parent) {
    m_message = messageExplanation(message, kMessageWidth);
    auto column = kit::Stack::vertical(7);
    m_symbol = messageSymbol(symbol, PaletteRole::tertiary);
    column.add(m_symbol).add(messageHeadline(title)).add(m_message);
    if (actionTitle && action) {
        m_button = new NotchActionButton(*actionTitle, QStringLiteral("arrow.right"), true, false, std::move(action));
        column.space(2).add(m_button);
    }
    centreMessage(this, column, m_symbol);
}

}  // namespace velto::kit
