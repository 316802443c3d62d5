#include "ui/kit/EmptyModulesView.h"

#include "ui/kit/MessageLayout.h"
#include "ui/kit/NotchActionButton.h"
#include "ui/kit/NotchPalette.h"
#include "ui/kit/Stack.h"

namespace velto::kit {

EmptyModulesView::EmptyModulesView(std::function<void()> openSettings, QWidget* parent) : QWidget(parent) {
    m_button = new NotchActionButton(QStringLiteral("Escolher módulos"), QStringLiteral("slider.horizontal.3"), false,
                                     false, std::move(openSettings));
    auto column = kit::Stack::vertical(10);
    QWidget* symbol = messageSymbol(QStringLiteral("square.grid.2x2"), PaletteRole::tertiary);
    column.add(symbol)
        .add(messageHeadline(QStringLiteral("Todos os módulos estão ocultos")))
        .add(m_button);
    centreMessage(this, column, symbol);
}

}  // namespace velto::kit
