#include "ui/modules/shelf/forms/ZipForm.h"

#include "core/files/FileNaming.h"
#include "system/tools/ToolJobs.h"
#include "ui/kit/NotchTextField.h"
#include "ui/kit/Text.h"
#include "ui/modules/shelf/forms/FormControls.h"
#include "ui/modules/shelf/forms/FormRow.h"
#include "ui/modules/shelf/forms/RunBar.h"
#include "ui/modules/shelf/forms/ToolFormListing.h"
#include "ui/modules/shelf/forms/ToolFormStack.h"

#include <QLineEdit>
#include <QShowEvent>

namespace velto {

ZipForm::ZipForm(ToolContext context, QWidget* parent) : QWidget(parent), m_context(std::move(context)) {
    m_field = new kit::NotchTextField(form_texts::zipPlaceholder, kit::Binding<QString>([this] { return m_name; },
                                                                                        [this](const QString& t) {
                                                                                            m_name = t;
                                                                                            refresh();
                                                                                        }));
    m_field->setFixedWidth(220);
    m_field->setAccessibleName(form_texts::name);
    m_field->editor()->setAccessibleName(form_texts::name);
    auto* extension = formText(form_texts::zipExtension, 12, kit::Weight::regular, kit::PaletteRole::secondary);

    auto* stack = new ToolFormStack(8);
    stack->addWidget(new FormRow(form_texts::name, {m_field, extension}));
    stack->addSpace();
    m_runBar = new RunBar(kit::Binding<std::optional<QString>>::to(m_destination), m_context, form_texts::compress,
                          true, true, false, [this] { run(); });
    stack->addWidget(m_runBar);
    setLayout(stack);
    appear();
}

void ZipForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous()) appear();
}

void ZipForm::appear() {
    if (m_name.isEmpty()) setName(ToolFormListing::zipDefaultName(m_context.urls));
    refresh();
}

void ZipForm::setName(const QString& name) {
    m_name = name;
    m_field->refresh();
    refresh();
}

bool ZipForm::isValid() const { return FileNaming::isValid(m_name); }

void ZipForm::refresh() { m_runBar->setRunDisabled(!isValid()); }

void ZipForm::run() {
    if (!isValid()) return;
    runJob(m_context.model, QStringLiteral("Compactando"), QStringLiteral("doc.zipper"),
           [paths = m_context.paths(), name = m_name, destination = m_destination](JobProgress& progress) {
               return ToolJobs::zip(paths, name, destination, progress);
           });
}

}  // namespace velto
