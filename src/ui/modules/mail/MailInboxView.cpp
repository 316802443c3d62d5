#include "ui/modules/mail/MailInboxView.h"

#include "core/settings/SettingsStore.h"
#include "core/support/Clock.h"
#include "ui/kit/ContentImage.h"
#include "ui/kit/NotchActionButton.h"
#include "ui/kit/NotchIconButton.h"
#include "ui/kit/NotchLinkButton.h"
#include "ui/kit/TimelineClock.h"
#include "ui/kit/HoverButton.h"
#include "ui/kit/KeyedList.h"
#include "ui/kit/ModuleMessage.h"
#include "ui/kit/NotchPalette.h"
#include "ui/kit/Stack.h"
#include "ui/kit/SymbolCatalog.h"
#include "ui/kit/SymbolView.h"
#include "ui/kit/Text.h"
#include "ui/modules/mail/MailListing.h"
#include "ui/modules/mail/MailRow.h"

#include <QMenu>
#include <QPainter>

namespace velto {

namespace {

// The options: "…" on a small circle, opening the menu below it.
class OptionsButton : public kit::HoverButton {
public:
    explicit OptionsButton(MailInboxView* inbox) : m_menu(new QMenu(this)) {
        setFixedSize(22, 22);
        setToolTip(mail_texts::options);
        setAccessibleName(mail_texts::options);
        setAction([this, inbox] {
            m_menu->clear();
            inbox->populateOptions(m_menu);
            m_menu->popup(mapToGlobal(QPoint(0, height())));
        });
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const kit::NotchPalette& pal = kit::paletteOf(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(isHovering() ? pal.surfaceHover : pal.surface);
        p.drawEllipse(QRectF(rect()));
        kit::drawSymbol(p, rect(), QStringLiteral("ellipsis"), 11, pal.primary);
    }

private:
    QMenu* m_menu;
};

}  // namespace

// --- AccountStatusDot ---

AccountStatusDot::AccountStatusDot(const MailAccount& account, const std::optional<MailService::Status>& status,
                                   QWidget* parent)
    : QWidget(parent), m_account(account) {
    setFixedSize(7, 7);
    setStatus(status);
}

void AccountStatusDot::setStatus(const std::optional<MailService::Status>& status) {
    m_status = status;
    const QString help = mail_listing::accountDot(m_account, status).help;
    setToolTip(help);
    setAccessibleName(help);
    update();
    kit::contentChanged(this);
}

QColor AccountStatusDot::color() const {
    switch (mail_listing::accountDot(m_account, m_status).color) {
    case mail_listing::DotColor::green: return QColor(52, 199, 89);
    case mail_listing::DotColor::orange: return QColor(255, 149, 0);
    case mail_listing::DotColor::yellow: break;
    }
    return QColor(255, 204, 0);
}

void AccountStatusDot::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(color());
    p.drawEllipse(QRectF(rect()));
}

// --- MailInboxView ---

MailInboxView::MailInboxView(MailService& mail, SettingsStore& settings, Pasteboard& pasteboard, Workspace& workspace,
                             Clock& clock, std::function<void()> addAccount, QWidget* parent)
    : QWidget(parent),
      m_mail(mail),
      m_settings(settings),
      m_pasteboard(pasteboard),
      m_workspace(workspace),
      m_clock(clock) {
    auto* title = new kit::Text(mail_texts::inbox, 13, kit::Weight::semibold);
    m_unread = new kit::Text(QString(), 11, kit::Weight::medium);
    m_unread->setRole(kit::PaletteRole::secondary);
    m_dotBox = new QWidget;
    m_add = new kit::NotchIconButton(QStringLiteral("plus"), mail_texts::addAccount, 22, std::move(addAccount));
    m_options = new OptionsButton(this);
    auto* header = kit::container(kit::Stack::horizontal(8)
                                      .add(title)
                                      .add(m_unread)
                                      .spring()
                                      .space(6)
                                      .add(m_dotBox)
                                      .add(m_add)
                                      .add(m_options));

    m_strip = new kit::KeyedList(Qt::Horizontal, 8);
    m_strip->setFixedHeight(58);
    m_strip->setTransition(kit::Transition::opacity().combined(kit::Transition::scale(0.9)), kit::Animation::spring(0.25, 0.85));

    m_list = new kit::KeyedList(Qt::Vertical, 2);
    m_list->setEdgeFade(true);
    m_emptyHolder = new QWidget;
    kit::Stack::vertical().crossAlignment(Qt::Alignment()).install(m_emptyHolder);

    kit::Stack::vertical(8)
        .crossAlignment(Qt::Alignment())
        .add(header)
        .add(m_strip)
        .add(m_list).stretch(m_list)
        .add(m_emptyHolder).stretch(m_emptyHolder)
        .install(this);

    connect(&m_mail, &MailService::accountsChanged, this, [this] {
        refreshHeader();
        refreshList();
    });
    connect(&m_mail, &MailService::statusChanged, this, [this] {
        refreshHeader();
        refreshList();
    });
    connect(&m_mail, &MailService::messagesChanged, this, [this] {
        refreshHeader();
        refreshList();
        refreshStrip();
    });
    connect(&m_mail, &MailService::usedSignInsChanged, this, &MailInboxView::refreshStrip);
    m_stripNow = m_clock.now();
    m_stripClock = new kit::TimelineClock(this, kStripPeriod, [this] { tick(m_clock.now()); }, m_clock);
    refreshHeader();
    refreshList();
    refreshStrip();
}

void MailInboxView::tick(const QDateTime& now) {
    m_stripNow = now;
    refreshStrip();
}

QList<AccountStatusDot*> MailInboxView::dots() const {
    return m_dotBox->findChildren<AccountStatusDot*>(Qt::FindDirectChildrenOnly);
}

QList<SignInCard*> MailInboxView::cards() const {
    QList<SignInCard*> out;
    for (QWidget* w : m_strip->rows())
        if (auto* card = qobject_cast<SignInCard*>(w)) out << card;
    return out;
}

QList<MailRow*> MailInboxView::rows() const {
    QList<MailRow*> out;
    for (QWidget* w : m_list->rows())
        if (auto* row = qobject_cast<MailRow*>(w)) out << row;
    return out;
}

void MailInboxView::refreshHeader() {
    const MailService& mail = m_mail;
    m_unread->setText(mail_listing::unreadText(mail.unreadCount()));
    m_unread->setVisible(mail.unreadCount() >= 1);
    // One dot per account, in the accounts' order.
    qDeleteAll(dots());
    delete m_dotBox->layout();
    auto row = kit::Stack::horizontal(4);
    for (const auto& account : mail.accounts()) row.add(new AccountStatusDot(account, mail.status(account.id)));
    row.install(m_dotBox);
}

void MailInboxView::refreshList() {
    const MailService& mail = m_mail;
    const bool empty = mail.messages().isEmpty();
    m_list->setVisible(!empty);
    m_emptyHolder->setVisible(empty);
    if (empty) {
        const auto state = mail_listing::emptyState(mail.status());
        if (!m_empty || m_emptyShown != state) {
            delete m_empty;
            m_empty = new kit::ModuleMessage(state.symbol, state.title, state.message);
            m_emptyShown = state;
            m_emptyHolder->layout()->addWidget(m_empty);
        }
    }
    std::vector<QString> keys;
    QHash<QString, const MailMessage*> byKey;
    for (const auto& m : mail.messages()) {
        keys.push_back(m.id());
        byKey.insert(m.id(), &m);
    }
    m_list->setKeys(keys, [&](const QString& key) {
        return new MailRow(m_mail, m_pasteboard, m_workspace, m_clock, *byKey.value(key));
    });
    for (MailRow* row : rows()) row->setMessage(*byKey.value(row->message().id()));
}

void MailInboxView::refreshStrip() {
    const QList<MailMessage> recent = m_mail.recentSignIns(m_stripNow);
    m_strip->setVisible(!recent.isEmpty());
    std::vector<QString> keys;
    QHash<QString, MailMessage> byKey;
    for (const auto& m : recent) {
        keys.push_back(m.id());
        byKey.insert(m.id(), m);
    }
    m_strip->setKeys(keys, [&](const QString& key) {
        return new SignInCard(m_mail, m_pasteboard, m_workspace, byKey.value(key), m_stripNow);
    });
    for (SignInCard* card : cards()) card->setNow(m_stripNow);
}

void MailInboxView::populateOptions(QMenu* menu) {
    SettingsStore* settings = &m_settings;
    const AppSettings& s = settings->settings();
    auto toggle = [&](const QString& title, bool on, bool AppSettings::*field) {
        QAction* a = menu->addAction(title);
        a->setCheckable(true);
        a->setChecked(on);
        connect(a, &QAction::toggled, menu, [settings, field](bool value) {
            settings->update([&](AppSettings& next) { next.*field = value; });
        });
    };
    toggle(mail_texts::notifyOption, s.mailNotifications, &AppSettings::mailNotifications);
    toggle(mail_texts::previewOption, s.mailShowsPreview, &AppSettings::mailShowsPreview);
    toggle(mail_texts::soundOption, s.mailSound, &AppSettings::mailSound);
    menu->addSeparator();
    MailService* mail = &m_mail;
    menu->addAction(mail_texts::reconnect, menu, [mail] { mail->restart(); });
    QMenu* remove = menu->addMenu(mail_texts::removeAccount);
    for (const auto& account : mail->accounts()) {
        const QUuid id = account.id;
        // At once, without asking: the account can be connected again from the form.
        remove->addAction(account.email, remove, [mail, id] { mail->remove(id); });
    }
}

}  // namespace velto
