#pragma once

// The PDF compression form: the level ("Leve" to "Máxima") with its description, and a job that
// compresses every PDF in turn and reports the saving.

#include "system/fileprocessing/PDFCompression.h"
#include "ui/modules/shelf/forms/ToolContext.h"

#include <QWidget>

#include <optional>

namespace velto {

class RunBar;
namespace kit {
class SegmentedControl;
class Text;
}  // namespace kit

class CompressPDFForm : public QWidget {
    Q_OBJECT
public:
    explicit CompressPDFForm(ToolContext context, QWidget* parent = nullptr);

    PDFCompression level() const { return m_level; }
    void setLevel(PDFCompression level);
    void setDestination(std::optional<QString> destination) { m_destination = std::move(destination); }
    void run();

    kit::Text* description() const { return m_description; }
    RunBar* runBar() const { return m_runBar; }

private:
    void refresh();

    ToolContext m_context;
    PDFCompression m_level = PDFCompression::balanced;
    std::optional<QString> m_destination;
    kit::SegmentedControl* m_picker;
    kit::Text* m_description;
    RunBar* m_runBar;
};

}  // namespace velto
