#include "app/AppPanelViews.h"

#include "app/AppServices.h"
#include "ui/mail/MailBannerView.h"
#include "ui/modules/shelf/DropTrays.h"
#include "ui/modules/shelf/TrayView.h"
#include "ui/search/SearchPanel.h"

namespace velto {

AppPanelViews::AppPanelViews(AppServices& services, const DropTrays& trays, Clock& clock)
    : m_services(services), m_trays(trays), m_clock(clock) {}

QWidget* AppPanelViews::makeDropTray(NotchViewModel& model, bool dragging) {
    return m_trays.notchTray(model, dragging);
}

QWidget* AppPanelViews::makeSearchPanel(NotchViewModel& model) {
    return new SearchPanel(model, m_services.searchEngine(), m_services.pasteboard(), m_services.activity(), m_clock);
}

QWidget* AppPanelViews::makeMailBanner(const MailMessage& message, qint64 extra) {
    return new MailBannerView(m_services.mail(), m_services.mailBanner(), m_services.settings(),
                              m_services.workspace(), m_services.pasteboard(), m_services.commands(), m_clock,
                              message, extra);
}

}  // namespace velto
