#pragma once

// The Activity module's content: what runs now, with its cancel buttons, then the past results
// with "Limpar", or the empty state when there is neither. Everything is read from the activity
// center; the view redraws when its running items or its history change.
//
//   auto* view = new ActivityView(center, clock);              // the palette of its parent
//   auto* view = new ActivityView(center, clock, NotchPalette::light());

#include "core/activity/ActivityEvent.h"
#include "core/activity/LiveActivity.h"
#include "ui/kit/Palette.h"

#include <QAbstractButton>
#include <QList>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QScrollArea;
class QVBoxLayout;

namespace velto {

class ActivityCenter;
class Clock;
class LiveActivityChip;
class ModuleMessage;
class NotchIconButton;
class NotchLinkButton;
namespace kit {
class Text;
class TimelineClock;
}  // namespace kit

class SymbolDisc;

// Asks the file manager to show files selected (may be given an empty list).
using FileRevealer = std::function<void(const QList<QUrl>&)>;

// A plain folder symbol that reveals a result's files.
class RevealFilesButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit RevealFilesButton(QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
};

// One past result: its symbol on a small disc in the style's colour, title, detail, the reveal
// control when it produced files, and its time relative to now.
class ActivityRow : public QWidget {
    Q_OBJECT
public:
    ActivityRow(const ActivityEvent& event, bool compact, QWidget* parent = nullptr);

    void setEvent(const ActivityEvent& event);
    const ActivityEvent& event() const { return m_event; }
    // Rewrites the relative time (and what a screen reader says) for `now`.
    void refresh(const QDateTime& now);
    void setRevealer(FileRevealer revealer) { m_revealer = std::move(revealer); }

    kit::Text* titleText() const { return m_title; }
    kit::Text* detailText() const { return m_detail; }
    kit::Text* timeText() const { return m_time; }
    RevealFilesButton* revealButton() const { return m_reveal; }
    QColor symbolTint() const;

private:
    ActivityEvent m_event;
    bool m_compact;
    SymbolDisc* m_badge;
    kit::Text* m_title;
    kit::Text* m_detail;
    RevealFilesButton* m_reveal;
    kit::Text* m_time;
    FileRevealer m_revealer;
    QDateTime m_now;
};

// The disc behind a result's symbol: the palette's surface, the symbol in the style's colour.
class SymbolDisc : public QWidget {
    Q_OBJECT
public:
    explicit SymbolDisc(QWidget* parent = nullptr);
    void setSymbol(const QString& symbol, const QColor& tint);
    QString symbol() const { return m_symbol; }
    QColor tint() const { return m_tint; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString m_symbol;
    QColor m_tint;
};

// One running item: its chip and, when it can be cancelled, the cancel button.
class LiveActivityRow : public QWidget {
    Q_OBJECT
public:
    LiveActivityRow(const LiveActivity& activity, Clock& clock, std::function<void(const QString& id)> cancel,
                    QWidget* parent = nullptr);
    void setActivity(const LiveActivity& activity);
    const LiveActivity& activity() const;
    LiveActivityChip* chip() const { return m_chip; }
    // None while the item cannot be cancelled.
    NotchIconButton* cancelButton() const;

private:
    LiveActivityChip* m_chip;
    NotchIconButton* m_cancel;
};

class ActivityView : public QWidget {
    Q_OBJECT
public:
    ActivityView(ActivityCenter& center, Clock& clock, std::optional<NotchPalette> palette = std::nullopt,
                 QWidget* parent = nullptr);

    // Replaces the file manager call of the reveal controls (tests).
    void setRevealer(FileRevealer revealer);

    bool showsEmptyState() const;
    ModuleMessage* emptyState() const { return m_empty; }
    QScrollArea* scrollArea() const { return m_scroll; }
    // The rows on screen, top to bottom.
    QList<LiveActivityRow*> liveRows() const;
    QList<ActivityRow*> resultRows() const;
    kit::Text* runningTitle() const { return m_runningTitle; }
    QWidget* recentHeader() const { return m_recentHeader; }
    NotchLinkButton* clearButton() const { return m_clear; }

private:
    // Brings the list in line with the center, keeping the rows of items still listed.
    void sync();
    void refreshTimes();

    ActivityCenter& m_center;
    Clock& m_clock;
    FileRevealer m_revealer;
    ModuleMessage* m_empty;
    QScrollArea* m_scroll;
    QWidget* m_content;
    QVBoxLayout* m_column;
    kit::Text* m_runningTitle;
    QWidget* m_recentHeader;
    NotchLinkButton* m_clear;
    std::vector<LiveActivityRow*> m_liveRows;
    std::vector<ActivityRow*> m_resultRows;
    kit::TimelineClock* m_timeline;
};

}  // namespace velto
