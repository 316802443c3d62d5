#pragma once

// The page-extraction form: a page list ("1-3, 5, 8-") read against the PDF's page count at every
// keystroke, its status beside it, and a job that writes the chosen pages in the typed order to
// "<name> (páginas).pdf". The page count is read once.

#include "ui/modules/shelf/forms/ToolContext.h"

#include <QWidget>

#include <optional>
#include <vector>

namespace velto {

class RunBar;
namespace kit {
class NotchTextField;
class Text;
}  // namespace kit

class ExtractPagesForm : public QWidget {
    Q_OBJECT
public:
    explicit ExtractPagesForm(ToolContext context, QWidget* parent = nullptr);

    int pageCount() const { return m_pageCount; }
    const QString& ranges() const { return m_ranges; }
    void setRanges(const QString& ranges);
    std::optional<std::vector<int>> selection() const;
    void setDestination(std::optional<QString> destination) { m_destination = std::move(destination); }
    // Does nothing without a valid selection.
    void run();

    kit::NotchTextField* field() const { return m_field; }
    kit::Text* status() const { return m_status; }
    RunBar* runBar() const { return m_runBar; }

private:
    void refresh();

    ToolContext m_context;
    int m_pageCount = 0;
    QString m_ranges;
    std::optional<QString> m_destination;
    kit::NotchTextField* m_field;
    kit::Text* m_status;
    RunBar* m_runBar;
};

}  // namespace velto
