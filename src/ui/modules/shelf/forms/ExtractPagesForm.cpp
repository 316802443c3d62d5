#include "ui/modules/shelf/forms/ExtractPagesForm.h"

#include "system/fileprocessing/PDFProcessor.h"
#include "system/tools/ToolJobs.h"
#include "ui/kit/NotchTextField.h"
#include "ui/kit/Text.h"
#include "ui/modules/shelf/forms/FormControls.h"
#include "ui/modules/shelf/forms/FormRow.h"
#include "ui/modules/shelf/forms/RunBar.h"
#include "ui/modules/shelf/forms/ToolFormListing.h"
#include "ui/modules/shelf/forms/ToolFormStack.h"

#include <QLineEdit>

namespace velto {

ExtractPagesForm::ExtractPagesForm(ToolContext context, QWidget* parent) : QWidget(parent), m_context(std::move(context)) {
    if (!m_context.urls.isEmpty()) {
        if (const auto info = PDFProcessor::info(m_context.urls.constFirst().toLocalFile())) m_pageCount = info->pageCount;
    }
    m_field = new kit::NotchTextField(form_texts::pagesPlaceholder,
                                      kit::Binding<QString>([this] { return m_ranges; },
                                                            [this](const QString& t) {
                                                                m_ranges = t;
                                                                refresh();
                                                            }));
    m_field->setFixedWidth(200);
    m_field->setAccessibleName(form_texts::pages);
    m_field->editor()->setAccessibleName(form_texts::pages);
    m_status = formText({}, 11, kit::Weight::regular, kit::PaletteRole::secondary);
    auto* hint = formText(form_texts::rangesHint, 10.5, kit::Weight::regular, kit::PaletteRole::tertiary, true);

    auto* stack = new ToolFormStack(8);
    stack->addWidget(new FormRow(form_texts::pages, {m_field, m_status}));
    stack->addWidget(hint);
    stack->addSpace();
    m_runBar = new RunBar(kit::Binding<std::optional<QString>>::to(m_destination), m_context,
                          form_texts::extractPages, true, true, false, [this] { run(); });
    stack->addWidget(m_runBar);
    setLayout(stack);
    refresh();
}

std::optional<std::vector<int>> ExtractPagesForm::selection() const {
    return ToolFormListing::pageSelection(m_ranges, m_pageCount);
}

void ExtractPagesForm::setRanges(const QString& ranges) {
    m_ranges = ranges;
    m_field->refresh();
    refresh();
}

void ExtractPagesForm::refresh() {
    const ToolFormListing::PageStatus status = ToolFormListing::pageStatus(m_ranges, m_pageCount);
    m_status->setText(status.text);
    if (status.isError) m_status->setInk(kit::StatusTone::error);
    else m_status->setRole(kit::PaletteRole::secondary);
    m_runBar->setRunDisabled(!selection());
}

void ExtractPagesForm::run() {
    // The button is disabled without a selection; the action checks again.
    const auto chosen = selection();
    if (!chosen || m_context.urls.isEmpty()) return;
    runJob(m_context.model, QStringLiteral("Extraindo páginas"), QStringLiteral("doc.badge.plus"),
           [path = m_context.urls.constFirst().toLocalFile(), pages = *chosen, destination = m_destination](JobProgress&) {
               return ToolJobs::extractPages(path, pages, destination);
           });
}

}  // namespace velto
