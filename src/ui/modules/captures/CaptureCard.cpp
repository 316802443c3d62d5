#include "ui/modules/captures/CaptureCard.h"

#include "core/files/FileLooks.h"
#include "core/support/AppLocale.h"
#include "core/support/WorkerDrain.h"
#include "core/support/WorkerPools.h"
#include "system/capture/CaptureThumbnail.h"
#include "ui/kit/ContentImage.h"
#include "ui/kit/Fonts.h"
#include "ui/kit/NotchIconButton.h"
#include "ui/kit/NotchPalette.h"
#include "ui/kit/Stack.h"
#include "ui/kit/SymbolCatalog.h"
#include "ui/modules/captures/CaptureCardActions.h"
#include "ui/modules/captures/CapturesListing.h"
#include "ui/panel/FileDragSource.h"
#include "ui/support/AppCommands.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>

namespace velto {

namespace {

constexpr double kRadius = 10;
constexpr int kButtonSize = 22;
constexpr int kCaptionGap = 3;
// Enough pixels for the widest card at twice the screen's scale.
constexpr int kThumbnailSide = 760;

QRectF thumbnailArea(int width) { return QRectF(0, 0, width, capture_card::kHeight); }

}  // namespace

CaptureCard::CaptureCard(CaptureItem item, CaptureCardActions& actions, QWidget* parent)
    : QWidget(parent), m_item(std::move(item)), m_actions(actions) {
    setFixedSize(m_width, kHeight);
    setAttribute(Qt::WA_Hover);

    // Asked now, so that a drag or a double click finds the file looks' answer there.
    FileLooks::shared().look(m_item.path);
    m_drag = new FileDragSource(this);
    m_drag->urls = [this]() -> QList<QUrl> {
        if (!FileLooks::shared().look(m_item.path).mayExist()) return {};
        return {m_item.url()};
    };
    m_drag->onDoubleClick = [this] { m_actions.open(m_item); };

    // The hover buttons close the panel before they act: the editor and the result come after it.
    m_buttons << new kit::NotchIconButton(QStringLiteral("doc.on.doc"), captures_texts::copy, kButtonSize,
                                          [this] { m_actions.copy(m_item); });
    if (m_actions.canAnnotate())
        m_buttons << new kit::NotchIconButton(QStringLiteral("pencil.tip.crop.circle"), captures_texts::edit,
                                              kButtonSize, [this] {
                                                  const CaptureItem item = m_item;
                                                  CaptureCardActions& actions = m_actions;
                                                  actions.commands().closePanel();
                                                  actions.annotate(item);
                                              });
    m_buttons << new kit::NotchIconButton(QStringLiteral("text.viewfinder"), captures_texts::extractText, kButtonSize,
                                          [this] {
                                              const CaptureItem item = m_item;
                                              CaptureCardActions& actions = m_actions;
                                              actions.commands().closePanel();
                                              actions.recognize(item);
                                          });
    kit::Stack row = kit::Stack::horizontal(3);
    for (kit::NotchIconButton* b : m_buttons) {
        b->setAccessibleName(b->toolTip());
        row.add(b);
    }
    m_buttonRow = kit::container(row.layout(), this);
    m_buttonRow->adjustSize();
    m_buttonRow->hide();
    refreshTexts();
}

CaptureCard::~CaptureCard() = default;

QSize CaptureCard::sizeHint() const { return QSize(m_width, kHeight); }

void CaptureCard::setCardWidth(int width) {
    if (width == m_width) return;
    m_width = width;
    setFixedSize(m_width, kHeight);
    updateGeometry();
}

void CaptureCard::setItem(const CaptureItem& item) {
    if (item == m_item) return;
    const bool newFile = item.path != m_item.path;
    m_item = item;
    if (newFile) {
        m_thumbnail.reset();
        m_thumbnailRequested = false;
        m_thumbnailEnded = false;
        ++m_thumbnailSerial;
    }
    refreshTexts();
    update();
    kit::contentChanged(this);
}

void CaptureCard::refreshTexts() {
    const QString help = capture_card::help(m_item);
    setToolTip(help);
    m_drag->setToolTip(help);
    setAccessibleName(help.isEmpty() ? m_item.fileName() : help);
}

void CaptureCard::loadThumbnail() {
    if (m_thumbnailRequested) return;
    m_thumbnailRequested = true;
    QPointer<CaptureCard> self(this);
    const quint64 serial = m_thumbnailSerial;
    // A recording's frame comes from the recorder's module, loaded here by the first card shown.
    QtConcurrent::run(WorkerPools::files(), [item = m_item] {
        // At exit nobody sees it: the exit does not wait for a movie to be read.
        return workersStopping() ? QImage() : CaptureThumbnail::read(item, kThumbnailSide);
    }).then(this, [self, serial](QImage image) {
        if (!self || serial != self->m_thumbnailSerial) return;
        if (!image.isNull()) self->m_thumbnail = std::move(image);
        self->m_thumbnailEnded = true;
        self->update();
        kit::contentChanged(self);
        Q_EMIT self->thumbnailLoaded();
    });
}

void CaptureCard::paintEvent(QPaintEvent*) {
    loadThumbnail();
    const kit::NotchPalette& pal = kit::paletteOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF area = thumbnailArea(m_width);
    QPainterPath shape;
    shape.addRoundedRect(area, kRadius, kRadius);
    p.fillPath(shape, pal.surface);
    if (m_thumbnail) {
        // Filled: the aspect kept, the overflow cut off.
        const QSizeF source = m_thumbnail->size();
        const double scale = std::max(area.width() / source.width(), area.height() / source.height());
        const QSizeF shown = source * scale;
        const QRectF target(area.center().x() - shown.width() / 2, area.center().y() - shown.height() / 2,
                            shown.width(), shown.height());
        p.save();
        p.setClipPath(shape);
        p.drawImage(target, *m_thumbnail);
        p.restore();
    }
    if (m_item.kind == CaptureItem::Kind::recording) {
        const double side = kit::symbolExtent(22);
        const QRectF badge(area.center().x() - side / 2, area.center().y() - side / 2, side, side);
        if (m_thumbnail) {
            // Over a picture: the badge's shadow, then the badge.
            kit::drawSymbol(p, badge.translated(0, 1), u"play.circle.fill", 22, QColor(0, 0, 0, 84));
            kit::drawSymbol(p, badge, u"play.circle.fill", 22, QColor(255, 255, 255, 230));
        } else {
            // On the bare tile, in the palette's ink: white on a light tile would not show.
            kit::drawSymbol(p, badge, u"play.circle.fill", 22, pal.secondary);
        }
    }
    QString caption = capture_card::dateText(m_item.date, appLocale());
    if (const auto duration = capture_card::durationText(m_item)) caption += QLatin1Char(' ') + *duration;
    const QFont font = kit::systemFont(10);
    p.setFont(font);
    p.setPen(pal.tertiary);
    const QRectF line(0, area.bottom() + kCaptionGap, m_width, height() - area.bottom() - kCaptionGap);
    p.drawText(line, Qt::AlignLeft | Qt::AlignTop, QFontMetricsF(font).elidedText(caption, Qt::ElideRight, m_width));
}

void CaptureCard::setHovering(bool hovering) {
    if (hovering == m_hovering) return;
    m_hovering = hovering;
    // Recordings show nothing on hover.
    m_buttonRow->setVisible(hovering && m_item.kind == CaptureItem::Kind::screenshot);
    if (m_buttonRow->isVisible()) {
        placeButtons();
        m_buttonRow->raise();
    }
}

void CaptureCard::placeButtons() {
    m_buttonRow->adjustSize();
    m_buttonRow->move(m_width - 4 - m_buttonRow->width(), 4);
}

void CaptureCard::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    setHovering(true);
}

