#pragma once

#include "ui/modules/calendar/CalendarListing.h"

#include <QWidget>

#include <functional>
#include <optional>

class QDateTimeEdit;

namespace velto {

class CalendarService;
class DurationPicker;
namespace kit {
class NotchActionButton;
class NotchTextField;
class Text;
}  // namespace kit

// The agenda's editor of a new or an existing event: title, start and one of the fixed
// durations. Saving writes through the calendar service; a refusal shows under the fields in
// red and keeps the draft as typed, a success closes the editor.
class EventEditor : public QWidget {
    Q_OBJECT
public:
    EventEditor(EventDraft draft, CalendarService& service, std::function<void()> close, QWidget* parent = nullptr);

    // Checks the title, then creates or updates the event; the desktop's store answers later.
    void save();
    bool isSaving() const { return m_saving; }

    const EventDraft& draft() const { return m_draft; }
    const std::optional<QString>& error() const { return m_error; }
    kit::Text* heading() const { return m_heading; }
    kit::NotchTextField* titleField() const { return m_titleField; }
    QDateTimeEdit* startField() const { return m_start; }
    DurationPicker* durationPicker() const { return m_duration; }
    // "Calendário: Pessoal", hidden when editing or without a default calendar.
    kit::Text* calendarLine() const { return m_calendarLine; }
    kit::Text* errorText() const { return m_errorText; }
    kit::NotchActionButton* cancelButton() const { return m_cancel; }
    kit::NotchActionButton* saveButton() const { return m_save; }

protected:
    bool event(QEvent* e) override;

private:
    void setError(std::optional<QString> text);
    void styleStartField();

    EventDraft m_draft;
    CalendarService& m_service;
    std::function<void()> m_close;
    std::optional<QString> m_error;
    bool m_saving = false;
    kit::Text* m_heading;
    kit::NotchTextField* m_titleField;
    QDateTimeEdit* m_start;
    DurationPicker* m_duration;
    kit::Text* m_calendarLine;
    kit::Text* m_errorText;
    kit::NotchActionButton* m_cancel;
    kit::NotchActionButton* m_save;
};

}  // namespace velto
