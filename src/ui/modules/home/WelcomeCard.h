#pragma once

// The card that greets a new user at the head of the Home row: three tips, the choice of what
// hovering over the notch does, and two ways out, both of which end the first run for good.

#include "ui/notch/ModuleContext.h"

#include <QWidget>

#include <optional>
#include <vector>

namespace velto {

class SettingsStore;
namespace kit {
class HoverButton;
class Text;
}  // namespace kit

class WelcomeCard : public QWidget {
    Q_OBJECT
public:
    WelcomeCard(SettingsStore& settings, const ModuleContext& context, QWidget* parent = nullptr);

    // How many tips fit a card of `height` (3, 1 or 0), for the content's natural heights.
    static int tipsFitting(double height, double withThree, double withOne);

    int shownTips() const { return m_shownTips; }
    // The content's natural height with `tips` tips (3, 1 or 0).
    int heightFor(int tips) const;
    kit::HoverButton* customizeButton() const { return m_customize; }
    kit::HoverButton* beginButton() const { return m_begin; }
    QWidget* hoverChoice() const { return m_choice; }
    QWidget* hoverPicker() const { return m_picker; }
    kit::Text* hoverLabel() const { return m_choiceLabel; }

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    SettingsStore& m_settings;
    ModuleContext m_context;
    std::vector<QWidget*> m_tips;
    std::vector<std::pair<QWidget*, double>> m_inked;  // texts in the on-accent colour, with their opacity
    QWidget* m_choice;
    QWidget* m_picker = nullptr;
    kit::Text* m_choiceLabel = nullptr;
    kit::HoverButton* m_customize;
    kit::HoverButton* m_begin;
    int m_shownTips = 3;
    bool m_fitted = false;
    mutable std::optional<int> m_fullHeight;
};

}  // namespace velto
