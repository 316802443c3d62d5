#include "ui/modules/mail/MailRow.h"

#include "core/support/AppLocale.h"
#include "core/support/Clock.h"
#include "platform/Workspace.h"
#include "system/mail/MailService.h"
#include "ui/kit/ContentImage.h"
#include "ui/kit/NotchActionButton.h"
#include "ui/kit/NotchIconButton.h"
#include "ui/kit/NotchLinkButton.h"
#include "ui/kit/NotchPalette.h"
#include "ui/kit/RelativeTime.h"
#include "ui/kit/Shapes.h"
#include "ui/kit/Stack.h"
#include "ui/kit/SymbolView.h"
#include "ui/kit/Text.h"
#include "ui/mail/MailAvatar.h"
#include "ui/mail/MailFormat.h"
#include "ui/modules/mail/MailListing.h"

#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

namespace velto {

namespace {

// The unread mark: the accent colour, or nothing (keeping its place) once read.
class UnreadDot : public QWidget {
public:
    UnreadDot() {
        setFixedSize(6, 6);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void setUnread(bool unread) {
        if (unread == m_unread) return;
        m_unread = unread;
        update();
        kit::contentChanged(this);
    }
    bool isUnread() const { return m_unread; }

protected:
    void paintEvent(QPaintEvent*) override {
        if (!m_unread) return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(kit::paletteOf(this).accent);
        p.drawEllipse(QRectF(rect()));
    }

private:
    bool m_unread = false;
};

// The code beside the sender, on a capsule.
class CodeChip : public QWidget {
public:
    explicit CodeChip(kit::Text* label) {
        kit::Stack::horizontal().padding(6, 0, 6, 0).add(label).install(this);
        setFixedHeight(16);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillPath(kit::capsule(QRectF(rect())), kit::paletteOf(this).surfaceHover);
    }
};

QFont codeFont(double points) {
    QFont f = kit::systemFont(points, kit::Weight::bold, kit::Design::rounded);
    return f;
}

}  // namespace

// --- MailRow ---

MailRow::MailRow(MailService& mail, Pasteboard& pasteboard, Workspace& workspace, Clock& clock,
                 const MailMessage& message, QWidget* parent)
    : QWidget(parent),
      m_mail(mail),
      m_pasteboard(pasteboard),
      m_workspace(workspace),
      m_clock(clock),
      m_message(message) {
    setAttribute(Qt::WA_Hover);
    m_dot = new UnreadDot;
    m_avatar = new MailAvatar(message.from, 28);
    m_sender = new kit::Text(QString(), 12);
    m_sender->setLineLimit(1);
    m_chipText = new kit::Text(QString(), 10.5, kit::Weight::bold);
    m_chipText->setFont(codeFont(10.5));
    m_chip = new CodeChip(m_chipText);
    m_time = new kit::Text(QString(), 10.5);
    m_time->setRole(kit::PaletteRole::tertiary);
    m_subject = new kit::Text(QString(), 11.5);
    m_subject->setLineLimit(1);
    m_snippet = new kit::Text(QString(), 11);
    m_snippet->setLineLimit(1);
    m_snippet->setRole(kit::PaletteRole::tertiary);
    m_actions = new QWidget;
    m_actions->hide();

    auto* senderLine = kit::container(kit::Stack::horizontal(6).add(m_sender).add(m_chip).spring().add(m_time));
    auto* column = kit::container(
        kit::Stack::vertical(1).crossAlignment(Qt::Alignment()).add(senderLine).add(m_subject).add(m_snippet));
    kit::Stack::horizontal(9).padding(8, 5, 8, 5).add(m_dot).add(m_avatar).add(column).stretch(column).add(m_actions).install(this);
    rebuild();
    refresh(m_clock.now());
}

void MailRow::setMessage(const MailMessage& message) {
    if (message == m_message) return;
    m_message = message;
    m_avatar->setAddress(message.from);
    rebuild();
    refresh(m_clock.now());
}

void MailRow::refresh(const QDateTime& now) { m_time->setText(mail_listing::rowTime(m_message.date, now)); }

void MailRow::rebuild() {
    const bool unread = !m_message.isRead;
    static_cast<UnreadDot*>(m_dot)->setUnread(unread);
    m_sender->setText(m_message.from.display());
    m_sender->setFont(kit::systemFont(12, unread ? kit::Weight::semibold : kit::Weight::medium));
    m_chip->setVisible(m_message.code.has_value());
    if (m_message.code) m_chipText->setText(MailFormat::spaced(*m_message.code));
    m_subject->setText(m_message.subject);
    m_subject->setFont(kit::systemFont(11.5, unread ? kit::Weight::medium : kit::Weight::regular));
    m_subject->setRole(unread ? kit::PaletteRole::primary : kit::PaletteRole::secondary);
    m_snippet->setText(m_message.snippet);
    m_snippet->setVisible(!m_message.snippet.isEmpty());
    setAccessibleName(m_message.from.display() + QStringLiteral(": ") + m_message.subject);

    // The quick actions, made for what the message allows now.
    qDeleteAll(m_actions->findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
    delete m_actions->layout();
    auto row = kit::Stack::horizontal(4);
    MailService* mail = &m_mail;
    const MailMessage m = m_message;
    if (m.code) {
        Pasteboard* pasteboard = &m_pasteboard;
        auto* copy = new kit::NotchIconButton(QStringLiteral("doc.on.doc"), QStringLiteral("Copiar o código"), 24,
                                              [mail, pasteboard, m] {
                                                  MailFormat::copy(*pasteboard, *m.code);
                                                  mail->useSignIn(m);
                                              });
        row.add(copy);
    }
    if (unread)
        row.add(new kit::NotchIconButton(QStringLiteral("envelope.open"), QStringLiteral("Marcar como lida"), 24,
                                         [mail, m] { mail->perform(MailService::Action::markRead, m); }));
    if (mail->canArchive(m))
        row.add(new kit::NotchIconButton(QStringLiteral("archivebox"), QStringLiteral("Arquivar"), 24,
                                         [mail, m] { mail->perform(MailService::Action::archive, m); }));
    row.add(new kit::NotchIconButton(QStringLiteral("trash"), QStringLiteral("Mover para o Lixo"), 24,
                                     [mail, m] { mail->perform(MailService::Action::trash, m); }));
    row.install(m_actions);
    for (auto* b : m_actions->findChildren<kit::NotchIconButton*>()) b->setObjectName(b->symbol());
}

kit::NotchIconButton* MailRow::quickAction(const QString& symbol) const {
    return m_actions->findChild<kit::NotchIconButton*>(symbol, Qt::FindDirectChildrenOnly);
}

void MailRow::paintEvent(QPaintEvent*) {
    if (!m_hovering) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(kit::roundedRect(QRectF(rect()), 10), kit::paletteOf(this).surface);
}

void MailRow::enterEvent(QEnterEvent*) {
    m_hovering = true;
    m_time->hide();
    m_actions->show();
}

void MailRow::leaveEvent(QEvent*) {
    m_hovering = false;
    m_actions->hide();
    m_time->show();
}

void MailRow::mousePressEvent(QMouseEvent* e) {
    m_pressed = e->button() == Qt::LeftButton;
    e->setAccepted(m_pressed);
}

void MailRow::mouseReleaseEvent(QMouseEvent* e) {
    const bool click = m_pressed && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint());
    m_pressed = false;
    if (click) this->click();
}

void MailRow::click() {
    const MailMessage m = m_message;
    MailService* mail = &m_mail;
    open(mail->openURL(m));
    if (!m.isRead) mail->perform(MailService::Action::markRead, m);
}

void MailRow::open(const std::optional<QUrl>& url) {
    if (url) m_workspace.open(*url);
}

void MailRow::populateContextMenu(QMenu* menu) {
    MailService* mail = &m_mail;
    Workspace* workspace = &m_workspace;
    const MailMessage m = m_message;
    menu->addAction(QStringLiteral("Abrir"), menu, [mail, workspace, m] {
        if (auto url = mail->openURL(m)) workspace->open(*url);
    });
    menu->addAction(QStringLiteral("Responder"), menu, [mail, workspace, m] {
        if (auto url = mail->replyURL(m)) workspace->open(*url);
    });
    if (m.signInLink)
        menu->addAction(QStringLiteral("Abrir link de entrada"), menu, [workspace, m] { workspace->open(*m.signInLink); });
    menu->addSeparator();
    QAction* read = menu->addAction(QStringLiteral("Marcar como lida"), menu,
                                    [mail, m] { mail->perform(MailService::Action::markRead, m); });
    read->setEnabled(!m.isRead);
    if (mail->canArchive(m))
        menu->addAction(QStringLiteral("Arquivar"), menu, [mail, m] { mail->perform(MailService::Action::archive, m); });
    menu->addAction(QStringLiteral("Mover para o Lixo"), menu,
                    [mail, m] { mail->perform(MailService::Action::trash, m); });
}

void MailRow::contextMenuEvent(QContextMenuEvent* e) {
    QMenu menu(this);
    populateContextMenu(&menu);
    menu.exec(e->globalPos());
}

// --- SignInCard ---

SignInCard::SignInCard(MailService& mail, Pasteboard& pasteboard, Workspace& workspace, const MailMessage& message,
                       const QDateTime& now, QWidget* parent)
    : QWidget(parent),
      m_mail(mail),
      m_pasteboard(pasteboard),
      m_workspace(workspace),
      m_message(message) {
    setFixedHeight(kHeight);
    auto* avatar = new MailAvatar(message.from, 26);
    auto* sender = new kit::Text(message.from.display(), 11, kit::Weight::medium);
    sender->setLineLimit(1);
    auto column = kit::Stack::vertical(1).crossAlignment(Qt::AlignLeft).add(sender);
    if (message.code) {
        m_code = new QLabel(MailFormat::spaced(*message.code));
        m_code->setFont(codeFont(16));
        QPalette pal = m_code->palette();
        pal.setColor(QPalette::WindowText, kit::paletteOf(this).primary);
        m_code->setPalette(pal);
        m_code->setTextInteractionFlags(Qt::TextSelectableByMouse);
        column.add(m_code);
    } else {
        column.add(new kit::Text(mail_texts::signInLink, 13, kit::Weight::semibold));
    }
    auto* text = kit::container(column);
    text->setMinimumWidth(90);

    const MailMessage m = message;
    if (message.code) {
        Pasteboard* pasteboard = &m_pasteboard;
        m_button = new kit::NotchActionButton(QStringLiteral("Copiar"), QStringLiteral("doc.on.doc"), true, false,
                                              [mail = &m_mail, pasteboard, m] {
                                                  MailFormat::copy(*pasteboard, *m.code);
                                                  mail->useSignIn(m);
                                              });
    } else if (message.signInLink) {
        Workspace* workspace = &m_workspace;
        m_button = new kit::NotchActionButton(QStringLiteral("Entrar"), QStringLiteral("arrow.up.right"), true, false,
                                              [mail = &m_mail, workspace, m] {
                                                  workspace->open(*m.signInLink);
                                                  mail->useSignIn(m);
                                              });
    }
    auto row = kit::Stack::horizontal(9).padding(10, 0, 10, 0).add(avatar).add(text);
    if (m_button) row.add(m_button);
    row.install(this);
    setNow(now);
}

void SignInCard::setNow(const QDateTime& now) {
    setToolTip(QStringLiteral("Recebido ") +
               kit::relativeTimeText(m_message.date, now, appLocale(), kit::RelativeStyle::named));
}

void SignInCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(kit::roundedRect(QRectF(rect()), 12), kit::paletteOf(this).surface);
}

bool SignInCard::event(QEvent* e) {
    // The selectable code is a label: its colour follows the palette the panel installs.
    if (m_code && (e->type() == kit::paletteChangeEvent() || e->type() == QEvent::Show)) {
        QPalette pal = m_code->palette();
        pal.setColor(QPalette::WindowText, kit::paletteOf(this).primary);
        m_code->setPalette(pal);
    }
    return QWidget::event(e);
}

}  // namespace velto
