#pragma once

//   auto* line = new FeedbackLine(event, &workspace);   // under the collapsed notch; its link reveals there

#include "core/activity/ActivityEvent.h"

#include <QWidget>

namespace velto {

class Workspace;
namespace kit {
class RevealInFinderLink;
class SymbolView;
class Text;
}  // namespace kit

// One result under the collapsed notch: symbol in the style's colour, title, reveal link.
class FeedbackLine : public QWidget {
    Q_OBJECT
public:
    // Its link reveals the result's files through `workspace`.
    FeedbackLine(const ActivityEvent& event, Workspace* workspace, QWidget* parent = nullptr);
    void setEvent(const ActivityEvent& event);
    const ActivityEvent& event() const { return m_event; }
    kit::SymbolView* symbolView() const { return m_symbol; }
    kit::Text* titleText() const { return m_title; }
    kit::RevealInFinderLink* revealLink() const { return m_link; }
    // The row's own width (symbol, title, link and padding), which the caller centres.
    QRect contentRect() const;

    static constexpr int kHeight = 30;

protected:
    void showEvent(QShowEvent*) override;

private:
    void refreshFiles();

    ActivityEvent m_event;
    kit::SymbolView* m_symbol;
    kit::Text* m_title;
    kit::RevealInFinderLink* m_link;
    QWidget* m_row;
};

}  // namespace velto
