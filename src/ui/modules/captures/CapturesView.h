#pragma once

// The Captures module's content: a header of screenshot buttons ("Tela inteira", "Região",
// "Janela") and "Gravar" (the recording bar), or while a recording runs its stop button (with the
// recorded time, the only part that ticks) and pause or resume; the search field above the row of capture cards, newest first, filtered by the
// search over recognised text and file names; a message in place of an empty row. A screenshot
// button closes the panel and leaves the rest to the screenshot command. The search belongs to
// this view only. Captures whose files are gone leave the list each time the view is shown.
//
//   auto* view = new CapturesView(captures, screenshots, clock, commands, actions);

#include "ui/kit/NotchPalette.h"
#include "ui/modules/captures/CaptureCardActions.h"

#include <QWidget>

namespace velto {

class AppCommands;
class CaptureActions;
class CaptureCard;
class CaptureStore;
class Clock;

namespace kit {
class KeyedList;
class RepeatingClock;
class ModuleMessage;
class NotchActionButton;
class NotchTextField;
}  // namespace kit

class CapturesView : public QWidget {
    Q_OBJECT
public:
    // `commands` are the panel's (a shot or "Gravar" closes it); `actions` serve the cards and
    // outlive them.
    CapturesView(CaptureStore& captures, CaptureActions& screenshots, Clock& clock, AppCommands& commands,
                 CaptureCardActions& actions, std::optional<kit::NotchPalette> palette = std::nullopt,
                 QWidget* parent = nullptr);
    ~CapturesView() override;

    static constexpr int kRowHeight = 96;
    static constexpr int kSearchWidth = 140;

    const QString& query() const { return m_query; }
    void setQuery(const QString& query);

    QList<kit::NotchActionButton*> screenshotButtons() const { return m_shots; }
    kit::NotchActionButton* recordButton() const { return m_record; }
    kit::NotchActionButton* stopButton() const { return m_stop; }
    kit::NotchActionButton* pauseButton() const { return m_pause; }
    kit::NotchTextField* searchField() const { return m_search; }
    kit::KeyedList* row() const { return m_row; }
    // The message shown in place of an empty row; none while there are cards.
    kit::ModuleMessage* message() const { return m_message; }
    std::optional<QString> messageTitle() const { return m_messageTitle; }
    QList<CaptureCard*> cards() const;
    CaptureCardActions& actions() { return m_actions; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void sync();
    void syncRecording();
    void tickStop();
    void layoutCards();

    CaptureStore& m_captures;
    CaptureActions& m_screenshots;
    Clock& m_clock;
    AppCommands& m_commands;
    CaptureCardActions& m_actions;
    QString m_query;
    std::optional<QString> m_messageTitle;
    QList<kit::NotchActionButton*> m_shots;
    kit::NotchActionButton* m_record = nullptr;
    kit::NotchActionButton* m_stop = nullptr;
    kit::NotchActionButton* m_pause = nullptr;
    kit::RepeatingClock* m_stopClock = nullptr;
    kit::NotchTextField* m_search = nullptr;
    QWidget* m_content = nullptr;
    kit::ModuleMessage* m_message = nullptr;
    kit::KeyedList* m_row = nullptr;
    int m_cardWidth = 150;
};

}  // namespace velto
