#include "ui/calendar/GoogleCalendarWindow.h"

#include "core/support/Trimming.h"
#include "system/calendar/CalendarService.h"
#include "ui/kit/NotchActionButton.h"
#include "ui/kit/NotchIconButton.h"
#include "ui/kit/Fonts.h"
#include "ui/kit/NotchPalette.h"
#include "ui/kit/Stack.h"
#include "ui/kit/Shapes.h"
#include "ui/kit/SymbolView.h"
#include "ui/kit/Text.h"
#include "ui/kit/NotchTextField.h"

#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>

namespace velto {

namespace google_texts {
const QString recommended = QStringLiteral("Recomendado: conta Google no computador");
const QString recommendedText = QStringLiteral(
    "Adicione sua conta Google em Contas online e ative “Calendário”. A agenda aparece no Velto Deck pelo "
    "Calendário do sistema, com edição e atualização automática.");
const QString openAccounts = QStringLiteral("Abrir Contas online");
const QString noAccounts =
    QStringLiteral("Este computador não tem Contas online. Use o endereço secreto iCal abaixo.");
const QString granted = QStringLiteral("Calendário do sistema liberado");
const QString allow = QStringLiteral("Permitir Calendário do sistema");
const QString secret = QStringLiteral("Ou: endereço secreto iCal (somente leitura)");
const QString secretText = QStringLiteral(
    "No Google Agenda (web): Configurações › clique na agenda › Integrar agenda › copie o “Endereço secreto no "
    "formato iCal”. Atualiza a cada 10 min. Não compartilhe esse endereço: ele dá acesso à agenda.");
const QString address = QStringLiteral("Endereço");
const QString addressPrompt = QStringLiteral("https://calendar.google.com/calendar/ical/…/basic.ics");
const QString name = QStringLiteral("Nome (opcional)");
const QString namePrompt = QStringLiteral("Ex.: Trabalho");
const QString add = QStringLiteral("Adicionar");
const QString feeds = QStringLiteral("Agendas por endereço");
const QString remove = QStringLiteral("Remover");
}  // namespace google_texts

namespace {

QColor red(const QWidget* w) { return kit::paletteOf(w).isDark ? kit::srgb(1.0, 0.42, 0.4) : kit::srgb(0.84, 0.2, 0.18); }
QColor green(const QWidget* w) { return kit::paletteOf(w).isDark ? kit::srgb(0.3, 0.85, 0.45) : kit::srgb(0.16, 0.6, 0.3); }

kit::Text* headline(const QString& text) { return new kit::Text(text, 13, kit::Weight::semibold); }

kit::Text* wrapping(const QString& text, int width, kit::PaletteRole role = kit::PaletteRole::secondary) {
    auto* t = new kit::Text(text, 11.5);
    t->setRole(role);
    t->setWrapWidth(width);
    return t;
}

QWidget* labelled(const QString& symbol, const QString& title) {
    auto* icon = new kit::SymbolView(symbol, 14);
    return kit::container(kit::Stack::horizontal(6).add(icon).add(headline(title)).spring());
}

// One rounded group of the form.
class FormSection : public QWidget {
public:
    explicit FormSection(QLayout* content) {
        auto* inner = kit::container(content);
        kit::Stack::vertical().padding(14, 12, 14, 12).crossAlignment(Qt::Alignment()).add(inner).install(this);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const kit::NotchPalette& pal = kit::paletteOf(this);
        p.fillPath(kit::roundedRect(QRectF(rect()), 10), pal.isDark ? kit::white(0.06) : QColor(Qt::white));
    }
};

constexpr int kTextWidth = 500;
QPointer<GoogleCalendarView>& openWindow() {
    static QPointer<GoogleCalendarView> window;
    return window;
}

}  // namespace

PlainTextButton::PlainTextButton(const QString& title, std::function<void()> action, QWidget* parent)
    : QWidget(parent), m_title(title), m_action(std::move(action)) {
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(title);
    setFixedSize(sizeHint());
}

void PlainTextButton::click() {
    if (m_action) m_action();
}

QSize PlainTextButton::sizeHint() const {
    const QFontMetrics fm(kit::systemFont(12, kit::Weight::medium));
    return {fm.horizontalAdvance(m_title) + 16, 24};
}

void PlainTextButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (m_hover) p.fillPath(kit::roundedRect(QRectF(rect()), 6), kit::paletteOf(this).surfaceHover);
    p.setFont(kit::systemFont(12, kit::Weight::medium));
    p.setPen(red(this));
    p.drawText(rect(), Qt::AlignCenter, m_title);
}

