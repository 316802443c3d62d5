#include "ui/modules/shelf/TrayView.h"

#include "core/activity/ActivityCenter.h"
#include "core/files/FileLooks.h"
#include "core/files/ShelfStore.h"
#include "ui/kit/ContentImage.h"
#include "ui/kit/EdgeFade.h"
#include "ui/kit/FeedbackToast.h"
#include "ui/kit/NotchIconButton.h"
#include "ui/kit/NotchPalette.h"
#include "ui/kit/Shapes.h"
#include "ui/kit/SharingAnchor.h"
#include "ui/kit/Stack.h"
#include "ui/kit/SymbolView.h"
#include "ui/kit/Text.h"
#include "ui/modules/shelf/DroppedFilesArea.h"
#include "ui/modules/shelf/TrayMenus.h"
#include "ui/modules/shelf/TrayTiles.h"
#include "ui/modules/shelf/TrayTools.h"
#include "ui/notch/DropIntake.h"
#include "ui/notch/NotchViewModel.h"
#include "ui/panel/InternalDropTargets.h"
#include "ui/panel/NotchTopBand.h"

#include <QMenu>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

namespace velto {

namespace {

constexpr int kColumnWidth = 180;
const QString kAirDropTarget = QStringLiteral("tray.airdrop");
const QString kActionsTarget = QStringLiteral("tray.actions");

// The card beside the zones while dragging: where a release shows the file's actions.
class HintCard : public QWidget {
public:
    bool lit = false;
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        if (!lit) return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor fill = kit::paletteOf(this).primary;
        fill.setAlphaF(0.07);
        p.fillPath(kit::roundedRect(QRectF(rect()), 14), fill);
    }
};

}  // namespace

TrayView::TrayView(TrayActions* actions, NotchViewModel* model, QWidget* parent)
    : QWidget(parent), m_mode(actions->mode()), m_model(model), m_actions(actions) {
    setAttribute(Qt::WA_TranslucentBackground);
    m_actions->setParent(this);
    build();

    connect(m_actions, &TrayActions::toolChanged, this, [this] {
        refreshForm();
        refresh();
    });
    connect(m_actions, &TrayActions::selectionChanged, this, &TrayView::refresh);
    connect(&m_actions->shelf(), &ShelfStore::itemsChanged, this, &TrayView::refresh);
    // The kinds and sizes in the titles are the file looks' answers, which come later; an answer
    // about another file (the search's, the clipboard's) leaves the tray and its hover as they are.
    connect(&FileLooks::shared(), &FileLooks::changed, this, [this] {
        if (fileLooks() != m_shownLooks) refresh();
    });
    connect(&InternalDropTargets::shared(), &InternalDropTargets::hoveredChanged, this, &TrayView::refreshZones);
    if (m_model) {
        connect(m_model, &NotchViewModel::droppedItemsChanged, this, [this] {
            m_actions->dropChanged();
            refresh();
        });
        connect(m_model, &NotchViewModel::dropZoneChanged, this, &TrayView::refreshZones);
        connect(m_model, &NotchViewModel::metricsChanged, this, [this] {
            if (m_band && m_model)
                m_band->setNotchSize({m_model->metrics().notchSize.width, m_model->metrics().notchSize.height});
        });
    }
    refresh();
    // As the shelf module the panel's own toast reports the work; a toast here would be a second
    // one, fixed at the feedback of the moment the view was built.
    if (m_mode != Mode::shelf) {
        connect(&m_actions->activity(), &ActivityCenter::feedbackChanged, this, &TrayView::refreshToast);
        refreshToast();
    }
}

// Menus still open go first, while everything their closing reports to still exists.
TrayView::~TrayView() { qDeleteAll(findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly)); }

// ---- building ------------------------------------------------------------------------------------

