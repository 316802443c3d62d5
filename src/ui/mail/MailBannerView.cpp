#include "ui/mail/MailBannerView.h"

#include "core/mail/MailBannerState.h"
#include "core/settings/SettingsStore.h"
#include "core/support/Clock.h"
#include "platform/Workspace.h"
#include "system/mail/MailService.h"
#include "ui/kit/Fonts.h"
#include "ui/kit/NotchPalette.h"
#include "ui/kit/Shapes.h"
#include "ui/kit/Stack.h"
#include "ui/kit/SymbolCatalog.h"
#include "ui/kit/SymbolView.h"
#include "ui/kit/Text.h"
#include "ui/mail/MailAvatar.h"
#include "ui/mail/MailFormat.h"
#include "ui/support/AppCommands.h"

#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace velto {

using kit::white;

namespace {

constexpr double kSymbolPoints = 10;
constexpr double kContentSpacing = 4;

kit::Text* text(const QString& s, double points, kit::Weight weight, const QColor& color, int lines = 1) {
    auto* t = new kit::Text(s, points, weight);
    t->setColor(color);
    t->setLineLimit(lines);
    return t;
}

// The count of the batch's other messages on a small capsule.
class CountBadge : public QWidget {
public:
    explicit CountBadge(kit::Text* label) {
        kit::Stack::horizontal().padding(6, 0, 6, 0).add(label).install(this);
        setFixedHeight(16);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillPath(kit::capsule(QRectF(rect())), white(0.14));
    }
};

}  // namespace

// --- BannerButton ---

BannerButton::BannerButton(const QString& title, const QString& symbol, bool prominent, std::function<void()> action,
                           QWidget* parent)
    : HoverButton(std::move(action), parent), m_title(title), m_symbol(symbol), m_prominent(prominent) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(title);
}

void BannerButton::setContent(const QString& title, const QString& symbol) {
    m_title = title;
    m_symbol = symbol;
    setAccessibleName(title);
    updateGeometry();
    update();
}

QSize BannerButton::sizeHint() const {
    const QFontMetricsF fm(kit::systemFont(11, m_semiboldTitle ? kit::Weight::semibold : kit::Weight::medium));
    const double w = 2 * m_padding + kit::symbolExtent(kSymbolPoints) + kContentSpacing + fm.horizontalAdvance(m_title);
    return {static_cast<int>(std::ceil(w)), kHeight};
}

void BannerButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    const QColor fill = m_prominent ? white(isHovering() ? 1.0 : 0.92) : white(isHovering() ? 0.2 : 0.11);
    const QColor ink = m_prominent ? QColor(Qt::black) : white(0.9);
    p.fillPath(kit::capsule(r), fill);
    const QFont font = kit::systemFont(11, m_semiboldTitle ? kit::Weight::semibold : kit::Weight::medium);
    const double symbol = kit::symbolExtent(kSymbolPoints);
    const double titleWidth = QFontMetricsF(font).horizontalAdvance(m_title);
    double x = r.center().x() - (symbol + kContentSpacing + titleWidth) / 2;
    kit::drawSymbol(p, QRectF(x, r.center().y() - symbol / 2, symbol, symbol), m_symbol, kSymbolPoints, ink);
    x += symbol + kContentSpacing;
    p.setFont(font);
    p.setPen(ink);
    p.drawText(QRectF(x, 0, titleWidth + 2, r.height()), Qt::AlignVCenter | Qt::AlignLeft, m_title);
}

// --- BannerIcon ---

BannerIcon::BannerIcon(const QString& symbol, const QString& help, std::function<void()> action, QWidget* parent)
    : HoverButton(std::move(action), parent), m_symbol(symbol) {
    setToolTip(help);
    setAccessibleName(help);
    setFixedSize(18, 18);
}

void BannerIcon::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(white(isHovering() ? 0.16 : 0.08));
    p.drawEllipse(QRectF(rect()));
    kit::drawSymbol(p, rect(), m_symbol, 8.5, white(isHovering() ? 0.9 : 0.5));
}

bool BannerIcon::hitButton(const QPoint& pos) const {
    const QPointF d = QPointF(pos) - QRectF(rect()).center();
    return std::hypot(d.x(), d.y()) <= width() / 2.0;
}

// --- CopyCodeButton ---

