#include "ui/modules/shelf/forms/RenameForm.h"

#include "core/activity/ActivityCenter.h"
#include "core/files/FileNaming.h"
#include "system/fileprocessing/FileOperations.h"
#include "ui/kit/NotchActionButton.h"
#include "ui/kit/NotchTextField.h"
#include "ui/kit/Stack.h"
#include "ui/kit/Text.h"
#include "ui/modules/shelf/forms/FormControls.h"
#include "ui/modules/shelf/forms/FormRow.h"
#include "ui/modules/shelf/forms/ToolFormListing.h"
#include "ui/modules/shelf/forms/ToolFormStack.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QShowEvent>

namespace velto {

RenameForm::RenameForm(ToolContext context, ActivityCenter& activity, Clock& clock, QWidget* parent)
    : QWidget(parent), m_context(std::move(context)), m_activity(activity), m_clock(clock) {
    m_field = new kit::NotchTextField(form_texts::renamePlaceholder,
                                      kit::Binding<QString>([this] { return m_name; },
                                                            [this](const QString& t) {
                                                                m_name = t;
                                                                refresh();
                                                            }),
                                      std::nullopt, [this] { rename(); });
    m_field->setFixedWidth(300);
    m_field->setAccessibleName(form_texts::name);
    m_field->editor()->setAccessibleName(form_texts::name);
    m_errorText = formText({}, 11, kit::Weight::regular, kit::StatusTone::error, true);
    m_errorText->hide();
    m_button = new kit::NotchActionButton(form_texts::rename, QStringLiteral("checkmark"), true, false, [this] { rename(); });

    auto* stack = new ToolFormStack(8);
    stack->addWidget(new FormRow(form_texts::name, {m_field}));
    stack->addWidget(m_errorText);
    stack->addSpace();
    stack->addWidget(kit::container(kit::Stack::horizontal().spring().add(m_button)));
    setLayout(stack);
    if (m_name.isEmpty()) setName(ToolFormListing::renameDefaultName(m_context.urls));
    refresh();
}

void RenameForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous() && m_name.isEmpty()) setName(ToolFormListing::renameDefaultName(m_context.urls));
}

void RenameForm::setName(const QString& name) {
    m_name = name;
    m_field->refresh();
    refresh();
}

void RenameForm::refresh() {
    m_button->setEnabled(FileNaming::isValid(m_name));
    m_errorText->setVisible(m_error.has_value());
    if (m_error) m_errorText->setText(*m_error);
    if (layout()) layout()->invalidate();
}

void RenameForm::rename() {
    if (m_context.urls.isEmpty()) return;
    const auto renamed = FileOperations::rename(m_context.urls.constFirst().toLocalFile(), m_name);
    if (!renamed) {
        // The form stays with the typed name; the error stays until the notch closes.
        m_error = renamed.error().description();
        refresh();
        return;
    }
    m_activity.post(ActivityEvent::make(m_clock, QStringLiteral("character.cursor.ibeam"), QStringLiteral("Renomeado"),
                                        FeedbackStyle::success, form_texts::source, QFileInfo(*renamed).fileName(),
                                        {QUrl::fromLocalFile(*renamed)}));
    m_context.model.close();
}

}  // namespace velto
