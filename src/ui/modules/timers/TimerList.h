#pragma once

// The Timers module's list: a preset chip per preset and the minutes field on one line, then the
// hint while there is no countdown, or one row per countdown (newest first) and "Limpar
// concluídos" while any is finished.
//
// The minutes field starts a countdown on Return (and adds the duration as a preset when Option,
// Alt here, is held); its context menu's "Salvar como predefinição" does both whatever is held.
// A chip starts a countdown of its length; its context menu removes it.

#include "ui/kit/NotchLinkButton.h"
#include "ui/kit/HoverButton.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class QMenu;

namespace velto {

class Clock;
class TimerCenter;
class TimerRow;
namespace kit {
class KeyedList;
class NotchLinkButton;
class NotchTextField;
class Text;
}  // namespace kit

class PresetChip : public kit::HoverButton {
    Q_OBJECT
public:
    PresetChip(double seconds, TimerCenter& center, QWidget* parent = nullptr);

    double seconds() const { return m_seconds; }
    QString label() const { return m_label; }
    // One item, "Remover predefinição".
    QMenu* menu() const { return m_menu; }

    static constexpr int kHeight = 24;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    double m_seconds;
    QString m_label;
    QMenu* m_menu;
};

class TimerList : public QWidget {
    Q_OBJECT
public:
    TimerList(TimerCenter& center, Clock& clock, QWidget* parent = nullptr);

    // What Return does in the field, and the field's context-menu item.
    void submit();
    void saveAsPreset();

    QList<PresetChip*> chips() const;
    kit::NotchTextField* field() const { return m_field; }
    QString minutesText() const { return m_minutesText; }
    // One item, "Salvar como predefinição".
    QMenu* fieldMenu() const { return m_fieldMenu; }
    QWidget* hint() const { return m_hint; }
    kit::KeyedList* rowList() const { return m_rows; }
    // The rows on screen, top to bottom.
    QList<TimerRow*> rows() const;
    kit::NotchLinkButton* clearButton() const { return m_clear; }

    // The keyboard's modifiers at the moment of a submit (tests give their own).
    void setModifierSource(std::function<Qt::KeyboardModifiers()> source) { m_modifiers = std::move(source); }

private:
    void start(bool asPreset);
    void syncPresets();
    void syncTimers();

    TimerCenter& m_center;
    Clock& m_clock;
    QString m_minutesText;
    QWidget* m_chipRow;
    QList<PresetChip*> m_chips;
    kit::NotchTextField* m_field;
    QMenu* m_fieldMenu;
    QWidget* m_hint;
    kit::KeyedList* m_rows;
    kit::NotchLinkButton* m_clear;
    std::function<Qt::KeyboardModifiers()> m_modifiers;
};

}  // namespace velto
