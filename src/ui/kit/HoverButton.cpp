#include "ui/kit/HoverButton.h"

namespace velto::kit {

HoverButton::HoverButton(std::function<void()> action, QWidget* parent)
    : QAbstractButton(parent), m_action(std::move(action)) {
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_action) m_action();
    });
}

void HoverButton::enterEvent(QEnterEvent*) { m_hovering = true; }
void HoverButton::leaveEvent(QEvent*) { m_hovering = false; }

}  // namespace velto::kit
