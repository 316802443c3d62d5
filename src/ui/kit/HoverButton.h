#pragma once

// The base of the kit's buttons that answer the pointer: it knows whether the pointer is over it
// and repaints when that changes, takes no keyboard focus, and runs its action on a click (press
// and release inside hitButton()). A subclass draws itself from isHovering() and narrows
// hitButton() when its shape is not its rectangle; a disabled one is never hovering, and being
// enabled or disabled is a change of what it shows.
//
//   class TagButton : public kit::HoverButton {
//   public:
//       TagButton(std::function<void()> action) : HoverButton(std::move(action)) {}
//   protected:
//       void paintEvent(QPaintEvent*) override {
//           QPainter p(this);
//           p.fillPath(kit::capsule(rect()), isHovering() ? pal.surfaceHover : pal.surface);
//       }
//   };

#include "ui/kit/Observable.h"

#include <QAbstractButton>

#include <functional>

namespace velto::kit {

class HoverButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit HoverButton(std::function<void()> action = {}, QWidget* parent = nullptr);

    bool isHovering() const { return m_hovering; }
    // Replaces the action run on a click (none: a click does nothing of its own).
    void setAction(std::function<void()> action) { m_action = std::move(action); }

protected:
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    void changeEvent(QEvent* event) override;

private:
    std::function<void()> m_action;
    LocalState<bool> m_hovering{this, false};
};

}  // namespace velto::kit
