#pragma once

// The batch-rename form: a pattern ("{nome} {n}") and the first number, the markers it knows, a
// preview of the first two new names (red while a name would be invalid), and a job that renames
// every item.

#include "ui/modules/shelf/forms/ToolContext.h"

#include <QDateTime>
#include <QWidget>

#include <cstdint>

namespace velto {

class FormStepper;
namespace kit {
class NotchActionButton;
class NotchTextField;
class Text;
}  // namespace kit

class Clock;

class BatchRenameForm : public QWidget {
    Q_OBJECT
public:
    BatchRenameForm(ToolContext context, Clock& clock, QWidget* parent = nullptr);

    const QString& pattern() const { return m_pattern; }
    void setPattern(const QString& pattern);
    std::int64_t start() const { return m_start; }
    void setStart(std::int64_t start);
    bool isValid() const;
    void run();

    kit::NotchTextField* field() const { return m_field; }
    FormStepper* stepper() const { return m_stepper; }
    kit::Text* preview() const { return m_preview; }
    kit::NotchActionButton* button() const { return m_button; }

private:
    void refresh();

    ToolContext m_context;
    Clock& m_clock;  // the date "{data}" names
    QString m_pattern;
    std::int64_t m_start = 1;
    kit::NotchTextField* m_field;
    FormStepper* m_stepper;
    kit::Text* m_preview;
    kit::NotchActionButton* m_button;
};

}  // namespace velto
