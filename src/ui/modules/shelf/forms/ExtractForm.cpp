#include "ui/modules/shelf/forms/ExtractForm.h"

#include "core/files/ShelfStore.h"
#include "platform/Workspace.h"
#include "system/tools/ToolJobs.h"
#include "ui/kit/Text.h"
#include "ui/modules/shelf/TrayDesktop.h"
#include "ui/modules/shelf/forms/DestinationMenu.h"
#include "ui/modules/shelf/forms/FormControls.h"
#include "ui/modules/shelf/forms/RunBar.h"
#include "ui/modules/shelf/forms/ToolFormListing.h"
#include "ui/modules/shelf/forms/ToolFormStack.h"

#include <QFileInfo>
#include <QShowEvent>

namespace velto {

ExtractForm::ExtractForm(ToolContext context, Workspace& trash, AppCommands& application, QWidget* parent)
    : QWidget(parent), m_context(std::move(context)), m_trash(trash), m_application(application) {
    auto* description = formText(form_texts::extractDescription, 11.5, kit::Weight::regular, kit::PaletteRole::primary, true);
    fadeRole(description, kit::PaletteRole::primary, 0.85);
    auto* protections = formText(form_texts::extractProtections, 10.5, kit::Weight::regular, kit::PaletteRole::tertiary, true);

    auto* stack = new ToolFormStack(8);
    stack->addWidget(description);
    stack->addWidget(protections);
    stack->addSpace();
    m_runBar = new RunBar(kit::Binding<std::optional<QString>>([this] { return m_destination; },
                                                              [this](const std::optional<QString>& d) { m_destination = d; }),
                          m_context, ToolFormListing::extractRunTitle(m_context.urls.size()), true, false,
                          inNotch(), [this] { run(); });
    stack->addWidget(m_runBar);
    setLayout(stack);
    appear();
}

void ExtractForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous()) appear();
}

void ExtractForm::appear() {
    const bool notch = inNotch();
    m_runBar->setSourceInNotch(notch);
    // Extracting beside archives kept in the notch would fill the notch: Downloads unless the
    // user chose otherwise.
    if (notch && !m_destination) {
        if (const auto downloads = m_context.model.desktop.downloadsFolder()) setDestination(*downloads);
    }
}

void ExtractForm::setDestination(std::optional<QString> destination) {
    m_destination = std::move(destination);
    if (m_runBar->menu()) m_runBar->menu()->refresh();
}

void ExtractForm::run() {
    for (const QUrl& archive : m_context.urls)
        extract(archive, m_destination, std::nullopt, m_context, m_trash, m_application);
}

void ExtractForm::extract(const QUrl& archive, const std::optional<QString>& destination,
                          const std::optional<QString>& password, const ToolContext& context, Workspace& trash,
                          AppCommands& application) {
    const QString path = archive.toLocalFile();
    ToolJobs::ExtractionSteps steps;
    steps.trash = [trash = &trash](const QString& file) { return trash->trash(file).has_value(); };
    steps.forgetMissingFiles = [shelf = context.model.run.shelf] {
        if (shelf) shelf->forgetMissingFiles();
    };
    steps.askPassword = [trash = &trash, application = &application, archive, destination, context](bool wrong) {
        // The job has ended and its panel closed long ago: whatever panel is open now stays open
        // under the prompt, until the prompt ends however it ends.
        std::optional<QString> typed;
        {
            const SystemWindowHold hold = application->holdOpenForSystemWindow();
            typed = context.model.desktop.askPassword(QFileInfo(archive.toLocalFile()).fileName(), wrong);
        }
        // A cancelled prompt ends the chain.
        if (typed) extract(archive, destination, typed, context, *trash, *application);
    };
    // The password lives only in this job's work.
    runJob(context.model, ToolFormListing::extractJobTitle(path), QStringLiteral("archivebox"),
           [path, destination, password, steps = std::move(steps)](JobProgress& progress) {
               return ToolJobs::extract(path, destination, password, steps, progress);
           });
}

}  // namespace velto
