#include "app/AppPanelViews.h"

#include "ui/mail/MailBannerView.h"
#include "ui/modules/shelf/DropTrays.h"
#include "ui/modules/shelf/TrayView.h"
#include "ui/search/SearchPanel.h"

namespace velto {

AppPanelViews::AppPanelViews(const DropTrays& trays, SearchEngine& search, Pasteboard& pasteboard,
                             ActivityCenter& activity, Clock& clock, MailViewSources mail)
    : m_trays(trays), m_search(search), m_pasteboard(pasteboard), m_activity(activity), m_clock(clock),
      m_mail(std::move(mail)) {}

QWidget* AppPanelViews::makeDropTray(NotchViewModel& model, bool dragging) {
    return m_trays.notchTray(model, dragging);
}

QWidget* AppPanelViews::makeSearchPanel(NotchViewModel& model) {
    return new SearchPanel(model, m_search, m_pasteboard, m_activity, m_clock);
}

QWidget* AppPanelViews::makeMailBanner(const MailMessage& message, qint64 extra) {
    return new MailBannerView(m_mail, message, extra);
}

}  // namespace velto
