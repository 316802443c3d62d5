#include "ui/modules/calendar/EventEditor.h"

#include "core/support/AppLocale.h"
#include "core/support/Trimming.h"
#include "system/calendar/CalendarService.h"
#include "ui/kit/NotchActionButton.h"
#include "ui/kit/NotchIconButton.h"
#include "ui/kit/Fonts.h"
#include "ui/kit/NotchPalette.h"
#include "ui/kit/Stack.h"
#include "ui/kit/Text.h"
#include "ui/kit/NotchTextField.h"
#include "ui/modules/calendar/CalendarControls.h"

#include <QDateTimeEdit>
#include <QLocale>
#include <QPointer>

namespace velto {

EventEditor::EventEditor(EventDraft draft, CalendarService& service, std::function<void()> close, QWidget* parent)
    : QWidget(parent), m_draft(std::move(draft)), m_service(service), m_close(std::move(close)) {
    m_heading = new kit::Text(m_draft.id ? calendar_texts::editEvent : calendar_texts::newEvent, 12, kit::Weight::semibold);
    m_titleField = new kit::NotchTextField(
        calendar_texts::titlePlaceholder,
        kit::Binding<QString>([this] { return m_draft.title; }, [this](const QString& t) { m_draft.title = t; }),
        QStringLiteral("pencil"), [this] { save(); });

    m_start = new QDateTimeEdit(m_draft.start.toLocalTime());
    m_start->setAccessibleName(calendar_texts::startLabel);
    // Day, month, year, hour and minute as the panel writes them, whatever the system's locale.
    m_start->setLocale(appLocale());
    m_start->setDisplayFormat(appLocale().dateTimeFormat(QLocale::ShortFormat));
    m_start->setButtonSymbols(QAbstractSpinBox::NoButtons);
    m_start->setFixedHeight(24);
    m_start->setFont(kit::systemFont(11, kit::Weight::medium));
    connect(m_start, &QDateTimeEdit::dateTimeChanged, this, [this](const QDateTime& at) { m_draft.start = at; });
    m_duration = new DurationPicker([this] { return m_draft.minutes; }, [this](int minutes) { m_draft.minutes = minutes; });
    auto* fields = kit::container(kit::Stack::horizontal(8).add(m_start).add(m_duration).spring());

    m_calendarLine = new kit::Text(QString(), 10.5);
    m_calendarLine->setRole(kit::PaletteRole::tertiary);
    const auto calendarName = m_service.defaultCalendarName();
    if (!m_draft.id && calendarName) m_calendarLine->setText(calendar_texts::calendarPrefix + *calendarName);
    m_calendarLine->setVisible(!m_draft.id && calendarName.has_value());

    m_errorText = new kit::Text(QString(), 11);
    m_errorText->setInk(kit::StatusTone::error);
    m_errorText->setLineLimit(2);
    m_errorText->setVisible(false);

    m_cancel = new kit::NotchActionButton(calendar_texts::cancel, QStringLiteral("xmark"), false, false, [this] {
        if (m_close) m_close();
    });
    m_save = new kit::NotchActionButton(calendar_texts::save, QStringLiteral("checkmark"), true, false, [this] { save(); });
    auto* buttons = kit::container(kit::Stack::horizontal(8).spring().add(m_cancel).add(m_save));

    kit::Stack::vertical(8)
        .crossAlignment(Qt::AlignLeft)
        .add(m_heading)
        .add(m_titleField, Qt::Alignment())
        .add(fields, Qt::Alignment())
        .add(m_calendarLine)
        .add(m_errorText, Qt::Alignment())
        .add(buttons, Qt::Alignment())
        .spring()
        .install(this);
    styleStartField();
}

bool EventEditor::event(QEvent* e) {
    if (e->type() == kit::paletteChangeEvent() || e->type() == QEvent::Show) styleStartField();
    return QWidget::event(e);
}

void EventEditor::styleStartField() {
    // Qt's field draws with its own palette: bring it in line with the notch's.
    const kit::NotchPalette& pal = kit::paletteOf(this);
    m_start->setStyleSheet(QStringLiteral("QDateTimeEdit { background: %1; color: %2; border: none; border-radius: 6px;"
                                          " padding: 0 8px; selection-background-color: %3; selection-color: %4; }")
                               .arg(pal.surface.name(QColor::HexArgb), pal.primary.name(QColor::HexArgb),
                                    pal.accent.name(QColor::HexArgb), pal.onAccent.name(QColor::HexArgb)));
}

void EventEditor::setError(std::optional<QString> text) {
    m_error = std::move(text);
    m_errorText->setText(m_error.value_or(QString()));
    m_errorText->setVisible(m_error.has_value());
}

void EventEditor::save() {
    // One write at a time: the store answers later.
    if (m_saving) return;
    const QString title = trimmedSpaces(m_draft.title);
    if (title.isEmpty()) {
        setError(calendar_texts::needsTitle);
        return;
    }
    const double duration = m_draft.minutes * 60.0;
    m_saving = true;
    QPointer<EventEditor> self(this);
    auto done = [self](CalendarService::EditResult result) {
        if (!self) return;
        self->m_saving = false;
        if (!result) {
            self->setError(result.error().description());
            return;
        }
        if (self->m_close) self->m_close();
    };
    if (m_draft.id) m_service.update(*m_draft.id, title, m_draft.start, duration, done);
    else m_service.create(title, m_draft.start, duration, done);
}

}  // namespace velto
