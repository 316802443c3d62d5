#pragma once

// The inbox's items. MailRow: one listed message (unread dot, avatar, sender, the code's chip,
// time, subject, preview); the pointer shows quick actions in place of the time, a click opens the
// message in the web and marks it read, the context menu offers the rest. SignInCard: a recent
// sign-in message in the strip, with its code in large digits (or "Link de entrada") and the one
// button that copies it or opens the link.

#include "core/mail/MailMessage.h"
#include "ui/kit/Observable.h"

#include <QDateTime>
#include <QWidget>

class QLabel;
class QMenu;

namespace velto {

class Clock;
class MailService;
class Pasteboard;
class Workspace;

class MailAvatar;
namespace kit {
class NotchActionButton;
class NotchIconButton;
class Text;
}  // namespace kit

class MailRow : public QWidget {
    Q_OBJECT
public:
    MailRow(MailService& mail, Pasteboard& pasteboard, Workspace& workspace, Clock& clock, const MailMessage& message,
            QWidget* parent = nullptr);

    void setMessage(const MailMessage& message);
    const MailMessage& message() const { return m_message; }
    bool isHovering() const { return m_hovering; }
    // Rewrites the time for `now`.
    void refresh(const QDateTime& now);

    // The row's menu as shown.
    void populateContextMenu(QMenu* menu);

    // For tests.
    QWidget* unreadDot() const { return m_dot; }
    kit::Text* senderText() const { return m_sender; }
    kit::Text* subjectText() const { return m_subject; }
    kit::Text* timeText() const { return m_time; }
    QWidget* codeChip() const { return m_chip; }
    QWidget* quickActions() const { return m_actions; }
    // The quick-action buttons shown, by symbol.
    kit::NotchIconButton* quickAction(const QString& symbol) const;

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void contextMenuEvent(QContextMenuEvent*) override;

private:
    void rebuild();
    void open(const std::optional<QUrl>& url);
    void click();

    MailService& m_mail;
    Pasteboard& m_pasteboard;
    Workspace& m_workspace;
    Clock& m_clock;
    MailMessage m_message;
    kit::LocalState<bool> m_hovering{this, false};
    QWidget* m_dot;
    MailAvatar* m_avatar;
    kit::Text* m_sender;
    QWidget* m_chip;
    kit::Text* m_chipText;
    kit::Text* m_time;
    kit::Text* m_subject;
    kit::Text* m_snippet;
    QWidget* m_actions;
    bool m_pressed = false;
};

class SignInCard : public QWidget {
    Q_OBJECT
public:
    SignInCard(MailService& mail, Pasteboard& pasteboard, Workspace& workspace, const MailMessage& message,
               const QDateTime& now, QWidget* parent = nullptr);

    const MailMessage& message() const { return m_message; }
    // A new tick of the strip: the help text gives the age anew.
    void setNow(const QDateTime& now);

    QLabel* codeLabel() const { return m_code; }
    kit::NotchActionButton* actionButton() const { return m_button; }

    static constexpr int kHeight = 52;

protected:
    void paintEvent(QPaintEvent*) override;
    bool event(QEvent* e) override;

private:
    MailService& m_mail;
    Pasteboard& m_pasteboard;
    Workspace& m_workspace;
    MailMessage m_message;
    QLabel* m_code = nullptr;
    kit::NotchActionButton* m_button = nullptr;
};

}  // namespace velto
