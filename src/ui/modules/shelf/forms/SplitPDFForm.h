#pragma once

// The split form: pages per part (1 to the page count), the number of files it makes, and a job
// that writes the parts into a "(dividido)" folder. The page count is read once.

#include "ui/modules/shelf/forms/ToolContext.h"

#include <QWidget>

#include <optional>

namespace velto {

class FormStepper;
class RunBar;
namespace kit {
class Text;
}

class SplitPDFForm : public QWidget {
    Q_OBJECT
public:
    explicit SplitPDFForm(ToolContext context, QWidget* parent = nullptr);

    int pageCount() const { return m_pageCount; }
    int perPart() const { return m_perPart; }
    void setPerPart(int perPart);
    void setDestination(std::optional<QString> destination) { m_destination = std::move(destination); }
    void run();

    FormStepper* stepper() const { return m_stepper; }
    kit::Text* countLine() const { return m_countLine; }
    RunBar* runBar() const { return m_runBar; }

private:
    ToolContext m_context;
    int m_pageCount = 0;
    int m_perPart = 1;
    std::optional<QString> m_destination;
    FormStepper* m_stepper;
    kit::Text* m_countLine;
    RunBar* m_runBar;
};

}  // namespace velto
