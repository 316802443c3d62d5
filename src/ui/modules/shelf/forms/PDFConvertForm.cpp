#include "ui/modules/shelf/forms/PDFConvertForm.h"

#include "system/tools/ToolJobs.h"
#include "ui/kit/NotchSegmented.h"
#include "ui/kit/Text.h"
#include "ui/modules/shelf/forms/FormControls.h"
#include "ui/modules/shelf/forms/FormRow.h"
#include "ui/modules/shelf/forms/RunBar.h"
#include "ui/modules/shelf/forms/ToolFormListing.h"
#include "ui/modules/shelf/forms/ToolFormStack.h"

#include <QShowEvent>

namespace velto {

PDFConvertForm::PDFConvertForm(ToolContext context, TextRecognizer* recognizer, QWidget* parent)
    : QWidget(parent), m_context(std::move(context)), m_recognizer(recognizer) {
    std::vector<kit::NotchSegmented<PDFExportFormat>::Option> formats;
    for (PDFExportFormat f : allPDFExportFormats) formats.push_back({f, pdfExportFormat::title(f), std::nullopt});
    auto* formatPicker = new kit::NotchSegmented<PDFExportFormat>(
        std::move(formats),
        kit::Binding<PDFExportFormat>([this] { return m_format; }, [this](const PDFExportFormat& f) { setFormat(f); }));
    formatPicker->setAccessibleName(form_texts::convertTo);
    m_formatPicker = formatPicker;

    std::vector<kit::NotchSegmented<double>::Option> resolutions;
    for (double d : {150.0, 300.0}) resolutions.push_back({d, ToolFormListing::dpiTitle(d), std::nullopt});
    auto* dpiPicker = new kit::NotchSegmented<double>(
        std::move(resolutions), kit::Binding<double>([this] { return m_dpi; }, [this](const double& d) { setDpi(d); }));
    dpiPicker->setAccessibleName(form_texts::resolution);
    m_dpiPicker = dpiPicker;

    m_resolutionRow = new FormRow(form_texts::resolution, {dpiPicker});
    m_description = formText({}, 11, kit::Weight::regular, kit::PaletteRole::secondary, true);

    auto* stack = new ToolFormStack(8);
    stack->addWidget(new FormRow(form_texts::convertTo, {formatPicker}));
    stack->addWidget(m_resolutionRow);
    stack->addWidget(m_description);
    stack->addSpace();
    m_runBar = new RunBar(kit::Binding<std::optional<QString>>::to(m_destination), m_context,
                          ToolFormListing::convertRunTitle(m_format), true, false, m_context.inNotch(),
                          [this] { run(); });
    stack->addWidget(m_runBar);
    setLayout(stack);
    refresh();
}

void PDFConvertForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The shelf may have taken or given back the files since the form was built.
    if (!event->spontaneous()) m_runBar->setSourceInNotch(m_context.inNotch());
}

void PDFConvertForm::setFormat(PDFExportFormat format) {
    m_format = format;
    refresh();
}

void PDFConvertForm::setDpi(double dpi) {
    m_dpi = dpi;
    refresh();
}

void PDFConvertForm::refresh() {
    static_cast<kit::NotchSegmented<PDFExportFormat>*>(m_formatPicker)->refresh();
    static_cast<kit::NotchSegmented<double>*>(m_dpiPicker)->refresh();
    m_resolutionRow->setVisible(pdfExportFormat::isImage(m_format));
    m_description->setText(ToolFormListing::convertDescription(m_format));
    m_runBar->setTitle(ToolFormListing::convertRunTitle(m_format));
    if (layout()) layout()->invalidate();
}

void PDFConvertForm::run() {
    const QStringList paths = m_context.paths();
    TextRecognizer* recognizer = m_recognizer;
    // The resolution goes along for every format; the text formats ignore it.
    runJob(m_context.model, ToolFormListing::convertJobTitle(m_format), QStringLiteral("arrow.left.arrow.right.square"),
           [paths, format = m_format, dpi = m_dpi, destination = m_destination, recognizer](JobProgress& progress) -> JobResult {
               if (!recognizer) return std::unexpected(JobError::failed(QStringLiteral("Reconhecimento de texto indisponível.")));
               return ToolJobs::convertPDFs(paths, format, dpi, destination, *recognizer, progress);
           });
}

}  // namespace velto