void CaptureCard::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    setHovering(false);
}

void CaptureCard::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_drag->setGeometry(thumbnailArea(m_width).toRect());
    placeButtons();
}

QMenu* CaptureCard::makeMenu() {
    auto* menu = new QMenu(this);
    QPointer<CaptureCard> self(this);
    const CaptureItem item = m_item;
    CaptureCardActions* actions = &m_actions;
    for (capture_card::Action action : capture_card::menu(m_item.kind)) {
        using A = capture_card::Action;
        if (action == A::separator) {
            menu->addSeparator();
            continue;
        }
        // The editor is offered once it exists.
        if (action == A::edit && !actions->canAnnotate()) continue;
        std::function<void()> run;
        switch (action) {
        case A::open: run = [actions, item] { actions->open(item); }; break;
        case A::reveal: run = [actions, item] { actions->reveal(item); }; break;
        case A::editInStudio:
            run = [actions, item] {
                actions->commands().closePanel();
                actions->openInStudio(item);
            };
            break;
        case A::copyImage: run = [actions, item] { actions->copy(item); }; break;
        case A::edit: run = [actions, item] { actions->annotate(item); }; break;
        case A::extractText: run = [actions, item] { actions->recognize(item); }; break;
        case A::shelve: run = [actions, item] { actions->shelve(item); }; break;
        case A::remove: run = [actions, item] { actions->remove(item, false); }; break;
        case A::trash: run = [actions, item] { actions->remove(item, true); }; break;
        case A::separator: break;
        }
        QAction* entry = menu->addAction(capture_card::label(action));
        // Run once the menu has gone: the action may remove this very card.
        connect(entry, &QAction::triggered, actions, [run] { QMetaObject::invokeMethod(qApp, run, Qt::QueuedConnection); });
    }
    return menu;
}

void CaptureCard::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = makeMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The panel stays while the menu is up, however it ends.
    auto hold = std::make_shared<SystemWindowHold>(m_actions.commands().holdOpenForSystemWindow());
    connect(menu, &QObject::destroyed, menu, [hold]() mutable { hold->release(); });
    menu->popup(event->globalPos());
}

}  // namespace velto
