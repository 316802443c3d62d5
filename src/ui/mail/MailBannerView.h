#pragma once

// One new message under the collapsed notch: sender, account, "+N" for the others of its batch,
// the time, the subject, the login code with its copy button (or the preview), and the actions
// (sign in, reply, read, archive, trash). A click elsewhere on it opens the Mail module; the
// pointer over it holds it up. It sits on the notch's black and uses fixed colours.
//
//   auto* banner = new MailBannerView(sources, *state.current(), state.extra());

#include "core/mail/MailMessage.h"
#include "ui/kit/HoverButton.h"
#include "ui/kit/Observable.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;

namespace velto {

class AppCommands;
class Clock;
class MailBannerState;
class MailService;
class Pasteboard;
class SettingsStore;
class Workspace;
namespace kit {
class Text;
}

// A capsule button of the banner: symbol and title, white on dark or, prominent, black on white.
class BannerButton : public kit::HoverButton {
    Q_OBJECT
public:
    BannerButton(const QString& title, const QString& symbol, bool prominent, std::function<void()> action,
                 QWidget* parent = nullptr);
    bool isProminent() const { return m_prominent; }
    QString title() const { return m_title; }
    QString symbol() const { return m_symbol; }
    QSize sizeHint() const override;

    static constexpr int kHeight = 24;

protected:
    void paintEvent(QPaintEvent*) override;
    void setContent(const QString& title, const QString& symbol);
    // Inner margin left and right, and the title's weight.
    double m_padding = 9;
    bool m_semiboldTitle = false;

private:
    QString m_title;
    QString m_symbol;
    bool m_prominent;
};

// The banner's small round icon button (its close button).
class BannerIcon : public kit::HoverButton {
    Q_OBJECT
public:
    BannerIcon(const QString& symbol, const QString& help, std::function<void()> action, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {18, 18}; }

protected:
    void paintEvent(QPaintEvent*) override;
    bool hitButton(const QPoint& pos) const override;

private:
    QString m_symbol;
};

// "Copiar": puts the code on the clipboard, then reads "Copiado" for 1.6 s.
class CopyCodeButton : public BannerButton {
    Q_OBJECT
public:
    CopyCodeButton(const QString& code, bool prominent, Pasteboard& pasteboard, Clock& clock,
                   std::function<void()> onCopy, QWidget* parent = nullptr);
    bool isCopied() const { return m_copied; }

    static constexpr double kCopiedFor = 1.6;

private:
    void copy();

    QString m_code;
    Pasteboard& m_pasteboard;
    Clock& m_clock;
    std::function<void()> m_onCopy;
    bool m_copied = false;
};

class MailBannerView : public QWidget {
    Q_OBJECT
public:
    // After a copy the banner waits this long, so "Copiado" is seen, before it closes.
    static constexpr double kCloseAfterCopy = 0.9;
    static constexpr int kHeight = 126;

    // `commands`: a click on the banner opens the Mail module.
    MailBannerView(MailService& mail, MailBannerState& banner, SettingsStore& settings, Workspace& workspace,
                   Pasteboard& pasteboard, AppCommands& commands, Clock& clock, const MailMessage& message, qint64 extra,
                   QWidget* parent = nullptr);

    const MailMessage& message() const { return m_message; }
    // Follows the state's count of other messages.
    void setExtra(qint64 extra);

    // For tests: what is shown.
    kit::Text* senderText() const { return m_sender; }
    kit::Text* accountText() const { return m_account; }
    QWidget* badge() const { return m_badge; }
    kit::Text* badgeText() const { return m_badgeText; }
    kit::Text* subjectText() const { return m_subject; }
    QLabel* codeLabel() const { return m_code; }
    kit::Text* previewText() const { return m_preview; }
    CopyCodeButton* copyButton() const { return m_copy; }
    QList<BannerButton*> actionButtons() const { return m_actions; }
    BannerButton* actionButton(const QString& title) const;
    BannerIcon* closeButton() const { return m_close; }

    // "+N"'s tooltip: "Mais 1 mensagem nova", "Mais 3 mensagens novas".
    static QString extraTooltip(qint64 extra);

protected:
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    void act(const std::function<void()>& action);
    void open(const QUrl& url);

    MailService& m_mail;
    MailBannerState& m_banner;
    SettingsStore& m_settings;
    Workspace& m_workspace;
    Pasteboard& m_pasteboard;
    AppCommands& m_commands;
    Clock& m_clock;
    MailMessage m_message;
    kit::Text* m_sender;
    kit::Text* m_account = nullptr;
    QWidget* m_badge;
    kit::Text* m_badgeText;
    kit::Text* m_subject;
    QLabel* m_code = nullptr;
    kit::Text* m_preview = nullptr;
    CopyCodeButton* m_copy = nullptr;
    QList<BannerButton*> m_actions;
    BannerIcon* m_close;
    bool m_pressed = false;
};

}  // namespace velto
