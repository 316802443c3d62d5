#pragma once

// The rename form: the new name of the first file (its current name to start with) and the
// "Renomear" button; the rename happens at once, reports "Renomeado" and closes the notch, or
// shows the reason in red and keeps the form.

#include "ui/modules/shelf/forms/ToolContext.h"

#include <QWidget>

#include <optional>

namespace velto {

namespace kit {
class NotchActionButton;
class NotchTextField;
class Text;
}  // namespace kit

class ActivityCenter;
class Clock;

class RenameForm : public QWidget {
    Q_OBJECT
public:
    RenameForm(ToolContext context, ActivityCenter& activity, Clock& clock, QWidget* parent = nullptr);

    const QString& name() const { return m_name; }
    void setName(const QString& name);
    const std::optional<QString>& error() const { return m_error; }
    // Renames the first file to the name (Return in the field does it too, valid name or not).
    void rename();

    kit::NotchTextField* field() const { return m_field; }
    kit::NotchActionButton* button() const { return m_button; }
    kit::Text* errorText() const { return m_errorText; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();

    ToolContext m_context;
    ActivityCenter& m_activity;
    Clock& m_clock;
    QString m_name;
    std::optional<QString> m_error;
    kit::NotchTextField* m_field;
    kit::Text* m_errorText;
    kit::NotchActionButton* m_button;
};

}  // namespace velto