CopyCodeButton::CopyCodeButton(const QString& code, bool prominent, Pasteboard& pasteboard, Clock& clock,
                               std::function<void()> onCopy, QWidget* parent)
    : BannerButton(QStringLiteral("Copiar"), QStringLiteral("doc.on.doc"), prominent, {}, parent), m_code(code),
      m_pasteboard(pasteboard), m_clock(clock), m_onCopy(std::move(onCopy)) {
    m_padding = 10;
    m_semiboldTitle = true;
    setToolTip(QStringLiteral("Copiar o código"));
    setAction([this] { copy(); });
}

void CopyCodeButton::copy() {
    // The code as detected, without the spaces it is shown with.
    MailFormat::copy(m_pasteboard, m_code);
    m_copied = true;
    setContent(QStringLiteral("Copiado"), QStringLiteral("checkmark"));
    if (m_onCopy) m_onCopy();
    // A later click does not push this back: the label returns 1.6 s after the first.
    QPointer<CopyCodeButton> self(this);
    m_clock.schedule(kCopiedFor, [self] {
        if (!self) return;
        self->m_copied = false;
        self->setContent(QStringLiteral("Copiar"), QStringLiteral("doc.on.doc"));
    });
}

// --- MailBannerView ---

QString MailBannerView::extraTooltip(qint64 extra) {
    return QStringLiteral("Mais %1 mensage%2 nova%3")
        .arg(extra)
        .arg(extra == 1 ? QStringLiteral("m") : QStringLiteral("ns"))
        .arg(extra == 1 ? QString() : QStringLiteral("s"));
}

