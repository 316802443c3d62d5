#include "ui/modules/shelf/forms/ImageToolForm.h"

#include "system/fileprocessing/ImageCodecs.h"
#include "system/tools/ToolJobs.h"
#include "system/tools/ToolOutcomes.h"
#include "ui/kit/NotchSegmented.h"
#include "ui/kit/Text.h"
#include "ui/modules/shelf/forms/DestinationMenu.h"
#include "ui/modules/shelf/forms/FormControls.h"
#include "ui/modules/shelf/forms/FormRow.h"
#include "ui/modules/shelf/forms/RunBar.h"
#include "ui/modules/shelf/forms/ToolFormStack.h"

#include <QLineEdit>
#include <QShowEvent>

#include <algorithm>

namespace velto {

ImageToolForm::ImageToolForm(ToolContext context, Mode mode, QWidget* parent)
    : QWidget(parent), m_context(std::move(context)), m_mode(mode), m_writable(ImageFormats::writable()) {
    auto* stack = new ToolFormStack(6);

    if (mode == Mode::convert) {
        std::vector<kit::NotchSegmented<ImageFormat>::Option> options;
        for (ImageFormat f : m_writable) options.push_back({f, title(f), std::nullopt});
        auto* picker = new kit::NotchSegmented<ImageFormat>(
            std::move(options), kit::Binding<ImageFormat>([this] { return m_format; }, [this](const ImageFormat& f) { setFormat(f); }));
        picker->setAccessibleName(form_texts::format);
        m_formatPicker = picker;
        QList<QWidget*> content{picker};
        const auto module = ImageCodecs::loaded();
        if (const auto note = ToolFormListing::formatNote(
                m_writable, module ? std::nullopt : std::optional<ModuleUnavailable>(module.error()))) {
            m_formatNote = formText(note->text, 10, kit::Weight::regular, kit::PaletteRole::tertiary);
            m_formatNote->setToolTip(note->help);
            m_formatNote->setAccessibleDescription(note->help);
            content.append(m_formatNote);
        }
        m_formatRow = new FormRow(form_texts::format, content);
        stack->addWidget(m_formatRow);
    }

    if (mode != Mode::resize) {
        m_slider = new FormSlider(0.1, 1.0, m_quality, [this](double q) { setQuality(q); });
        m_slider->setFixedWidth(170);
        m_slider->setAccessibleName(form_texts::quality);
        m_qualityText = formText(ToolFormListing::qualityText(m_quality), 11, kit::Weight::medium, kit::PaletteRole::secondary);
        m_qualityText->setFont(kit::systemFont(11, kit::Weight::medium, kit::Design::monospaced));
        QList<QWidget*> content{m_slider, m_qualityText};
        if (mode == Mode::compress) {
            m_pngNote = formText(form_texts::pngNote, 10, kit::Weight::regular, kit::PaletteRole::tertiary);
            content.append(m_pngNote);
        }
        m_qualityRow = new FormRow(form_texts::quality, content);
        stack->addWidget(m_qualityRow);
    }

    if (mode != Mode::compress) {
        std::vector<kit::NotchSegmented<ResizeChoice>::Option> options;
        for (ResizeChoice c : {ResizeChoice::original, ResizeChoice::half, ResizeChoice::quarter, ResizeChoice::custom})
            options.push_back({c, ToolFormListing::resizeTitle(c), std::nullopt});
        auto* picker = new kit::NotchSegmented<ResizeChoice>(
            std::move(options),
            kit::Binding<ResizeChoice>([this] { return m_resize; }, [this](const ResizeChoice& c) { setResize(c); }));
        picker->setAccessibleName(form_texts::size);
        m_resizePicker = picker;
        m_width = formLineEdit(form_texts::widthPlaceholder, 54, [this](const QString& t) {
            m_widthText = t;
            refresh();
        });
        auto* times = formText(form_texts::times, 11, kit::Weight::regular, kit::PaletteRole::tertiary);
        m_height = formLineEdit(form_texts::heightPlaceholder, 54, [this](const QString& t) {
            m_heightText = t;
            refresh();
        });
        m_keepAspectBox = new FormCheckBox(form_texts::keepAspect, m_keepAspect, [this](bool on) { m_keepAspect = on; });
        m_customControls = {m_width, times, m_height, m_keepAspectBox};
        m_sizeRow = new FormRow(form_texts::size, QList<QWidget*>{picker} + m_customControls);
        stack->addWidget(m_sizeRow);
    }

    m_stripBox = new FormCheckBox(form_texts::stripMetadata, m_stripMetadata, [this](bool on) { m_stripMetadata = on; });
    m_metadataRow = new FormRow(form_texts::metadata, {m_stripBox});
    stack->addWidget(m_metadataRow);

    stack->addSpace();
    m_runBar = new RunBar(kit::Binding<std::optional<QString>>::to(m_destination), m_context, runTitle(), true,
                          !isValid(), false, [this] { run(); });
    stack->addWidget(m_runBar);
    setLayout(stack);
    appear();
}

QString ImageToolForm::runTitle() const { return ToolFormListing::imageRunTitle(m_mode, m_context.urls.size()); }

bool ImageToolForm::isValid() const { return ToolFormListing::imageFormIsValid(m_resize, m_widthText, m_heightText); }

void ImageToolForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous()) appear();
}

