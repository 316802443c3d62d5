#pragma once

// The form of the three image tools: convert (format, quality for lossy formats, size, metadata),
// resize (size, metadata) and compress (quality, metadata). Its run passes every image through the
// image engine in one job and reports how many were written and how the total size changed.

#include "system/fileprocessing/ImageFormat.h"
#include "ui/modules/shelf/forms/ToolContext.h"
#include "ui/modules/shelf/forms/ToolFormListing.h"

#include <QWidget>

#include <optional>

class QLineEdit;

namespace velto {

class FormCheckBox;
class FormRow;
class FormSlider;
class RunBar;
namespace kit {
class SegmentedControl;
class Text;
}  // namespace kit

class ImageToolForm : public QWidget {
    Q_OBJECT
public:
    using Mode = ImageFormMode;

    ImageToolForm(ToolContext context, Mode mode, QWidget* parent = nullptr);

    Mode mode() const { return m_mode; }
    QString runTitle() const;
    bool isValid() const;
    void run();

    // The state, for tests and the rows' bindings.
    ImageFormat format() const { return m_format; }
    void setFormat(ImageFormat format);
    double quality() const { return m_quality; }
    void setQuality(double quality);
    ResizeChoice resize() const { return m_resize; }
    void setResize(ResizeChoice choice);
    void setCustomSize(const QString& width, const QString& height);
    void setKeepAspect(bool on);
    void setStripMetadata(bool on);
    const std::optional<QString>& destination() const { return m_destination; }
    void setDestination(std::optional<QString> destination);
    ImageJobOptions options() const;

    // What is on show.
    FormRow* formatRow() const { return m_formatRow; }
    FormRow* qualityRow() const { return m_qualityRow; }
    FormRow* sizeRow() const { return m_sizeRow; }
    FormRow* metadataRow() const { return m_metadataRow; }
    QLineEdit* widthField() const { return m_width; }
    QLineEdit* heightField() const { return m_height; }
    kit::Text* qualityText() const { return m_qualityText; }
    kit::Text* pngNote() const { return m_pngNote; }
    // What follows the format picker when some formats cannot be written.
    kit::Text* formatNote() const { return m_formatNote; }
    RunBar* runBar() const { return m_runBar; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The adjustments made each time the form is shown.
    void appear();
    void refresh();

    ToolContext m_context;
    Mode m_mode;
    QList<ImageFormat> m_writable;
    ImageFormat m_format = ImageFormat::jpeg;
    double m_quality = 0.8;
    ResizeChoice m_resize = ResizeChoice::original;
    QString m_widthText;
    QString m_heightText;
    bool m_keepAspect = true;
    bool m_stripMetadata = false;
    std::optional<QString> m_destination;

    FormRow* m_formatRow = nullptr;
    kit::SegmentedControl* m_formatPicker = nullptr;
    kit::Text* m_formatNote = nullptr;
    FormRow* m_qualityRow = nullptr;
    FormSlider* m_slider = nullptr;
    kit::Text* m_qualityText = nullptr;
    kit::Text* m_pngNote = nullptr;
    FormRow* m_sizeRow = nullptr;
    kit::SegmentedControl* m_resizePicker = nullptr;
    QList<QWidget*> m_customControls;
    QLineEdit* m_width = nullptr;
    QLineEdit* m_height = nullptr;
    FormCheckBox* m_keepAspectBox = nullptr;
    FormRow* m_metadataRow = nullptr;
    FormCheckBox* m_stripBox = nullptr;
    RunBar* m_runBar = nullptr;
};

}  // namespace velto
