#include "ui/modules/shelf/forms/BatchRenameForm.h"

#include "core/support/Clock.h"
#include "system/tools/ToolJobs.h"
#include "ui/kit/NotchActionButton.h"
#include "ui/kit/NotchTextField.h"
#include "ui/kit/Stack.h"
#include "ui/kit/Text.h"
#include "ui/modules/shelf/forms/FormControls.h"
#include "ui/modules/shelf/forms/FormRow.h"
#include "ui/modules/shelf/forms/ToolFormListing.h"
#include "ui/modules/shelf/forms/ToolFormStack.h"

#include <QLineEdit>

namespace velto {

BatchRenameForm::BatchRenameForm(ToolContext context, Clock& clock, QWidget* parent)
    : QWidget(parent), m_context(std::move(context)), m_clock(clock), m_pattern(form_texts::defaultPattern) {
    m_field = new kit::NotchTextField(form_texts::defaultPattern, kit::Binding<QString>([this] { return m_pattern; },
                                                                                        [this](const QString& t) {
                                                                                            m_pattern = t;
                                                                                            refresh();
                                                                                        }));
    m_field->setFixedWidth(220);
    m_field->setAccessibleName(form_texts::pattern);
    m_field->editor()->setAccessibleName(form_texts::pattern);
    m_stepper = new FormStepper(0, 9999, int(m_start), [this](int n) { setStart(n); }, kit::PaletteRole::secondary);
    m_stepper->setPrefix(QStringLiteral("a partir de "));
    m_stepper->setName(ToolFormListing::batchStartTitle(m_start));
    auto* markers = formText(form_texts::markers, 10.5, kit::Weight::regular, kit::PaletteRole::tertiary, true);
    m_preview = formText({}, 11, kit::Weight::regular, kit::PaletteRole::secondary);
    m_button = new kit::NotchActionButton(ToolFormListing::batchRunTitle(m_context.urls.size()), QStringLiteral("checkmark"),
                                          true, false, [this] { run(); });

    auto* stack = new ToolFormStack(6);
    stack->addWidget(new FormRow(form_texts::pattern, {m_field, m_stepper}));
    stack->addWidget(markers);
    stack->addWidget(m_preview);
    stack->addSpace();
    stack->addWidget(kit::container(kit::Stack::horizontal().spring().add(m_button)));
    setLayout(stack);
    refresh();
}

void BatchRenameForm::setPattern(const QString& pattern) {
    m_pattern = pattern;
    m_field->refresh();
    refresh();
}

void BatchRenameForm::setStart(std::int64_t start) {
    m_start = std::clamp<std::int64_t>(start, 0, 9999);
    if (m_stepper->value() != int(m_start)) m_stepper->setValue(int(m_start));
    m_stepper->setName(ToolFormListing::batchStartTitle(m_start));
    refresh();
}

bool BatchRenameForm::isValid() const {
    return ToolFormListing::batchPreview(m_context.urls, m_pattern, m_start, m_clock.now()).isValid;
}

void BatchRenameForm::refresh() {
    // At most two names are made per keystroke, however many files there are.
    const auto preview = ToolFormListing::batchPreview(m_context.urls, m_pattern, m_start, m_clock.now());
    m_preview->setText(preview.line);
    if (preview.isValid) m_preview->setRole(kit::PaletteRole::secondary);
    else m_preview->setInk(kit::StatusTone::error);
    m_button->setEnabled(preview.isValid);
}

void BatchRenameForm::run() {
    if (!isValid()) return;
    runJob(m_context.model, QStringLiteral("Renomeando"), QStringLiteral("character.cursor.ibeam"),
           [paths = m_context.paths(), pattern = m_pattern, start = m_start, date = m_clock.now()](JobProgress& progress) {
               return ToolJobs::batchRename(paths, pattern, start, date, progress);
           });
}

}  // namespace velto
