#pragma once

// The captures card: the three screenshot commands as full-width buttons, and when the last
// capture was taken. The recording status comes with the screen recorder.

#include "system/capture/ScreenshotService.h"
#include "ui/kit/HoverButton.h"
#include "ui/modules/home/CardFrame.h"

#include <array>

namespace velto {

class CaptureActions;
class CaptureStore;
class Clock;
namespace kit {
class Text;
}  // namespace kit

// One screenshot command: its symbol and title on a soft full-width plate.
class ScreenshotButton : public kit::HoverButton {
    Q_OBJECT
public:
    ScreenshotButton(ScreenshotMode mode, std::function<void()> action, QWidget* parent = nullptr);
    ScreenshotMode mode() const { return m_mode; }
    QSize sizeHint() const override { return {160, 28}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    ScreenshotMode m_mode;
};

class CapturesHomeCard : public CardFrame {
    Q_OBJECT
public:
    // The card's modes, top to bottom.
    static constexpr std::array<ScreenshotMode, 3> kModes{ScreenshotMode::region, ScreenshotMode::window,
                                                           ScreenshotMode::screen};

    CapturesHomeCard(CaptureStore& store, CaptureActions& actions, Clock& clock, const ModuleContext& context,
                     QWidget* parent = nullptr);

    const std::array<ScreenshotButton*, 3>& buttons() const { return m_buttons; }
    kit::Text* lastText() const { return m_last; }

protected:
    // The relative time is written when the card comes into view; it does not tick.
    void showEvent(QShowEvent*) override;

private:
    void refresh();

    CaptureStore& m_store;
    Clock& m_clock;
    std::array<ScreenshotButton*, 3> m_buttons{};
    kit::Text* m_last;
};

}  // namespace velto
