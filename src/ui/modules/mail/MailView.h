#pragma once

// The Mail module's content: the connect form while no account exists or while the user adds
// another, else the inbox. Showing the inbox hides the new-mail banner and asks the service to
// look for new mail now.

#include "ui/mail/MailViewSources.h"

#include <QPointer>
#include <QWidget>

namespace velto {

class MailConnectView;
class MailInboxView;

class MailView : public QWidget {
    Q_OBJECT
public:
    explicit MailView(const MailViewSources& sources, QWidget* parent = nullptr);

    bool isAdding() const { return m_adding; }
    // The inbox's "+": the form, with a cancel button.
    void startAdding();

    MailConnectView* connectView() const;
    MailInboxView* inboxView() const;

private:
    void refresh();

    MailViewSources m_in;
    bool m_adding = false;
    QPointer<QWidget> m_screen;
};

}  // namespace velto
