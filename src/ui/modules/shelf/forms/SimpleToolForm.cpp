#include "ui/modules/shelf/forms/SimpleToolForm.h"

#include "system/tools/ToolJobs.h"
#include "ui/kit/Text.h"
#include "ui/modules/shelf/forms/FormControls.h"
#include "ui/modules/shelf/forms/RunBar.h"
#include "ui/modules/shelf/forms/ToolFormListing.h"
#include "ui/modules/shelf/forms/ToolFormStack.h"

namespace velto {

SimpleToolForm::SimpleToolForm(ToolContext context, const QString& message, const QString& runTitle,
                               bool showsDestination, Run run, QWidget* parent)
    : QWidget(parent), m_context(std::move(context)), m_run(std::move(run)) {
    m_message = formText(message, 12, kit::Weight::regular, kit::PaletteRole::primary, true);
    fadeRole(m_message, kit::PaletteRole::primary, 0.85);
    auto* stack = new ToolFormStack(10);
    stack->addWidget(m_message);
    stack->addSpace();
    m_runBar = new RunBar(kit::Binding<std::optional<QString>>::to(m_destination), m_context, runTitle,
                          showsDestination, false, false, [this] { this->run(); });
    stack->addWidget(m_runBar);
    setLayout(stack);
}

void SimpleToolForm::run() {
    if (m_run) m_run(m_context, m_destination);
}

SimpleToolForm* SimpleToolForm::imagesToPDF(ToolContext context) {
    const qsizetype n = context.urls.size();
    return new SimpleToolForm(std::move(context), ToolFormListing::imagesToPDFMessage(n),
                              ToolFormListing::imagesToPDFRunTitle(), true,
                              [](const ToolContext& c, const std::optional<QString>& destination) {
                                  runJob(c.model, QStringLiteral("Criando PDF"), QStringLiteral("doc.richtext"),
                                         [paths = c.paths(), destination](JobProgress& progress) {
                                             return ToolJobs::imagesToPDF(paths, destination, progress);
                                         });
                              });
}

SimpleToolForm* SimpleToolForm::documentToPDF(ToolContext context) {
    const qsizetype n = context.urls.size();
    return new SimpleToolForm(std::move(context), ToolFormListing::documentToPDFMessage(),
                              ToolFormListing::documentToPDFRunTitle(n), true,
                              [](const ToolContext& c, const std::optional<QString>& destination) {
                                  runJob(c.model, QStringLiteral("Convertendo para PDF"), QStringLiteral("doc.richtext"),
                                         [paths = c.paths(), destination](JobProgress& progress) {
                                             return ToolJobs::documentsToPDF(paths, destination, progress);
                                         });
                              });
}

SimpleToolForm* SimpleToolForm::organize(ToolContext context) {
    return new SimpleToolForm(std::move(context), ToolFormListing::organizeMessage(), ToolFormListing::organizeRunTitle(),
                              false, [](const ToolContext& c, const std::optional<QString>&) {
                                  runJob(c.model, QStringLiteral("Organizando arquivos"),
                                         QStringLiteral("folder.badge.gearshape"),
                                         [paths = c.paths()](JobProgress& progress) {
                                             return ToolJobs::organize(paths, progress);
                                         });
                              });
}

}  // namespace velto