void ImageToolForm::appear() {
    if (m_mode == Mode::resize) m_resize = ResizeChoice::half;
    if (m_mode == Mode::convert) m_format = ToolFormListing::shownFormat(m_format, m_writable);
    refresh();
}

void ImageToolForm::setFormat(ImageFormat format) {
    m_format = format;
    refresh();
}

void ImageToolForm::setQuality(double quality) {
    m_quality = std::clamp(quality, 0.1, 1.0);
    refresh();
}

void ImageToolForm::setResize(ResizeChoice choice) {
    m_resize = choice;
    refresh();
}

void ImageToolForm::setCustomSize(const QString& width, const QString& height) {
    if (m_width) m_width->setText(width);
    if (m_height) m_height->setText(height);
    m_widthText = width;
    m_heightText = height;
    refresh();
}

void ImageToolForm::setKeepAspect(bool on) {
    m_keepAspect = on;
    if (m_keepAspectBox) m_keepAspectBox->setChecked(on);
}

void ImageToolForm::setStripMetadata(bool on) {
    m_stripMetadata = on;
    m_stripBox->setChecked(on);
}

void ImageToolForm::setDestination(std::optional<QString> destination) {
    m_destination = std::move(destination);
    refresh();
}

void ImageToolForm::refresh() {
    if (m_formatPicker) static_cast<kit::NotchSegmented<ImageFormat>*>(m_formatPicker)->refresh();
    if (m_qualityRow) {
        m_qualityRow->setVisible(ToolFormListing::showsQualityRow(m_mode, m_format));
        m_slider->setFraction(m_quality);
        m_qualityText->setText(ToolFormListing::qualityText(m_quality));
    }
    if (m_resizePicker) {
        static_cast<kit::NotchSegmented<ResizeChoice>*>(m_resizePicker)->refresh();
        for (QWidget* w : m_customControls) w->setVisible(m_resize == ResizeChoice::custom);
    }
    m_runBar->setTitle(runTitle());
    m_runBar->setRunDisabled(!isValid());
    if (m_runBar->menu()) m_runBar->menu()->refresh();
    if (layout()) layout()->invalidate();
}

ImageJobOptions ImageToolForm::options() const {
    return ToolFormListing::imageOptions(m_mode, m_format, m_quality, m_resize, m_widthText, m_heightText, m_keepAspect,
                                         m_stripMetadata, m_destination);
}

void ImageToolForm::run() {
    if (!isValid()) return;
    const ImageJobOptions options = this->options();
    const QStringList paths = m_context.paths();
    // The sources are measured now, before the job starts.
    const std::int64_t before = ToolOutcomes::totalSize(paths);
    runJob(m_context.model, runTitle(), QStringLiteral("photo"), [paths, options, before](JobProgress& progress) {
        return ToolJobs::images(paths, options, before, progress);
    });
}

}  // namespace velto
