#pragma once

// The views the notch panel hosts from the folders above it, over the container: the drop trays,
// the search's stores and the mail service with its banner state.

#include "ui/panel/PanelViews.h"

namespace velto {

class AppServices;
class Clock;
class DropTrays;

class AppPanelViews final : public PanelViews {
public:
    AppPanelViews(AppServices& services, const DropTrays& trays, Clock& clock);

    QWidget* makeDropTray(NotchViewModel& model, bool dragging) override;
    QWidget* makeSearchPanel(NotchViewModel& model) override;
    QWidget* makeMailBanner(const MailMessage& message, qint64 extra) override;

private:
    AppServices& m_services;
    const DropTrays& m_trays;
    Clock& m_clock;
};

}  // namespace velto
