#pragma once

// The Mail module's main screen: the header (unread count, one dot per account, add, options),
// the strip of recent sign-in codes (recomputed every 30 s and whenever one is used), and every
// account's messages newest first, or an empty state that says why there are none.
//
//   auto* inbox = new MailInboxView(sources, [root] { root->startAdding(); });

#include "core/mail/MailAccount.h"
#include "system/mail/MailService.h"
#include "ui/modules/mail/MailListing.h"

#include <QDateTime>
#include <QWidget>

#include <functional>
#include <optional>

class QMenu;

namespace velto {

class Clock;
class Pasteboard;
class SettingsStore;
class Workspace;

class MailRow;
class SignInCard;
namespace kit {
class KeyedList;
class ModuleMessage;
class NotchIconButton;
class Text;
class TimelineClock;
}  // namespace kit

// An account's connection as a coloured dot: yellow while connecting, green online, orange offline.
class AccountStatusDot : public QWidget {
    Q_OBJECT
public:
    AccountStatusDot(const MailAccount& account, const std::optional<MailService::Status>& status,
                     QWidget* parent = nullptr);
    void setStatus(const std::optional<MailService::Status>& status);
    QColor color() const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    MailAccount m_account;
    std::optional<MailService::Status> m_status;
};

class MailInboxView : public QWidget {
    Q_OBJECT
public:
    static constexpr double kStripPeriod = 30;

    // `pasteboard` and `workspace` serve the rows and the sign-in cards.
    MailInboxView(MailService& mail, SettingsStore& settings, Pasteboard& pasteboard, Workspace& workspace, Clock& clock,
                  std::function<void()> addAccount, QWidget* parent = nullptr);

    // The options menu as shown.
    void populateOptions(QMenu* menu);

    // For tests.
    kit::Text* unreadText() const { return m_unread; }
    QList<AccountStatusDot*> dots() const;
    kit::KeyedList* strip() const { return m_strip; }
    QList<SignInCard*> cards() const;
    kit::KeyedList* list() const { return m_list; }
    QList<MailRow*> rows() const;
    kit::ModuleMessage* emptyState() const { return m_empty; }
    kit::NotchIconButton* addButton() const { return m_add; }
    QWidget* optionsButton() const { return m_options; }
    // Recomputes the strip for this moment (what the 30-s tick does).
    void tick(const QDateTime& now);

private:
    void refreshHeader();
    void refreshList();
    void refreshStrip();

    MailService& m_mail;
    SettingsStore& m_settings;
    Pasteboard& m_pasteboard;
    Workspace& m_workspace;
    Clock& m_clock;
    kit::Text* m_unread;
    QWidget* m_dotBox;
    kit::NotchIconButton* m_add;
    QWidget* m_options;
    kit::KeyedList* m_strip;
    kit::KeyedList* m_list;
    kit::ModuleMessage* m_empty = nullptr;
    mail_listing::EmptyState m_emptyShown;
    QWidget* m_emptyHolder;
    kit::TimelineClock* m_stripClock;
    QDateTime m_stripNow;
};

}  // namespace velto
