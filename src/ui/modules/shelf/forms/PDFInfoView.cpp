#include "ui/modules/shelf/forms/PDFInfoView.h"

#include "system/fileprocessing/CodecModule.h"
#include "system/fileprocessing/DocumentCodecs.h"
#include "system/fileprocessing/PDFProcessor.h"
#include "ui/kit/Text.h"
#include "ui/modules/shelf/forms/FormControls.h"
#include "ui/modules/shelf/forms/ToolFormListing.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace velto {

namespace {

// A value the user can select and copy, in the notch's primary colour.
QLabel* valueLabel(const QString& text) {
    auto* label = new QLabel(text);
    label->setFont(kit::systemFont(11.5, kit::Weight::medium));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setTextFormat(Qt::PlainText);
    label->setAccessibleName(text);
    followNotchPalette(label, kit::PaletteRole::primary);
    return label;
}

}  // namespace

PDFInfoView::PDFInfoView(std::optional<QUrl> url, QWidget* parent) : QWidget(parent) {
    if (url) m_info = PDFProcessor::info(url->toLocalFile());
    if (!m_info) {
        // Without the document module no PDF reads: that is what to say, not that this one is bad.
        const auto module = DocumentCodecs::loaded();
        auto* error = formText(module ? form_texts::unreadablePDF : module.error().description(), 13,
                               kit::Weight::regular, kit::StatusTone::error, !module);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(error, 0, Qt::AlignLeft | Qt::AlignTop);
        column->addStretch();
        return;
    }
    m_rows = ToolFormListing::pdfInfoRows(*m_info);
    auto* grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(4);
    int r = 0;
    for (const auto& [label, value] : m_rows) {
        grid->addWidget(formText(label, 11.5, kit::Weight::regular, kit::PaletteRole::secondary), r, 0, Qt::AlignLeft);
        grid->addWidget(valueLabel(value), r, 1, Qt::AlignLeft);
        ++r;
    }
    grid->setColumnStretch(2, 1);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addLayout(grid);
    column->addStretch();
}

}  // namespace velto
