#pragma once

// The run controls of a tool form, in its right column: the prominent run button ("play.fill"),
// and under it, when the form has one, the destination menu; both against the right edge. A
// disabled bar dims only the button: the menu still works.
//
//   auto* bar = new RunBar(destination.binding(), context, "Comprimir PDF", true, false, false,
//                          [this] { run(); });
//   bar->setDisabled(!isValid());                          // as the form's input changes

#include "ui/kit/Observable.h"
#include "ui/modules/shelf/forms/ToolContext.h"

#include <QWidget>

#include <functional>
#include <optional>

namespace velto {

class DestinationMenu;
namespace kit {
class NotchActionButton;
}

class RunBar : public QWidget {
    Q_OBJECT
public:
    RunBar(kit::Binding<std::optional<QString>> destination, const ToolContext& context, const QString& title,
           bool showsDestination, bool disabled, bool sourceInNotch, std::function<void()> action,
           QWidget* parent = nullptr);

    void setTitle(const QString& title);
    void setRunDisabled(bool disabled);
    void setSourceInNotch(bool inNotch);

    kit::NotchActionButton* button() const { return m_button; }
    // None when the form shows no destination.
    DestinationMenu* menu() const { return m_menu; }

private:
    kit::NotchActionButton* m_button;
    DestinationMenu* m_menu = nullptr;
};

}  // namespace velto