void PlainTextButton::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) click();
}

void PlainTextButton::enterEvent(QEnterEvent*) {
    m_hover = true;
    update();
}

void PlainTextButton::leaveEvent(QEvent*) {
    m_hover = false;
    update();
}

SubscriptionList::SubscriptionList(CalendarService& calendar, QWidget* parent) : QWidget(parent), m_calendar(calendar) {
    m_saveError = new kit::Text(QString(), 11.5);
    m_saveError->setWrapWidth(kTextWidth);
    m_rowsHost = new QWidget;
    kit::Stack::vertical(8).crossAlignment(Qt::Alignment()).add(m_saveError).add(m_rowsHost).install(this);
    connect(&m_calendar, &CalendarService::subscriptionsChanged, this, &SubscriptionList::refresh);
    connect(&m_calendar, &CalendarService::subscriptionErrorsChanged, this, &SubscriptionList::refresh);
    connect(&m_calendar, &CalendarService::subscriptionSaveErrorChanged, this, &SubscriptionList::refresh);
    refresh();
}

bool SubscriptionList::event(QEvent* e) {
    // The reds of the dark and the light form differ; the rows stay (this runs while the
    // palette's news goes through them).
    if (e->type() == kit::paletteChangeEvent() && m_rowsHost) recolor();
    return QWidget::event(e);
}

void SubscriptionList::recolor() {
    m_saveError->setColor(red(this));
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (m_failed[i]) m_rows[i].caption->setColor(red(this));
}

void SubscriptionList::refresh() {
    const auto& saveError = m_calendar.subscriptionSaveError();
    m_saveError->setText(saveError.value_or(QString()));
    m_saveError->setColor(red(this));
    m_saveError->setVisible(saveError.has_value());

    // Few rows: built afresh.
    delete m_rowsHost->layout();
    for (Row& row : m_rows) delete row.widget;
    m_rows.clear();
    m_failed.clear();
    auto column = kit::Stack::vertical(8).crossAlignment(Qt::Alignment());
    for (const CalendarSubscription& s : m_calendar.subscriptions()) {
        Row row;
        row.name = new kit::Text(s.name, 12.5, kit::Weight::medium);
        row.name->setLineLimit(1);
        const auto error = m_calendar.subscriptionErrors().find(s.id);
        m_failed.push_back(error != m_calendar.subscriptionErrors().end());
        if (error != m_calendar.subscriptionErrors().end()) {
            row.caption = new kit::Text(error->second, 10.5);
            row.caption->setColor(red(this));
            row.caption->setWrapWidth(400);
        } else {
            row.caption = new kit::Text(s.url.host(), 10.5);
            row.caption->setRole(kit::PaletteRole::secondary);
            row.caption->setLineLimit(1);
        }
        const QUuid id = s.id;
        CalendarService* calendar = &m_calendar;
        row.remove = new PlainTextButton(google_texts::remove, [calendar, id] { calendar->removeSubscription(id); });
        auto* texts = kit::container(kit::Stack::vertical(2).crossAlignment(Qt::AlignLeft).add(row.name).add(row.caption));
        texts->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        auto line = kit::Stack::horizontal(8).add(texts);
        line.stretch(texts).add(row.remove);
        row.widget = kit::container(line);
        column.add(row.widget);
        m_rows.push_back(row);
    }
    column.install(m_rowsHost);
}

