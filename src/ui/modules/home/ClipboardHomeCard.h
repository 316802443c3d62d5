#pragma once

// The clipboard card: the four latest entries as one-line rows; a click copies one back.

#include "core/clipboard/ClipItem.h"
#include "ui/kit/HoverButton.h"
#include "ui/modules/home/CardFrame.h"

#include <vector>

namespace velto {

class ActivityCenter;
class ClipboardMonitor;
class ClipboardStore;
class Clock;
class SettingsStore;
namespace kit {
class Text;
}  // namespace kit

// One entry: its mark (a swatch for a colour), its label; a click copies it.
class ClipRow : public kit::HoverButton {
    Q_OBJECT
public:
    ClipRow(ClipItem item, std::function<void()> copy, QWidget* parent = nullptr);
    const ClipItem& item() const { return m_item; }
    QString label() const { return m_label; }
    QSize sizeHint() const override { return {200, 24}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    ClipItem m_item;
    QString m_label;
};

class ClipboardHomeCard : public CardFrame {
    Q_OBJECT
public:
    ClipboardHomeCard(ClipboardStore& store, ClipboardMonitor& monitor, SettingsStore& settings,
                      ActivityCenter& activity, Clock& clock, const ModuleContext& context, QWidget* parent = nullptr);

    std::vector<ClipRow*> rows() const { return m_rows; }
    kit::Text* pausedLabel() const { return m_paused; }
    kit::Text* emptyText() const { return m_empty; }

private:
    void refresh();

    ClipboardStore& m_store;
    ClipboardMonitor& m_monitor;
    SettingsStore& m_settings;
    ActivityCenter& m_activity;
    Clock& m_clock;
    kit::Text* m_paused;
    kit::Text* m_empty;
    QWidget* m_list;
    std::vector<ClipRow*> m_rows;
};

}  // namespace velto
