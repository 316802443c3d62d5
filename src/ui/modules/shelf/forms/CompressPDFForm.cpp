#include "ui/modules/shelf/forms/CompressPDFForm.h"

#include "system/tools/ToolJobs.h"
#include "ui/kit/NotchSegmented.h"
#include "ui/kit/Text.h"
#include "ui/modules/shelf/forms/FormControls.h"
#include "ui/modules/shelf/forms/FormRow.h"
#include "ui/modules/shelf/forms/RunBar.h"
#include "ui/modules/shelf/forms/ToolFormListing.h"
#include "ui/modules/shelf/forms/ToolFormStack.h"

namespace velto {

CompressPDFForm::CompressPDFForm(ToolContext context, QWidget* parent) : QWidget(parent), m_context(std::move(context)) {
    std::vector<kit::NotchSegmented<PDFCompression>::Option> options;
    for (PDFCompression l : allPDFCompressions) options.push_back({l, pdfCompression::title(l), std::nullopt});
    auto* picker = new kit::NotchSegmented<PDFCompression>(
        std::move(options),
        kit::Binding<PDFCompression>([this] { return m_level; }, [this](const PDFCompression& l) { setLevel(l); }));
    picker->setAccessibleName(form_texts::level);
    m_picker = picker;
    m_description = formText({}, 11, kit::Weight::regular, kit::PaletteRole::secondary, true);

    auto* stack = new ToolFormStack(8);
    stack->addWidget(new FormRow(form_texts::level, {picker}));
    stack->addWidget(m_description);
    stack->addSpace();
    // Wherever the PDFs lie, the menu names the sources' own folder plainly.
    m_runBar = new RunBar(kit::Binding<std::optional<QString>>::to(m_destination), m_context,
                          ToolFormListing::compressRunTitle(m_context.urls.size()), true, false, false, [this] { run(); });
    stack->addWidget(m_runBar);
    setLayout(stack);
    refresh();
}

void CompressPDFForm::setLevel(PDFCompression level) {
    m_level = level;
    refresh();
}

void CompressPDFForm::refresh() {
    static_cast<kit::NotchSegmented<PDFCompression>*>(m_picker)->refresh();
    m_description->setText(ToolFormListing::compressionDescription(m_level));
    if (layout()) layout()->invalidate();
}

void CompressPDFForm::run() {
    const QStringList paths = m_context.paths();
    runJob(m_context.model, ToolFormListing::compressJobTitle(paths.size()), QStringLiteral("doc.zipper"),
           [paths, level = m_level, destination = m_destination](JobProgress& progress) {
               return ToolJobs::compressPDFs(paths, level, destination, progress);
           });
}

}  // namespace velto
