#include "ui/radial/RadialActions.h"

#include "ui/panel/EqualizerBars.h"

#include "ui/radial/RadialMenuController.h"
#include "ui/radial/RadialPanel.h"

namespace velto {

RadialActions::RadialActions(RadialServices services, RadialKeyMonitor& keys, PointerMonitor& pointer,
                             ScreenList& screens, DesktopPreferences& desktop, Clock& clock, ScreenGrabber* grabber)
    : m_clock(clock), m_services(std::move(services)) {
    RadialPanelHost& host = *this;
    m_controller = std::make_unique<RadialMenuController>(m_services, keys, pointer, screens, desktop, host, clock);
    m_panel = std::make_unique<RadialPanel>(m_controller->state(), clock, grabber);
    m_controller->applySettings();
}

void RadialActions::show(const QRectF& frame) {
    // The notch's playing bars keep still under the dial: their repaints, and the notch's outline
    // around them, would cost about a third of what the open dial with a turning record does.
    if (!m_panel->isVisible()) EqualizerBars::holdStill(true);
    m_panel->show(frame);
}
void RadialActions::hide() {
    if (m_panel->isVisible()) EqualizerBars::holdStill(false);
    m_panel->hide();
}
bool RadialActions::owns(const QWindow* window) const { return m_panel->owns(window); }
void RadialActions::opening() { m_panel->opening(); }
void RadialActions::prepare(bool imminent) {
    // Only an opening about to come (the trigger held, the pointer on the notch's button) draws
    // the dial's pictures: drawn ahead at idle they would hold about 2 MB (pictures, the symbol
    // font, its glyphs) in a notch that may never open the dial, and the hold delay leaves them
    // time enough before the first frame.
    if (m_panel && imminent) m_panel->prepare(true);
}

void RadialActions::readBehind(const QRectF& frame) {
    if (m_panel) m_panel->readBehind(frame);
}

RadialActions::~RadialActions() {
    // The controller goes first: its last steps may still reach the panel.
    m_controller.reset();
    if (m_panel && m_panel->isVisible()) EqualizerBars::holdStill(false);
    m_panel.reset();
}

void RadialActions::openClick() { m_controller->open(RadialState::Mode::click); }
void RadialActions::prepareClick() { m_controller->prepareForClick(); }

}  // namespace velto