void TrayView::build() {
    const bool shelf = m_mode == Mode::shelf;
    const auto back = [this] { m_actions->setTool(std::nullopt); };

    m_airDrop = new DropActionTile(shelf_texts::airDrop, shelf_texts::airDropSubtitle,
                                   QStringLiteral("dot.radiowaves.up.forward"),
                                   [this] { m_actions->sendAirDrop(m_actions->targetFiles()); });
    InternalDropTargets::shared().add(kAirDropTarget, m_airDrop,
                                      [this](const QList<QUrl>& urls) { m_actions->sendAirDrop(urls); });
    m_actionsTile = new DropActionTile(shelf_texts::actions, QString(), QStringLiteral("wand.and.stars"), [this] {
        if (m_mode != Mode::dragging) showActionsMenu();
    });
    InternalDropTargets::shared().add(kActionsTarget, m_actionsTile, [this](const QList<QUrl>& urls) {
        m_actions->setSelected(urls.isEmpty() ? std::nullopt : std::optional<QUrl>(urls.constFirst()));
    });
    m_area = new DroppedFilesArea(*m_actions);
    QWidget* side = makeSideColumn();
    auto tiles = kit::Stack::horizontal(10).crossAlignment(Qt::Alignment()).padding(shelf ? 0 : 12, 0, shelf ? 0 : 12, shelf ? 0 : 4);
    tiles.add(m_airDrop).add(m_actionsTile).add(m_area).stretch(m_area).add(side);
    m_tiles = kit::container(tiles);

    m_formHolder = new QWidget;
    auto* formLayout = new QVBoxLayout(m_formHolder);
    formLayout->setContentsMargins(shelf ? QMargins() : QMargins(18, 6, 18, 14));
    m_formHolder->hide();

    auto column = kit::Stack::vertical(shelf ? 0 : 6).crossAlignment(Qt::Alignment());
    if (shelf) {
        m_shelfBack = new kit::NotchIconButton(QStringLiteral("chevron.left"), shelf_texts::back, 22, back);
        m_shelfBack->setAccessibleName(shelf_texts::back);
        m_shelfTitle = new kit::Text(QString(), 12, kit::Weight::semibold);
        m_shelfTitle->setRole(kit::PaletteRole::secondary);
        m_shelfTitle->setLineLimit(1);
        m_shelfHeader = kit::container(kit::Stack::horizontal(6).padding(0, 0, 0, 4).add(m_shelfBack).add(m_shelfTitle).spring());
        m_shelfHeader->hide();
        column.add(m_shelfHeader);
    } else {
        column.add(makeHeader());
    }
    column.add(m_tiles).add(m_formHolder);
    column.stretch(m_tiles).stretch(m_formHolder);
    column.install(this);
}

QWidget* TrayView::makeHeader() {
    m_back = new kit::NotchIconButton(QStringLiteral("chevron.left"), shelf_texts::back, 22,
                                      [this] { m_actions->setTool(std::nullopt); });
    m_back->setAccessibleName(shelf_texts::back);
    m_back->hide();
    m_title = new kit::Text(QString(), 12, kit::Weight::semibold);
    m_title->setRole(kit::PaletteRole::secondary);
    m_title->setLineLimit(1);
    QWidget* leading = kit::container(kit::Stack::horizontal(6).add(m_back).add(m_title).spring());
    QWidget* trailing = nullptr;
    if (m_mode == Mode::result) {
        auto* close = new kit::NotchIconButton(QStringLiteral("xmark"), shelf_texts::close, 24, [this] {
            m_actions->commands().closePanel();
        });
        close->setAccessibleName(shelf_texts::close);
        trailing = kit::container(kit::Stack::horizontal().spring().add(close));
    } else {
        trailing = new QWidget;
    }
    const QSizeF notch = m_model ? QSizeF(m_model->metrics().notchSize.width, m_model->metrics().notchSize.height)
                                 : QSizeF(190, 32);
    m_band = new NotchTopBand(notch, leading, trailing);
    return kit::container(kit::Stack::horizontal().padding(14, 0, 14, 0).add(m_band, Qt::Alignment()));
}

QWidget* TrayView::makeSideColumn() {
    if (m_mode == Mode::dragging) {
        auto* card = new HintCard;
        auto* symbol = new kit::SymbolView(QStringLiteral("wand.and.stars"), 15);
        symbol->setColor(kit::white(0.9));
        symbol->setInk(kit::Ink(kit::PaletteRole::primary));
        m_hintTitle = new kit::Text(shelf_texts::hintTitle, 11.5, kit::Weight::semibold);
        m_hintTitle->setWrapWidth(kColumnWidth - 20);
        auto* detail = new kit::Text(shelf_texts::hintDetail, 10.5);
        detail->setRole(kit::PaletteRole::tertiary);
        detail->setWrapWidth(kColumnWidth - 20);
        kit::Stack::vertical(6).crossAlignment(Qt::AlignLeft).padding(10).add(symbol).add(m_hintTitle).add(detail).spring().install(card);
        card->setFixedWidth(kColumnWidth);
        m_hint = card;
        return card;
    }
    m_columnKind = new kit::Text(QString(), 10.5, kit::Weight::bold);
    m_columnKind->setRole(kit::PaletteRole::tertiary);
    m_columnFile = new kit::Text(QString(), 10.5, kit::Weight::medium);
    m_columnFile->setRole(kit::PaletteRole::secondary);
    m_columnFile->setLineLimit(1);
    auto* head = kit::container(kit::Stack::horizontal(4).add(m_columnKind).add(m_columnFile).spring());
    m_columnRows = new QWidget;
    m_columnRows->setAttribute(Qt::WA_TranslucentBackground);
    auto* rowsLayout = new QVBoxLayout(m_columnRows);
    rowsLayout->setContentsMargins(0, 0, 0, 0);
    rowsLayout->setSpacing(1);
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->setWidget(m_columnRows);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setStyleSheet(QStringLiteral("background: transparent;"));
    // More tools than the panel is tall: the column scrolls without a bar, as the kit's lists do,
    // and its bottom edge fades while there is more below.
    auto* fade = new kit::EdgeFade(false, Qt::BottomEdge, kit::EdgeFade::defaultWidth, scroll);
    scroll->setGraphicsEffect(fade);
    QScrollBar* bar = scroll->verticalScrollBar();
    auto refreshFade = [fade, bar] { fade->setActive(bar->value() < bar->maximum()); };
    connect(bar, &QScrollBar::valueChanged, fade, refreshFade);
    connect(bar, &QScrollBar::rangeChanged, fade, refreshFade);
    m_columnScroll = scroll;
    m_column = kit::container(kit::Stack::vertical(3).crossAlignment(Qt::Alignment()).add(head).add(scroll).stretch(scroll));
    m_column->setFixedWidth(kColumnWidth);
    return m_column;
}

