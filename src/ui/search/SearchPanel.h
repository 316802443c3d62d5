#pragma once

// The search inside the expanded notch: a field over the panel's own query, the engine's rows
// (five per group, under their group's title) and the keys to use them: ↑↓ move, Return runs,
// Ctrl+C copies the row's text, Esc empties the field and then leaves the search. The first
// search of a panel and a blank text run at once; later keystrokes wait 0.12 s on the clock so a
// burst is searched once. Results change only with the query, a store or the menus read.
//
//   new SearchPanel(model, engine, pasteboard, activity, clock);

#include "core/search/SearchResult.h"
#include "core/support/Clock.h"
#include "ui/search/SearchListing.h"

#include <QWidget>

#include <vector>

class QLineEdit;
class QScrollArea;
class QVBoxLayout;

namespace velto {

class ActivityCenter;
class NotchViewModel;
class Pasteboard;
class SearchEngine;

namespace kit {
class NotchTextField;
class Text;
}  // namespace kit

class SearchPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr double kWait = 0.12;
    static constexpr int kPerGroup = 5;

    // `pasteboard` and `activity`: where Ctrl+C puts the row's text and says "Copiado".
    SearchPanel(NotchViewModel& model, SearchEngine& engine, Pasteboard& pasteboard, ActivityCenter& activity,
                Clock& clock, QWidget* parent = nullptr);
    ~SearchPanel() override;

    kit::NotchTextField* field() const { return m_field; }
    QLineEdit* editor() const;
    const std::vector<SearchResult>& results() const { return m_results; }
    int selection() const { return m_selection; }
    // How many times the engine ran for this panel.
    int searches() const { return m_searches; }
    // The hint or not-found line while it shows; empty while the rows show.
    QString message() const;
    // The group titles shown above the rows, in order.
    QStringList headers() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void queryChanged();
    // Freshly read menu commands of the front application join at once, the highlight kept.
    void sourcesChanged();
    void refreshResults();
    void activate();
    void move(int step);
    bool copySelected();
    void rebuildList();
    void showSelection();

    NotchViewModel& m_model;
    SearchEngine& m_engine;
    Pasteboard& m_pasteboard;
    ActivityCenter& m_activity;
    Clock& m_clock;
    kit::NotchTextField* m_field = nullptr;
    kit::Text* m_message = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_listContent = nullptr;
    QVBoxLayout* m_listLayout = nullptr;
    std::vector<QWidget*> m_rows;
    QStringList m_headers;
    std::vector<SearchResult> m_results;
    QString m_resultsQuery;
    int m_selection = 0;
    int m_searches = 0;
    Clock::TimerId m_wait = 0;
    bool m_appeared = false;
};

}  // namespace velto
