#pragma once

// The views the notch panel hosts from the folders above it, over the container: the drop trays,
// the search's stores and what the mail views read.

#include "ui/mail/MailViewSources.h"
#include "ui/panel/PanelViews.h"

namespace velto {

class ActivityCenter;
class Clock;
class DropTrays;
class Pasteboard;
class SearchEngine;

class AppPanelViews final : public PanelViews {
public:
    AppPanelViews(const DropTrays& trays, SearchEngine& search, Pasteboard& pasteboard, ActivityCenter& activity,
                  Clock& clock, MailViewSources mail);

    QWidget* makeDropTray(NotchViewModel& model, bool dragging) override;
    QWidget* makeSearchPanel(NotchViewModel& model) override;
    QWidget* makeMailBanner(const MailMessage& message, qint64 extra) override;

private:
    const DropTrays& m_trays;
    SearchEngine& m_search;
    Pasteboard& m_pasteboard;
    ActivityCenter& m_activity;
    Clock& m_clock;
    MailViewSources m_mail;
};

}  // namespace velto