GoogleCalendarView::GoogleCalendarView(CalendarService& calendar, QWidget* parent)
    : QWidget(parent), m_calendar(calendar) {
    setWindowTitle(GoogleCalendarWindow::windowTitle);

    // The recommended road.
    auto* openAccounts = new kit::NotchActionButton(google_texts::openAccounts, QStringLiteral("arrow.up.forward.app"),
                                                    false, false, [this] {
                                                        // Where the desktop has none, the button says so instead.
                                                        m_noAccounts->setVisible(!m_calendar.openInternetAccounts());
                                                    });
    m_noAccounts = wrapping(google_texts::noAccounts, kTextWidth);
    m_noAccounts->hide();
    auto* grantedIcon = new kit::SymbolView(QStringLiteral("checkmark.circle.fill"), 13);
    auto* grantedText = new kit::Text(google_texts::granted, 12, kit::Weight::medium);
    m_granted = kit::container(kit::Stack::horizontal(5).add(grantedIcon).add(grantedText));
    m_allow = new kit::NotchActionButton(google_texts::allow, QStringLiteral("calendar"), false, false, [this] {
        CalendarService* calendar = &m_calendar;
        m_calendar.requestAccess([calendar] { calendar->start(); });
    });
    auto* accessRow = kit::container(kit::Stack::horizontal(10).add(openAccounts).add(m_granted).add(m_allow).spring());
    auto recommended = kit::Stack::vertical(8).crossAlignment(Qt::AlignLeft);
    recommended.add(labelled(QStringLiteral("person.crop.circle.badge.checkmark"), google_texts::recommended))
        .add(wrapping(google_texts::recommendedText, kTextWidth))
        .add(accessRow, Qt::Alignment())
        .add(m_noAccounts);

    // The secret address.
    m_addressField = new kit::NotchTextField(
        google_texts::addressPrompt,
        kit::Binding<QString>([this] { return m_address; }, [this](const QString& t) { setAddress(t); }),
        std::nullopt, [this] { add(); });
    m_nameField = new kit::NotchTextField(
        google_texts::namePrompt,
        kit::Binding<QString>([this] { return m_name; }, [this](const QString& t) { setName(t); }), std::nullopt,
        [this] { add(); });
    auto field = [](const QString& label, QWidget* editor) {
        auto* title = new kit::Text(label, 12);
        title->setFixedWidth(110);
        auto row = kit::Stack::horizontal(8).add(title).add(editor, Qt::Alignment());
        row.stretch(editor);
        return kit::container(row);
    };
    m_errorText = new kit::Text(QString(), 11.5);
    m_errorText->setWrapWidth(360);
    m_add = new kit::NotchActionButton(google_texts::add, QStringLiteral("plus"), true, false, [this] { add(); });
    auto* addRow = kit::container(kit::Stack::horizontal(8).add(m_errorText).spring().add(m_add));
    auto secret = kit::Stack::vertical(8).crossAlignment(Qt::Alignment());
    secret.add(labelled(QStringLiteral("link"), google_texts::secret))
        .add(wrapping(google_texts::secretText, kTextWidth))
        .add(field(google_texts::address, m_addressField))
        .add(field(google_texts::name, m_nameField))
        .add(addRow);

    // The feeds.
    m_list = new SubscriptionList(m_calendar);
    auto* feedsHeader = new kit::Text(google_texts::feeds.toUpper(), 10.5, kit::Weight::semibold);
    feedsHeader->setRole(kit::PaletteRole::secondary);
    m_subscriptionsSection = kit::container(kit::Stack::vertical(6)
                                                .crossAlignment(Qt::Alignment())
                                                .add(feedsHeader)
                                                .add(new FormSection(kit::Stack::vertical().add(m_list, Qt::Alignment()))));

    auto* content = new QWidget;
    kit::Stack::vertical(12)
        .padding(18, 16, 18, 16)
        .crossAlignment(Qt::Alignment())
        .add(new FormSection(recommended))
        .add(new FormSection(secret))
        .add(m_subscriptionsSection)
        .spring()
        .install(content);
    auto* scroll = m_scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(content);
    // The window paints its own background under the form (setWidget turns filling on).
    scroll->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    kit::Stack::vertical().crossAlignment(Qt::Alignment()).add(scroll, Qt::Alignment()).install(this);
    setFixedSize(kWidth, kMinimumHeight);

    for (auto signal : {&CalendarService::accessChanged, &CalendarService::subscriptionsChanged,
                        &CalendarService::subscriptionSaveErrorChanged})
        connect(&m_calendar, signal, this, &GoogleCalendarView::refresh);
    refresh();
}

