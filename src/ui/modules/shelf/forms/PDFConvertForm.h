#pragma once

// The PDF conversion form: the target ("JPG", "PNG", "Word", "Texto", "RTF", "HTML"), the
// resolution of page pictures, and a job that exports every PDF in turn.

#include "system/fileprocessing/PDFExportFormat.h"
#include "ui/modules/shelf/forms/ToolContext.h"

#include <QWidget>

#include <optional>

namespace velto {

class FormRow;
class TextRecognizer;
class RunBar;
namespace kit {
class SegmentedControl;
class Text;
}  // namespace kit

class PDFConvertForm : public QWidget {
    Q_OBJECT
public:
    // `recognizer` none: no text recogniser on this desktop (the text formats' jobs fail).
    PDFConvertForm(ToolContext context, TextRecognizer* recognizer, QWidget* parent = nullptr);

    PDFExportFormat format() const { return m_format; }
    void setFormat(PDFExportFormat format);
    double dpi() const { return m_dpi; }
    void setDpi(double dpi);
    void setDestination(std::optional<QString> destination) { m_destination = std::move(destination); }
    void run();

    FormRow* resolutionRow() const { return m_resolutionRow; }
    kit::Text* description() const { return m_description; }
    RunBar* runBar() const { return m_runBar; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();

    ToolContext m_context;
    TextRecognizer* m_recognizer;
    PDFExportFormat m_format = PDFExportFormat::jpeg;
    double m_dpi = 150;
    std::optional<QString> m_destination;
    kit::SegmentedControl* m_formatPicker;
    kit::SegmentedControl* m_dpiPicker;
    FormRow* m_resolutionRow;
    kit::Text* m_description;
    RunBar* m_runBar;
};

}  // namespace velto
