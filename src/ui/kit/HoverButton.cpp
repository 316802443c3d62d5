#include "ui/kit/HoverButton.h"

#include "ui/kit/ContentImage.h"

#include <QEvent>

namespace velto::kit {

HoverButton::HoverButton(std::function<void()> action, QWidget* parent)
    : QAbstractButton(parent), m_action(std::move(action)) {
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_action) m_action();
    });
}

void HoverButton::enterEvent(QEnterEvent*) { m_hovering = isEnabled(); }
void HoverButton::leaveEvent(QEvent*) { m_hovering = false; }

void HoverButton::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange) {
        // Qt sends no leave to a button disabled under the pointer.
        if (!isEnabled()) m_hovering = false;
        update();
        contentChanged(this);
    }
    QAbstractButton::changeEvent(event);
}

}  // namespace velto::kit