// ---- refreshing ----------------------------------------------------------------------------------

QString TrayView::headerTitle() const {
    switch (m_mode) {
    case Mode::dragging: return shelf_texts::draggingTitle;
    case Mode::result:
        return m_actions->tool() ? smartTool::title(*m_actions->tool()) : ShelfListing::summary(m_actions->items());
    case Mode::shelf: return m_actions->tool() ? smartTool::title(*m_actions->tool()) : QString();
    }
    return {};
}

QList<MoreActionRow*> TrayView::columnRows() const {
    QList<MoreActionRow*> rows;
    if (!m_columnRows) return rows;
    for (int i = 0; i < m_columnRows->layout()->count(); ++i)
        if (auto* row = qobject_cast<MoreActionRow*>(m_columnRows->layout()->itemAt(i)->widget())) rows << row;
    return rows;
}

QList<FileLook> TrayView::fileLooks() const {
    QList<FileLook> looks;
    for (const QUrl& url : ShelfListing::fileURLs(m_actions->items())) looks << FileLooks::shared().look(url.toLocalFile());
    return looks;
}

void TrayView::refresh() {
    m_shownLooks = fileLooks();
    const bool dragging = m_mode == Mode::dragging;
    const std::vector<DroppedItem> targets = m_actions->targetItems();
    const QList<QUrl> files = ShelfListing::fileURLs(targets);
    if (m_title) m_title->setText(headerTitle());
    if (m_back) m_back->setVisible(m_actions->tool().has_value());
    if (m_shelfTitle) m_shelfTitle->setText(headerTitle());
    if (m_shelfHeader) m_shelfHeader->setVisible(m_actions->tool().has_value());
    m_airDrop->setEnabled(dragging || !files.isEmpty());
    m_actionsTile->setSubtitle(dragging ? shelf_texts::actionsWhileDragging : ShelfListing::kindTitle(targets));
    m_actionsTile->setEnabled(dragging || !targets.empty());
    m_area->refresh();
    refreshColumn();
    refreshZones();
}

void TrayView::refreshZones() {
    const bool dragging = m_mode == Mode::dragging;
    const auto zone = m_model ? m_model->currentDropZone() : NotchViewModel::DropZone::actions;
    const std::optional<QString> hovered = InternalDropTargets::shared().hovered();
    m_airDrop->setHighlighted((dragging && zone == NotchViewModel::DropZone::airdrop) || hovered == kAirDropTarget);
    m_actionsTile->setHighlighted((dragging && zone == NotchViewModel::DropZone::actions) || hovered == kActionsTarget);
    m_area->setHighlighted(dragging && zone == NotchViewModel::DropZone::notch);
    if (auto* card = static_cast<HintCard*>(m_hint)) {
        const bool lit = zone == NotchViewModel::DropZone::actions;
        card->lit = lit;
        m_hintTitle->setRole(lit ? kit::PaletteRole::primary : kit::PaletteRole::secondary);
        card->update();
        kit::contentChanged(card);
    }
}

