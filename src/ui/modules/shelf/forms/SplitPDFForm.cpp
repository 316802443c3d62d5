#include "ui/modules/shelf/forms/SplitPDFForm.h"

#include "system/fileprocessing/PDFProcessor.h"
#include "system/tools/ToolJobs.h"
#include "ui/kit/Text.h"
#include "ui/modules/shelf/forms/FormControls.h"
#include "ui/modules/shelf/forms/FormRow.h"
#include "ui/modules/shelf/forms/RunBar.h"
#include "ui/modules/shelf/forms/ToolFormListing.h"
#include "ui/modules/shelf/forms/ToolFormStack.h"

#include <algorithm>

namespace velto {

SplitPDFForm::SplitPDFForm(ToolContext context, QWidget* parent) : QWidget(parent), m_context(std::move(context)) {
    if (!m_context.urls.isEmpty()) {
        if (const auto info = PDFProcessor::info(m_context.urls.constFirst().toLocalFile())) m_pageCount = info->pageCount;
    }
    m_stepper = new FormStepper(1, ToolFormListing::splitMaximum(m_pageCount), m_perPart, [this](int n) { setPerPart(n); });
    m_stepper->setName(form_texts::pagesPerPart);
    m_countLine = formText(ToolFormListing::splitCountLine(m_pageCount, m_perPart), 11, kit::Weight::regular,
                           kit::PaletteRole::secondary);

    auto* stack = new ToolFormStack(8);
    stack->addWidget(new FormRow(form_texts::pagesPerPart, {m_stepper, m_countLine}));
    stack->addSpace();
    m_runBar = new RunBar(kit::Binding<std::optional<QString>>::to(m_destination), m_context, form_texts::split,
                          true, false, false, [this] { run(); });
    stack->addWidget(m_runBar);
    setLayout(stack);
}

void SplitPDFForm::setPerPart(int perPart) {
    m_perPart = std::clamp(perPart, 1, ToolFormListing::splitMaximum(m_pageCount));
    if (m_stepper->value() != m_perPart) m_stepper->setValue(m_perPart);
    m_countLine->setText(ToolFormListing::splitCountLine(m_pageCount, m_perPart));
}

void SplitPDFForm::run() {
    if (m_context.urls.isEmpty()) return;
    runJob(m_context.model, QStringLiteral("Dividindo PDF"), QStringLiteral("scissors"),
           [path = m_context.urls.constFirst().toLocalFile(), perPart = m_perPart,
            destination = m_destination](JobProgress& progress) {
               return ToolJobs::split(path, perPart, destination, progress);
           });
}

}  // namespace velto
