#pragma once

// The form of the tools without options (images to PDF, documents to PDF, organise by
// extension): what the tool does, and the run bar, with the destination menu when results can go
// elsewhere.
//
//   auto* form = new SimpleToolForm(context, message, "Criar PDF", true,
//                                   [](const ToolContext& c, const std::optional<QString>& destination) { ... });

#include "ui/modules/shelf/forms/ToolContext.h"

#include <QWidget>

#include <functional>
#include <optional>

namespace velto {

class RunBar;
namespace kit {
class Text;
}

class SimpleToolForm : public QWidget {
    Q_OBJECT
public:
    using Run = std::function<void(const ToolContext& context, const std::optional<QString>& destination)>;

    SimpleToolForm(ToolContext context, const QString& message, const QString& runTitle, bool showsDestination, Run run,
                   QWidget* parent = nullptr);

    // The three tools' forms.
    static SimpleToolForm* imagesToPDF(ToolContext context);
    static SimpleToolForm* documentToPDF(ToolContext context);
    static SimpleToolForm* organize(ToolContext context);

    void setDestination(std::optional<QString> destination) { m_destination = std::move(destination); }
    void run();

    kit::Text* message() const { return m_message; }
    RunBar* runBar() const { return m_runBar; }

private:
    ToolContext m_context;
    Run m_run;
    std::optional<QString> m_destination;
    kit::Text* m_message;
    RunBar* m_runBar;
};

}  // namespace velto