MailBannerView::MailBannerView(MailService& mail, MailBannerState& banner, SettingsStore& settings, Workspace& workspace,
                               Pasteboard& pasteboard, AppCommands& commands, Clock& clock, const MailMessage& message,
                               qint64 extra, QWidget* parent)
    : QWidget(parent),
      m_mail(mail),
      m_banner(banner),
      m_settings(settings),
      m_workspace(workspace),
      m_pasteboard(pasteboard),
      m_commands(commands),
      m_clock(clock),
      m_message(message) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_Hover);
    setFixedHeight(kHeight);

    auto* avatar = new MailAvatar(message.from, 34);
    auto* avatarBox = kit::container(kit::Stack::vertical().space(2).add(avatar).spring());

    // Header: sender, account, count, time, close.
    const QString sender = message.from.display();
    m_sender = text(sender, 13, kit::Weight::semibold, white(0.95));
    auto header = kit::Stack::horizontal(6);
    header.add(m_sender);
    const auto owner = mail.account(message.accountID);
    if (mail.accounts().size() > 1 && owner) {
        m_account = text(owner->email, 10.5, kit::Weight::regular, white(0.4));
        header.add(m_account);
    }
    header.spring().space(6);
    m_badgeText = text(QString(), 10.5, kit::Weight::bold, white(0.75));
    m_badge = new CountBadge(m_badgeText);
    header.add(m_badge);
    const QString time = MailFormat::hourMinute(message.date);
    header.add(text(time, 10.5, kit::Weight::medium, white(0.45)));
    QPointer<MailBannerState> state(&m_banner);
    m_close = new BannerIcon(QStringLiteral("xmark"), QStringLiteral("Fechar"), [state] {
        if (state) state->dismiss();
    });
    header.add(m_close);

    m_subject = text(message.subject, 12.5, kit::Weight::semibold, white(0.9));

    // The third row keeps its 30 points whatever it shows, so the banner's height never changes.
    auto* third = new QWidget;
    third->setFixedHeight(30);
    if (message.code) {
        m_code = new QLabel(MailFormat::spaced(*message.code));
        QFont digits = kit::systemFont(22, kit::Weight::bold, kit::Design::rounded);
        m_code->setFont(digits);
        QPalette pal = m_code->palette();
        pal.setColor(QPalette::WindowText, Qt::white);
        m_code->setPalette(pal);
        m_code->setTextInteractionFlags(Qt::TextSelectableByMouse);
        MailMessage shown = message;
        QPointer<MailBannerView> self(this);
        Clock* clock = &m_clock;
        MailService* service = &m_mail;
        m_copy = new CopyCodeButton(*message.code, true, m_pasteboard, m_clock, [service, state, shown, clock] {
            service->useSignIn(shown);
            // "Copiado" shows a moment; a banner that switched to a newer message meanwhile stays.
            clock->schedule(kCloseAfterCopy, [state, shown] {
                if (state) state->dismiss(shown);
            });
        });
        kit::Stack::horizontal(10).add(m_code).add(m_copy).spring().install(third);
    } else if (m_settings.settings().mailShowsPreview && !message.snippet.isEmpty()) {
        m_preview = text(message.snippet, 11.5, kit::Weight::regular, white(0.55), 2);
        m_preview->setWrapWidth(10000);
        kit::Stack::vertical().crossAlignment(Qt::Alignment()).add(m_preview).spring().install(third);
    }

    // Actions.
    auto actions = kit::Stack::horizontal(6);
    auto addAction = [&](const QString& title, const QString& symbol, bool prominent, std::function<void()> run) {
        auto* b = new BannerButton(title, symbol, prominent, [this, run] { act(run); });
        m_actions.append(b);
        actions.add(b);
        return b;
    };
    const MailMessage m = message;
    if (message.signInLink)
        addAction(QStringLiteral("Entrar"), QStringLiteral("arrow.up.right"), !message.code, [this, m] {
            open(*m.signInLink);
            m_mail.useSignIn(m);
        });
    addAction(QStringLiteral("Responder"), QStringLiteral("arrowshape.turn.up.left"), false, [this, m] {
        if (auto url = m_mail.replyURL(m)) open(*url);
    });
    addAction(QStringLiteral("Lido"), QStringLiteral("envelope.open"), false,
              [this, m] { m_mail.perform(MailService::Action::markRead, m); });
    if (mail.canArchive(message))
        addAction(QStringLiteral("Arquivar"), QStringLiteral("archivebox"), false,
                  [this, m] { m_mail.perform(MailService::Action::archive, m); });
    addAction(QStringLiteral("Apagar"), QStringLiteral("trash"), false,
              [this, m] { m_mail.perform(MailService::Action::trash, m); })
        ->setToolTip(QStringLiteral("Mover para o Lixo"));
    actions.spring();

    auto* column = kit::container(kit::Stack::vertical(3)
                                      .crossAlignment(Qt::Alignment())
                                      .add(kit::container(header))
                                      .add(m_subject)
                                      .add(third)
                                      .add(kit::container(actions))
                                      .spring());
    kit::Stack::horizontal(11).padding(18, 9, 18, 12).crossAlignment(Qt::AlignTop).add(avatarBox).add(column).stretch(column).install(this);

    setAccessibleName(QStringLiteral("E-mail de ") + sender + QStringLiteral(": ") + message.subject);
    setExtra(extra);
    // The same message shown again with a larger batch keeps this banner and counts anew.
    connect(&m_banner, &MailBannerState::extraChanged, this, [this] {
        const auto& current = m_banner.current();
        if (current && current->id() == m_message.id()) setExtra(m_banner.extra());
    });
}

BannerButton* MailBannerView::actionButton(const QString& title) const {
    for (auto* b : m_actions)
        if (b->title() == title) return b;
    return nullptr;
}

void MailBannerView::setExtra(qint64 extra) {
    m_badge->setVisible(extra >= 1);
    m_badgeText->setText(QStringLiteral("+") + QString::number(extra));
    m_badge->setToolTip(extraTooltip(extra));
}

void MailBannerView::act(const std::function<void()>& action) {
    // The banner closes at once; the server's answer comes later, through the service.
    QPointer<MailBannerState> state(&m_banner);
    action();
    if (state) state->dismiss();
}

void MailBannerView::open(const QUrl& url) { m_workspace.open(url); }

void MailBannerView::enterEvent(QEnterEvent*) { m_banner.setHovering(true); }
void MailBannerView::leaveEvent(QEvent*) { m_banner.setHovering(false); }

void MailBannerView::mousePressEvent(QMouseEvent* e) {
    m_pressed = e->button() == Qt::LeftButton;
    e->accept();
}

void MailBannerView::mouseReleaseEvent(QMouseEvent* e) {
    const bool click = m_pressed && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint());
    m_pressed = false;
    e->accept();
    if (!click) return;
    AppCommands* commands = &m_commands;
    m_banner.dismiss();
    commands->openModule(QStringLiteral("mail"));
}

}  // namespace velto