void GoogleCalendarView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const kit::NotchPalette& pal = kit::paletteOf(this);
    p.fillRect(rect(), pal.isDark ? QColor(30, 30, 32) : QColor(242, 242, 247));
}

bool GoogleCalendarView::event(QEvent* e) {
    if (e->type() == kit::paletteChangeEvent() && m_list) refresh();
    return QWidget::event(e);
}

void GoogleCalendarView::showSubscriptions() { m_scroll->ensureWidgetVisible(m_subscriptionsSection, 0, 0); }

void GoogleCalendarView::setAddress(const QString& text) {
    m_address = text;
    refresh();
}

void GoogleCalendarView::setName(const QString& text) { m_name = text; }

bool GoogleCalendarView::canAdd() const {
    return !m_busy && !trimmedSpaces(m_address).isEmpty();
}

void GoogleCalendarView::add() {
    if (!canAdd()) return;
    m_busy = true;
    m_errorText->setText(QString());
    refresh();
    QPointer<GoogleCalendarView> self(this);
    m_calendar.addSubscription(m_address, m_name, [self](CalendarService::AddResult result) {
        if (!self) return;
        self->m_busy = false;
        if (result) {
            self->m_address.clear();
            self->m_name.clear();
            self->m_addressField->refresh();
            self->m_nameField->refresh();
        } else {
            self->m_errorText->setText(result.error());
        }
        self->refresh();
    });
}

void GoogleCalendarView::refresh() {
    const bool authorized = m_calendar.isAuthorized();
    m_granted->setVisible(authorized);
    m_allow->setVisible(!authorized);
    for (QWidget* part : m_granted->findChildren<QWidget*>()) {
        if (auto* t = qobject_cast<kit::Text*>(part)) t->setColor(green(this));
        if (auto* s = qobject_cast<kit::SymbolView*>(part)) s->setColor(green(this));
    }
    m_errorText->setColor(red(this));
    m_errorText->setVisible(!m_errorText->text().isEmpty());
    m_add->setBusy(m_busy);
    const bool enabled = canAdd();
    m_add->setEnabled(enabled);
    if (!enabled && !m_busy) {
        if (!m_add->graphicsEffect()) {
            auto* dim = new QGraphicsOpacityEffect(m_add);
            dim->setOpacity(0.45);
            m_add->setGraphicsEffect(dim);
        }
    } else {
        m_add->setGraphicsEffect(nullptr);
    }
    m_subscriptionsSection->setVisible(!m_calendar.subscriptions().empty() ||
                                       m_calendar.subscriptionSaveError().has_value());
}

void GoogleCalendarWindow::open(CalendarService& calendar, bool dark) {
    QPointer<GoogleCalendarView>& window = openWindow();
    if (!window) {
        window = new GoogleCalendarView(calendar);
        window->setAttribute(Qt::WA_DeleteOnClose);
        // The window reads the service: it goes with it.
        GoogleCalendarView* made = window.data();
        QObject::connect(&calendar, &QObject::destroyed, made, [made] { delete made; });
        window->setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
        kit::installPalette(window, dark ? kit::NotchPalette::dark() : kit::NotchPalette::light());
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect area = screen->availableGeometry();
            window->move(area.center() - QPoint(GoogleCalendarView::kWidth / 2, GoogleCalendarView::kMinimumHeight / 2));
        }
    }
    window->show();
    window->raise();
    window->activateWindow();
}

GoogleCalendarView* GoogleCalendarWindow::current() { return openWindow().data(); }

}  // namespace velto
