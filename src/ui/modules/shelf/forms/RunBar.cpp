#include "ui/modules/shelf/forms/RunBar.h"

#include "ui/kit/NotchActionButton.h"
#include "ui/kit/Stack.h"
#include "ui/modules/shelf/forms/DestinationMenu.h"
#include "ui/modules/shelf/forms/ToolFormListing.h"

namespace velto {

RunBar::RunBar(kit::Binding<std::optional<QString>> destination, const ToolContext& context, const QString& title,
               bool showsDestination, bool disabled, bool sourceInNotch, std::function<void()> action,
               QWidget* parent)
    : QWidget(parent),
      m_button(new kit::NotchActionButton(title, form_texts::runSymbol, true, false, std::move(action))) {
    auto stack = kit::Stack::vertical(8).crossAlignment(Qt::AlignRight);
    stack.add(m_button, Qt::AlignRight);
    if (showsDestination) {
        m_menu = new DestinationMenu(std::move(destination), context, sourceInNotch);
        stack.add(m_menu, Qt::AlignRight);
    }
    stack.install(this);
    setRunDisabled(disabled);
}

void RunBar::setTitle(const QString& title) { m_button->setTitle(title); }

// A disabled button takes no clicks (also not from assistive technology) and draws at half strength.
void RunBar::setRunDisabled(bool disabled) { m_button->setEnabled(!disabled); }

void RunBar::setSourceInNotch(bool inNotch) {
    if (m_menu) m_menu->setSourceInNotch(inNotch);
}

}  // namespace velto
