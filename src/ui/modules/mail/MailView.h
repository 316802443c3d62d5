#pragma once

// The Mail module's content: the connect form while no account exists or while the user adds
// another, else the inbox. Showing the inbox hides the new-mail banner and asks the service to
// look for new mail now.


#include <QPointer>
#include <QWidget>

namespace velto {

class ActivityCenter;
class Clock;
class MailBannerState;
class MailService;
class Pasteboard;
class SettingsStore;
class Workspace;

class MailConnectView;
class MailInboxView;

class MailView : public QWidget {
    Q_OBJECT
public:
    MailView(MailService& mail, MailBannerState& banner, SettingsStore& settings, ActivityCenter& activity,
             Workspace& workspace, Pasteboard& pasteboard, Clock& clock, QWidget* parent = nullptr);

    bool isAdding() const { return m_adding; }
    // The inbox's "+": the form, with a cancel button.
    void startAdding();

    MailConnectView* connectView() const;
    MailInboxView* inboxView() const;

private:
    void refresh();

    MailService& m_mail;
    MailBannerState& m_banner;
    SettingsStore& m_settings;
    ActivityCenter& m_activity;
    Workspace& m_workspace;
    Pasteboard& m_pasteboard;
    Clock& m_clock;
    bool m_adding = false;
    QPointer<QWidget> m_screen;
};

}  // namespace velto