void TrayView::refreshColumn() {
    if (!m_columnRows) return;
    m_columnKind->setText(ShelfListing::kindTitle(m_actions->targetItems()));
    const std::optional<QUrl> selected = m_actions->selected();
    m_columnFile->setVisible(selected.has_value());
    if (selected) m_columnFile->setText(QStringLiteral("· ") + selected->fileName());

    auto* layout = static_cast<QVBoxLayout*>(m_columnRows->layout());
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget()) w->deleteLater();
        delete item;
    }
    for (const TrayColumnRow& row : TrayMenus::actionsColumn(*m_actions)) {
        switch (row.kind) {
        case TrayColumnRow::Kind::header: {
            auto* header = new kit::Text(row.title, 9, kit::Weight::bold);
            header->setRole(kit::PaletteRole::tertiary);
            header->setAccessibleName(row.title);
            layout->addWidget(kit::container(kit::Stack::horizontal().padding(7, 6, 0, 0).add(header).spring()));
            break;
        }
        case TrayColumnRow::Kind::action: layout->addWidget(new MoreActionRow(row.title, row.symbol, row.action)); break;
        case TrayColumnRow::Kind::share: {
            auto* share = new MoreActionRow(row.title, row.symbol, [this] { showShareMenu(); });
            new kit::SharingAnchorView(&m_sharing, share);
            layout->addWidget(share);
            break;
        }
        }
    }
    layout->addStretch(1);
}

void TrayView::refreshForm() {
    const std::optional<SmartTool> tool = m_actions->tool();
    if (tool == m_formTool) return;
    m_formTool = tool;
    if (m_form) {
        m_form->deleteLater();
        m_form = nullptr;
    }
    AppCommands* commands = &m_actions->commands();
    if (tool && commands->offers(AppCommands::Editor::toolForm)) {
        TrayToolForm request;
        request.tool = *tool;
        request.targets = m_actions->targetFiles();
        request.back = [self = QPointer<TrayActions>(m_actions)] {
            if (self) self->setTool(std::nullopt);
        };
        request.commands = commands;
        m_form = commands->makeToolForm(request);
        if (m_form) m_formHolder->layout()->addWidget(m_form);
    }
    m_formHolder->setVisible(m_form != nullptr);
    m_tiles->setVisible(m_form == nullptr);
}

void TrayView::refreshToast() {
    const std::optional<ActivityEvent>& event = m_actions->activity().feedback();
    if (!event) {
        delete m_toast;
        m_toast = nullptr;
        return;
    }
    if (!m_toast) {
        m_toast = new kit::FeedbackToast(*event, &m_actions->workspace(), this);
        m_toast->show();
    } else {
        m_toast->setEvent(*event);
    }
    m_toast->raise();
    placeToast();
}

void TrayView::placeToast() {
    if (!m_toast) return;
    const QSize size = m_toast->sizeHint().boundedTo(QSize(width(), m_toast->sizeHint().height()));
    m_toast->setGeometry((width() - size.width()) / 2, height() - size.height() - 12, size.width(), size.height());
}

void TrayView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeToast();
}

// ---- menus ---------------------------------------------------------------------------------------

void TrayView::showActionsMenu() {
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    TrayMenus::fill(*menu, TrayMenus::actionsMenuItems(*m_actions, m_actions->targetItems()));
    menu->popup(m_actionsTile->mapToGlobal(QPoint(0, m_actionsTile->height())));
}

void TrayView::showShareMenu() {
    m_actions->beginSharing();
    // The notch may close again once the menu is gone, whether a service was chosen or not.
    m_sharing.onClose = [actions = QPointer<TrayActions>(m_actions)] {
        if (actions) actions->endSharing();
    };
    QWidget* anchor = m_sharing.view;
    if (!anchor) {
        // Nowhere to show it: nothing shows, and nothing keeps the notch open.
        m_sharing.pickerDidChoose(std::nullopt);
        return;
    }
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    auto chosen = std::make_shared<std::optional<QString>>();
    auto reported = std::make_shared<bool>(false);
    const auto report = [this, chosen, reported] {
        if (*reported) return;
        *reported = true;
        m_sharing.pickerDidChoose(*chosen);
    };
    // A choice is triggered just after the menu hides: the report waits for it. A menu that goes
    // with the tray reports as it goes.
    connect(menu, &QMenu::aboutToHide, this, [this, report] { QTimer::singleShot(0, this, report); });
    connect(menu, &QObject::destroyed, this, report);
    const QList<Share::Service> services = m_actions->shareServices();
    if (services.isEmpty()) {
        QAction* none = menu->addAction(shelf_texts::noShareService);
        none->setEnabled(false);
    }
    for (const Share::Service& service : services) {
        QAction* action = menu->addAction(service.title);
        connect(action, &QAction::triggered, m_actions, [actions = m_actions, chosen, id = service.id] {
            *chosen = id;
            actions->share(id);
        });
    }
    menu->popup(anchor->mapToGlobal(QPoint(0, anchor->height())));
}

}  // namespace velto
