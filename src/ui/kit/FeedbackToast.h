#pragma once

// The pill that shows one result of the activity feed: the symbol in its style's colour, the
// title, the detail on one line and, when the result's files still exist, the reveal link.
//
//   auto* toast = new FeedbackToast(activity->feedback(), &workspace);   // its link reveals there
//   kit::insert(toast, Transition::move(Qt::BottomEdge).combined(Transition::opacity()), animation);
//
// The widget is the pill plus room for its shadow: place it by pillRect() (margins()).

#include "core/activity/ActivityEvent.h"
#include "ui/kit/NotchPalette.h"

#include <QList>
#include <QUrl>
#include <QWidget>

#include <optional>

namespace velto {
class Workspace;
}  // namespace velto

namespace velto::kit {

class RevealInFinderLink;
class Text;
class SymbolView;

// The files of a list that exist now (files and folders), in order; none when none remains.
std::optional<QList<QUrl>> existingFiles(const std::optional<QList<QUrl>>& fileURLs);
// An event's listed files that still exist (read on every call: files may go at any time).
inline std::optional<QList<QUrl>> existingFiles(const ActivityEvent& event) { return existingFiles(event.fileURLs); }

class FeedbackToast : public QWidget {
    Q_OBJECT
public:
    FeedbackToast(const ActivityEvent& event, Workspace* workspace, QWidget* parent = nullptr);
    void setEvent(const ActivityEvent& event);
    const ActivityEvent& event() const { return m_event; }

    // The symbol's colour for the event's style.
    static QColor styleColor(FeedbackStyle style);
    // The pill: grey 0.16 on a dark palette, white on a light one.
    static QColor pillColor(const NotchPalette& palette);
    static constexpr int kHeight = 30;
    // Room around the pill for its shadow (black 0.18, radius 8, 3 points down).
    static QMargins margins();
    QRect pillRect() const;
    RevealInFinderLink* revealLink() const { return m_link; }
    kit::Text* detailText() const { return m_detail; }

protected:
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent*) override;

private:
    void refreshFiles();

    ActivityEvent m_event;
    kit::SymbolView* m_symbol;
    kit::Text* m_title;
    kit::Text* m_detail;
    RevealInFinderLink* m_link;
    QImage m_shadow;
    QSize m_shadowFor;
};

}  // namespace velto::kit
